# What a user finds in an installation under PREFIX: a temporary one that
# this installs the build in BUILD_DIR into first, or /usr, where the Debian
# package's autopkgtest runs this on the installed package:
# - every program of PROGRAMS in PROGRAMS_DIR (libexec/student-console-programs),
#   and in bin/ the launcher, under its own name and as a link under each
#   program's, so that typing the program's name starts the launcher;
# - the manual pages of every program and of the launcher in English and
#   in Hungarian, and the launcher's bash completion;
# - the program started by its name, without a terminal, writing its own
#   bytes, the same as when it is run directly, and getting its arguments;
# - pages that format without a warning in both languages (groff, and man
#   where man-db is there), and man choosing the Hungarian page under a
#   Hungarian locale, the English one under C.
# Nothing is written under PREFIX but the installation: the input file and
# the locale are made in WORK, a folder of the check's own (PREFIX-work
# after an installation made here).
#   cmake [-D BUILD_DIR=<build>] -D PREFIX=<folder> [-D WORK=<folder>] -D PROGRAMS=<names>
#         -D PROGRAMS_DIR=<relative folder> -D PACKAGE=<name> -D VERSION=<version> -P installation.cmake
if(BUILD_DIR)
  file(REMOVE_RECURSE ${PREFIX})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "cmake --install failed: ${failed}")
  endif()
  set(WORK ${PREFIX}-work)
  file(REMOVE_RECURSE ${WORK})
endif()
file(MAKE_DIRECTORY ${WORK})
set(failures "")
foreach(name IN LISTS PROGRAMS)
  set(program ${PREFIX}/${PROGRAMS_DIR}/${name})
  if(NOT EXISTS ${program} OR IS_SYMLINK ${program} OR IS_DIRECTORY ${program})
    string(APPEND failures "\n  ${PROGRAMS_DIR}/${name} is not installed")
  endif()
  set(link ${PREFIX}/bin/${name})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} target)
  else()
    set(target "(no link)")
  endif()
  if(NOT target STREQUAL "cp852term")
    string(APPEND failures "\n  bin/${name} is not a link to cp852term beside it: ${target}")
  endif()
endforeach()
foreach(name IN LISTS PROGRAMS ITEMS cp852term)
  foreach(section IN ITEMS man1 hu/man1)
    # (compressed, as dh installs them, or not, as cmake --install does)
    if(NOT EXISTS ${PREFIX}/share/man/${section}/${name}.1 AND NOT EXISTS ${PREFIX}/share/man/${section}/${name}.1.gz)
      string(APPEND failures "\n  share/man/${section}/${name}.1 is not installed")
    endif()
  endforeach()
endforeach()
if(NOT EXISTS ${PREFIX}/bin/cp852term OR IS_SYMLINK ${PREFIX}/bin/cp852term)
  string(APPEND failures "\n  bin/cp852term is not installed")
endif()
if(NOT EXISTS ${PREFIX}/share/bash-completion/completions/cp852term)
  string(APPEND failures "\n  share/bash-completion/completions/cp852term is not installed")
endif()
if(failures)
  message(FATAL_ERROR "the installation in ${PREFIX}:${failures}")
endif()

# Without a terminal nothing is converted: sqmult typed by its name, and
# through cp852term, writes the bytes that the program itself writes.
file(WRITE ${WORK}/input "\n5\n13\n7\n\n\n")
foreach(call IN ITEMS "bin/sqmult" "bin/cp852term;sqmult" "${PROGRAMS_DIR}/sqmult")
  list(TRANSFORM call PREPEND ${PREFIX}/ AT 0)
  execute_process(COMMAND ${call} INPUT_FILE ${WORK}/input
    OUTPUT_VARIABLE shown ERROR_VARIABLE errors RESULT_VARIABLE failed)
  string(FIND "${shown}" "5^13 = 5 (mod 7) " at)
  if(failed OR at LESS 0)
    message(FATAL_ERROR "${call} did not run the installed sqmult (${failed}): ${errors}")
  endif()
  if(DEFINED direct AND NOT shown STREQUAL direct)
    message(FATAL_ERROR "${call} did not write the program's own bytes")
  endif()
  set(direct "${shown}")
