# The PROGRAMS list, written where the rest of the project reads it:
# - generated/program_list.h (the library program_list): the names for the
#   launcher and the tests;
# - programs, in the build folder, one name a line: for tools/programs and
#   through it the other tools.
list(LENGTH PROGRAMS program_count)
list(TRANSFORM PROGRAMS PREPEND "\"" OUTPUT_VARIABLE quoted)
list(TRANSFORM quoted APPEND "\"")
list(JOIN quoted ", " program_names)
configure_file(${CMAKE_CURRENT_LIST_DIR}/program_list.h.in ${CMAKE_BINARY_DIR}/generated/program_list.h @ONLY)
add_library(program_list INTERFACE)

list(JOIN PROGRAMS "\n" program_lines)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/programs CONTENT "${program_lines}\n" @ONLY)

# The frame texts of every program, side by side: program_texts.h (the
# library program_texts, made once the programs are), for the frame steps
# alone, the tests that go through every program's frame and
# tools/texts_side_by_side.
function(add_program_texts_list)
  set(includes "")
  set(tables "")
  foreach(program IN LISTS PROGRAMS)
    string(APPEND includes "#include \"${program}/${program}.h\"\n")
    string(APPEND tables "&${program}::texts, ")
  endforeach()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/program_texts.h.in ${CMAKE_BINARY_DIR}/generated/program_texts.h @ONLY)
  add_library(program_texts INTERFACE)
  list(TRANSFORM PROGRAMS APPEND _dialogue OUTPUT_VARIABLE dialogues)
  target_link_libraries(program_texts INTERFACE ${dialogues})
endfunction()
