# What `cpack` makes in the Windows build (CPack's External generator runs
# this on the staged files, cmake/windows-package.cmake sets it up): the
# programs stripped, the zip and the installer, both made of the same files,
# and both the same bytes whenever the same commit is built.
#
# Every file and folder takes one time: SOURCE_DATE_EPOCH when it is set,
# else the time of the source tree's last commit, else the time of its
# CMakeLists.txt (a tree without git). The zip lists its files in the order
# of their names and keeps no owner, no access time, only the time above
# (Info-ZIP's zip -X, in UTC); the installer: cmake/windows-msi.cmake.
set(staged ${CPACK_TEMPORARY_DIRECTORY})
set(top ${CPACK_PACKAGE_FILE_NAME})
get_filename_component(staging_parent ${staged} DIRECTORY)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${CPACK_WINDOWS_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT epoch MATCHES "^[0-9]+$")
    file(TIMESTAMP ${CPACK_WINDOWS_SOURCE_DIR}/CMakeLists.txt epoch "%s" UTC)
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "no time for the packages' files: SOURCE_DATE_EPOCH=${epoch}")
endif()

# The programs without their symbols; the time strip writes into each
# .exe's header is the same one.
file(GLOB programs ${staged}/*.exe)
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch} ${CPACK_WINDOWS_STRIP} ${program}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${program}")
  endif()
endforeach()

file(GLOB_RECURSE files LIST_DIRECTORIES true RELATIVE ${staging_parent} ${staged}/*)
list(APPEND files ${top})
list(SORT files)
execute_process(COMMAND touch -h -d @${epoch} ${files} WORKING_DIRECTORY ${staging_parent} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot set the time of the staged files")
endif()

if(NOT CPACK_WINDOWS_ZIP)
  message(FATAL_ERROR "the zip is made with Info-ZIP's zip (apt-get install zip)")
endif()
set(zip ${staging_parent}/${top}.zip)
file(REMOVE ${zip})
file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE ${staging_parent} ${staged}/*)
list(SORT entries)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${CPACK_WINDOWS_ZIP} -q -X -D ${zip} ${entries}
  WORKING_DIRECTORY ${staging_parent} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "zip failed: ${failed}")
endif()

set(msi ${staging_parent}/${top}.msi)
execute_process(COMMAND ${CMAKE_COMMAND} -D STAGED=${staged} -D OUTPUT=${msi} -D VERSION=${CPACK_PACKAGE_VERSION}
          "-DPROGRAMS=${CPACK_WINDOWS_PROGRAMS}" -D EPOCH=${epoch}
          -D WIXL=${CPACK_WINDOWS_WIXL} -D MSIINFO=${CPACK_WINDOWS_MSIINFO} -D MSIBUILD=${CPACK_WINDOWS_MSIBUILD}
          -P ${CMAKE_CURRENT_LIST_DIR}/windows-msi.cmake
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the installer could not be made")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${zip} ${msi})