endforeach()
# The arguments typed after the program's name reach the program.
foreach(name IN LISTS PROGRAMS)
  execute_process(COMMAND ${PREFIX}/bin/${name} --version
    OUTPUT_VARIABLE said ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(failed OR NOT said STREQUAL "${name} (${PACKAGE}) ${VERSION}\n")
    message(FATAL_ERROR "bin/${name} --version (${failed}): ${said}${errors}")
  endif()
endforeach()

find_program(GROFF groff)
if(GROFF)
  # (the project's own pages: under /usr the folders hold every package's)
  set(pages "")
  foreach(name IN LISTS PROGRAMS ITEMS cp852term)
    file(GLOB found ${PREFIX}/share/man/man1/${name}.1 ${PREFIX}/share/man/hu/man1/${name}.1
                    ${PREFIX}/share/man/man1/${name}.1.gz ${PREFIX}/share/man/hu/man1/${name}.1.gz)
    list(APPEND pages ${found})
  endforeach()
  foreach(page IN LISTS pages)
    if(page MATCHES "([^/]+/man1/[^/]+)\\.gz$")
      # (dh's compressed pages, uncompressed for groff in WORK)
      set(plain ${WORK}/pages/${CMAKE_MATCH_1})
      cmake_path(GET plain PARENT_PATH folder)
      file(MAKE_DIRECTORY ${folder})
      execute_process(COMMAND gzip -dc ${page} OUTPUT_FILE ${plain} RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "${page} does not uncompress: ${failed}")
      endif()
      set(page ${plain})
    endif()
    # -k: preconv reads the page's coding tag (the Hungarian pages are UTF-8).
    execute_process(COMMAND ${GROFF} -k -man -Tutf8 -ww -z ${page} ERROR_VARIABLE warnings RESULT_VARIABLE failed)
    if(failed OR NOT warnings STREQUAL "")
      message(FATAL_ERROR "${page}: ${warnings}")
    endif()
  endforeach()
endif()

# man as a user runs it: the page of the locale's language, set without a
# warning. (MANPATH, not -M: man looks in the language's folders, hu/, of
# the folders that MANPATH names.) The Hungarian locale is made for the check where the system has
# the locales' sources; without them, or without man-db, this part is left
# out.
find_program(MAN man)
find_program(LOCALEDEF localedef)
if(NOT MAN OR NOT LOCALEDEF)
  message(STATUS "man or localedef is missing: man's choice of language is not checked")
  return()
endif()
set(locales ${WORK}/locales)
file(MAKE_DIRECTORY ${locales})
execute_process(COMMAND ${LOCALEDEF} -i hu_HU -f UTF-8 ${locales}/hu_HU.UTF-8
  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
if(failed)
  message(STATUS "localedef cannot make hu_HU.UTF-8 here: man's choice of language is not checked")
  return()
endif()
# The title of the first section, and the words of sqmult's NAME line,
# which only the page of that language has. groff and man-db of one release
# break, indent and pad that line otherwise than those of another, so the
# words are compared with every run of blanks and line ends taken as one
# blank.
set(expected_C "NAME;sqmult - u^k (mod m) by repeated squaring, step by step")
set(expected_hu_HU.UTF-8 "NÉV;sqmult - u^k (mod m) kiszámítása ismételt négyzetre emeléssel, lépésről lépésre")
foreach(locale IN ITEMS C hu_HU.UTF-8)
  foreach(name IN LISTS PROGRAMS ITEMS cp852term)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env --unset=LANGUAGE --unset=MANOPT LOCPATH=${locales} LC_ALL=${locale}
              MANPATH=${PREFIX}/share/man MANWIDTH=80 MAN_DISABLE_SECCOMP=1 ${MAN} --warnings ${name}
      OUTPUT_VARIABLE shown ERROR_VARIABLE warnings RESULT_VARIABLE failed)
    if(failed OR NOT warnings STREQUAL "")
      message(FATAL_ERROR "LC_ALL=${locale} man ${name} (${failed}): ${warnings}")
    endif()
    list(GET expected_${locale} 0 title)
    if(NOT shown MATCHES "\n${title}\n")
      message(FATAL_ERROR "LC_ALL=${locale} man ${name} has no section ${title}:\n${shown}")
    endif()
    if(name STREQUAL "sqmult")
      list(GET expected_${locale} 1 line)
      string(REGEX REPLACE "[ \n]+" " " words "${shown}")
      string(FIND "${words}" " ${line} " at)
      if(at LESS 0)
        message(FATAL_ERROR "LC_ALL=${locale} man sqmult does not show \"${line}\":\n${shown}")
      endif()
    endif()
  endforeach()
endforeach()
