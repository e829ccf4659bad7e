# cmake --install into PREFIX, then: every program of PROGRAMS and the
# launcher in bin/ with its manual page, the launcher's bash completion, the
# installed launcher finding the installed program, and (where groff is
# present) pages that format without a warning.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed: ${failed}")
endif()

foreach(name IN LISTS PROGRAMS ITEMS cp852term)
  if(NOT EXISTS ${PREFIX}/bin/${name})
    message(FATAL_ERROR "bin/${name} is not installed")
  endif()
  if(NOT EXISTS ${PREFIX}/share/man/man1/${name}.1)
    message(FATAL_ERROR "share/man/man1/${name}.1 is not installed")
  endif()
endforeach()

if(NOT EXISTS ${PREFIX}/share/bash-completion/completions/cp852term)
  message(FATAL_ERROR "share/bash-completion/completions/cp852term is not installed")
endif()

# Without a terminal the launcher runs the program directly: the one beside it.
file(WRITE ${PREFIX}/input "\n5\n13\n7\n\n\n")
execute_process(COMMAND ${PREFIX}/bin/cp852term sqmult INPUT_FILE ${PREFIX}/input
  OUTPUT_VARIABLE shown ERROR_VARIABLE errors RESULT_VARIABLE failed)
string(FIND "${shown}" "5^13 = 5 (mod 7) " at)
if(failed OR at LESS 0)
  message(FATAL_ERROR "the installed cp852term did not run the installed sqmult (${failed}): ${errors}")
endif()

find_program(GROFF groff)
if(GROFF)
  file(GLOB pages ${PREFIX}/share/man/man1/*.1)
  foreach(page IN LISTS pages)
    execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${page} ERROR_VARIABLE warnings RESULT_VARIABLE failed)
    if(failed OR NOT warnings STREQUAL "")
      message(FATAL_ERROR "${page}: ${warnings}")
    endif()
  endforeach()
endif()
