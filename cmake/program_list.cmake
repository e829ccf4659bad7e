# The PROGRAMS list, written where the rest of the project reads it:
# - program_list.h (the library program_list): the names for the launcher
#   and the tests;
# - programs, in the build folder, one name a line: for tools/programs and
#   through it the other tools.
list(LENGTH PROGRAMS program_count)
list(TRANSFORM PROGRAMS PREPEND "\"" OUTPUT_VARIABLE quoted)
list(TRANSFORM quoted APPEND "\"")
list(JOIN quoted ", " program_names)
configure_file(${CMAKE_CURRENT_LIST_DIR}/program_list.h.in ${CMAKE_BINARY_DIR}/generated/program_list.h @ONLY)
add_library(program_list INTERFACE)
target_include_directories(program_list INTERFACE ${CMAKE_BINARY_DIR}/generated)

list(JOIN PROGRAMS "\n" program_lines)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/programs CONTENT "${program_lines}\n" @ONLY)
