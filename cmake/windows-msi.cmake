# The Windows installer (cmake/windows/installer.wxs.in) from a folder of
# staged files, the zip's, with msitools' wixl; the same bytes from the same
# files, version and time.
#   cmake -D STAGED=<folder> -D OUTPUT=<file.msi> -D VERSION=<x.y.z> -D "PROGRAMS=<names>"
#         -D EPOCH=<seconds> -D WIXL=<wixl> -D MSIINFO=<msiinfo>
#         -D MSIBUILD=<msibuild> -P windows-msi.cmake
#
# What wixl leaves to chance is fixed here. The codes are name-based UUIDs
# (version 5) in a namespace of the project's own: the product code from
# the version, so that a higher version replaces a lower one and a rebuild
# of one version is that version again; each component's from its name, the
# same in every version; the package code, which must differ between any
# two packages that differ, from everything the package is made of. The
# summary information's dates are EPOCH's (wixl writes the time it ran).
cmake_minimum_required(VERSION 3.25)
foreach(tool IN ITEMS WIXL MSIINFO MSIBUILD)
  if(NOT ${tool})
    message(FATAL_ERROR "the installer needs msitools' wixl, msiinfo and msibuild (apt-get install wixl msitools)")
  endif()
endforeach()
set(namespace B7B67AA3-3A8E-4015-AAAB-F94589CA0942)
function(code variable name)
  string(UUID uuid NAMESPACE ${namespace} NAME "${name}" TYPE SHA1 UPPER)
  set(${variable} ${uuid} PARENT_SCOPE)
endfunction()

code(PRODUCT_CODE "product ${VERSION}")
code(PROGRAMS_COMPONENT "component Programs")
code(USER_PROGRAMS_COMPONENT "component UserPrograms")
code(MENU_COMPONENT "component Menu")

# Every staged file, in the order of their names.
file(GLOB staged LIST_DIRECTORIES false RELATIVE ${STAGED} ${STAGED}/*)
list(SORT staged)
set(FILES "")
set(contents "")
foreach(name IN LISTS staged)
  string(MAKE_C_IDENTIFIER "${name}" id)
  string(APPEND FILES "              <File Id=\"file_${id}\" Name=\"${name}\" Source=\"${name}\"/>\n")
  file(SHA256 ${STAGED}/${name} hash)
  string(APPEND contents "${name} ${hash}\n")
endforeach()
string(REGEX REPLACE "\n$" "" FILES "${FILES}")

# For each program a shortcut that starts it and one for each of its
# manuals.
set(SHORTCUTS "")
foreach(program IN LISTS PROGRAMS)
  foreach(needed IN ITEMS ${program}.exe ${program}-hu.txt ${program}.txt)
    if(NOT needed IN_LIST staged)
      message(FATAL_ERROR "the installer's files lack ${needed}")
    endif()
  endforeach()
  string(APPEND SHORTCUTS
    "            <Shortcut Id=\"run_${program}\" Name=\"${program}\" Target=\"[INSTALLDIR]${program}.exe\"\n"
    "                      WorkingDirectory=\"PersonalFolder\"/>\n"
    "            <Shortcut Id=\"manual_hu_${program}\" Name=\"${program} kézikönyv\" Target=\"[INSTALLDIR]${program}-hu.txt\"/>\n"
    "            <Shortcut Id=\"manual_en_${program}\" Name=\"${program} manual (English)\" Target=\"[INSTALLDIR]${program}.txt\"/>\n")
endforeach()
string(REGEX REPLACE "\n$" "" SHORTCUTS "${SHORTCUTS}")

get_filename_component(work ${OUTPUT}.work ABSOLUTE)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/installer.wxs.in ${work}/installer.wxs @ONLY)
file(READ ${work}/installer.wxs source)
# wixl 0.101 (Debian 12) ends with a segmentation fault where a text holds a
# letter beyond Latin-1 after another one (ő, ű); the code page's other
# Hungarian letters are Latin-1's. Such a letter is refused here, by name.
string(HEX "${source}" bytes)
string(REGEX REPLACE "(..)" " \\1" bytes "${bytes}")
if(bytes MATCHES " (c[4-9a-f]|d[0-9a-f]|e[0-9a-f]|f[0-4]) ")
  message(FATAL_ERROR "${work}/installer.wxs has a letter beyond Latin-1 (ő, ű, ...), which wixl cannot take")
endif()
string(SHA256 made_of "${source}${contents}${EPOCH}")
code(package_code "package ${VERSION} ${made_of}")

execute_process(COMMAND ${WIXL} --arch x64 --output ${work}/installer.msi ${work}/installer.wxs
  WORKING_DIRECTORY ${STAGED} RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(failed OR NOT said STREQUAL "")
  message(FATAL_ERROR "wixl ${work}/installer.wxs: ${failed}\n${said}")
endif()

# The summary information as wixl wrote it, with the package code, the
# dates and the language set; imported back as a table.
execute_process(COMMAND ${MSIINFO} export ${work}/installer.msi _SummaryInformation
  OUTPUT_VARIABLE summary RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "msiinfo export ${work}/installer.msi _SummaryInformation failed")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
string(TIMESTAMP date "%Y/%m/%d %H:%M:%S" UTC)
foreach(property IN ITEMS "7\tx64;1038" "9\t{${package_code}}" "12\t${date}" "13\t${date}")
  string(REGEX REPLACE "\t.*" "" id "${property}")
  string(REGEX REPLACE "(^|\n)${id}\t[^\r\n]*" "\\1${property}" replaced "${summary}")
  if(replaced STREQUAL summary AND NOT summary MATCHES "(^|\n)${property}\r")
    message(FATAL_ERROR "the summary information has no property ${id}:\n${summary}")
  endif()
  set(summary "${replaced}")
endforeach()
file(WRITE ${work}/_SummaryInformation.idt "${summary}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${MSIBUILD} ${work}/installer.msi -i ${work}/_SummaryInformation.idt
  RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(failed OR NOT said STREQUAL "")
  message(FATAL_ERROR "msibuild could not set the summary information: ${said}")
endif()
file(RENAME ${work}/installer.msi ${OUTPUT})
file(REMOVE_RECURSE ${work})
