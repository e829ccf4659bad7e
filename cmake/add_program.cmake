# add_program(<name> SOURCES <file>... [TESTS <file>...])
#
# Everything the build makes of one program of the PROGRAMS list, declared in
# the program's own folder <name>/:
# - <name>_dialogue: a library of SOURCES and texts.cpp; its header <name>.h
#   declares the routine <name>::dialogue, which runs between the frame's
#   steps, and <name>::texts, the table of the frame's texts for it
#   (frame/program_texts.h), which texts.cpp holds;
# - the executable <name>: the one main of every program
#   (frame/main.cpp) compiled with that routine and those texts;
# - with the tests: <name>_tests of TESTS (in memory, with GoogleTest) and
#   <name>_transcripts, every fixture of tests/transcripts/<name>/ (on
#   Linux, where tools/test-windows also runs it on the Windows build's
#   .exe files; the web build has one of its own for its node forms);
# - in the fuzz build: <name>_fuzz, the dialogue on libFuzzer's bytes, with
#   the dictionary fuzz/dict/<name>.dict;
# - its installation: the executable in libexec/student-console-programs/
#   (PROGRAMS_INSTALL_DIR; bin/<name> is the launcher under the program's
#   name, cmake/install.cmake), man/<name>.1 in section 1 and
#   man/hu/<name>.1 in the Hungarian section 1; on Windows the .exe at the
#   top of the zip, beside its manual pages as text
#   (cmake/windows-package.cmake).
# A piece that is missing (the folder's name, the header, the texts, the
# manual page, the transcripts with a worked example that makes a report,
# the dictionary, in every build) stops the configuration; the lists of the
# programs outside the build are a test's (tests/checks/program_lists.cmake).
function(add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;TESTS")
  if(NOT name IN_LIST PROGRAMS)
    message(FATAL_ERROR "add_program(${name}): ${name} is not in the PROGRAMS list of the top-level CMakeLists.txt")
  endif()
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME folder)
  if(NOT folder STREQUAL name)
    message(FATAL_ERROR "add_program(${name}) belongs in the folder ${name}/, not in ${folder}/")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "add_program(${name}): no SOURCES")
  endif()
  foreach(piece IN ITEMS ${name}.h texts.cpp)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${piece})
      message(FATAL_ERROR "add_program(${name}): write ${name}/${piece}: ${name}/${name}.h declares "
                          "${name}::dialogue and ${name}::texts, ${name}/texts.cpp holds the table of the frame's "
                          "texts (frame/program_texts.h; see sqmult/ for both)")
    endif()
  endforeach()
  foreach(page IN ITEMS man/${name}.1 man/hu/${name}.1)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${page})
      message(FATAL_ERROR "add_program(${name}): its manual page ${page} is missing")
    endif()
  endforeach()
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/fuzz/dict/${name}.dict)
    message(FATAL_ERROR "add_program(${name}): its fuzzing dictionary fuzz/dict/${name}.dict is missing")
  endif()

  add_library(${name}_dialogue STATIC ${arg_SOURCES} texts.cpp)
  target_link_libraries(${name}_dialogue PUBLIC frame)

  add_executable(${name} ${PROJECT_SOURCE_DIR}/frame/main.cpp)
  target_compile_definitions(${name} PRIVATE
    PROGRAM_HEADER="${name}/${name}.h" PROGRAM_TEXTS=${name}::texts PROGRAM_ROUTINE=${name}::dialogue)
  target_link_libraries(${name} PRIVATE ${name}_dialogue program_runtime)

  if(BUILD_TESTING)
    if(arg_TESTS)
      add_executable(${name}_tests ${arg_TESTS})
      target_link_libraries(${name}_tests PRIVATE ${name}_dialogue in_memory_run test_support test_main)
      gtest_discover_tests(${name}_tests PROPERTIES TIMEOUT 120)
    endif()
    add_transcript_tests(${name})
  endif()

  if(FUZZ)
    add_executable(${name}_fuzz ${PROJECT_SOURCE_DIR}/fuzz/fuzz_program.cpp)
    target_compile_definitions(${name}_fuzz PRIVATE
      FUZZ_HEADER="${name}/${name}.h" FUZZ_TEXTS=${name}::texts FUZZ_ROUTINE=${name}::dialogue)
    target_link_libraries(${name}_fuzz PRIVATE fuzz_run_one ${name}_dialogue)
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
  endif()

  if(WIN32)
    install(TARGETS ${name} RUNTIME DESTINATION .)
  else()
    install(TARGETS ${name} RUNTIME DESTINATION ${PROGRAMS_INSTALL_DIR})
    install(FILES ${PROJECT_SOURCE_DIR}/man/${name}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${PROJECT_SOURCE_DIR}/man/hu/${name}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/hu/man1)
  endif()
endfunction()

# add_transcript_tests(<program>): one test executable, <program>_transcripts
# (tests/transcript_harness/harness.cmake), that runs the program's executable on
# every fixture in tests/transcripts/<program>/*.transcript. The tests are
# listed when ctest runs, so the list is current after a build.
function(add_transcript_tests program)
  set(fixtures ${PROJECT_SOURCE_DIR}/tests/transcripts/${program})
  # Adding a fixture to a folder that had none reconfigures; from then on the
  # folder's own time stamp changes with every file added, removed or renamed.
  file(GLOB found CONFIGURE_DEPENDS ${fixtures}/*.transcript)
  if(NOT found)
    message(FATAL_ERROR "${program} has no transcripts: tests/transcripts/${program}/*.transcript")
  endif()
  # The fault tests take the program's way to its report question from its
  # worked example with a report (tests/faults/programs.h).
  list(FILTER found INCLUDE REGEX "worked_example[^/]*_with_report\\.transcript$")
  if(NOT found)
    message(FATAL_ERROR "${program} has no worked example with a report, which the fault tests start from: "
                        "tests/transcripts/${program}/*worked_example*_with_report.transcript")
  endif()
  # The harness runs on Linux only: tools/test-windows points the Linux
  # build's <program>_transcripts at the .exe files under wine, and the web
  # build has one of its own for its node forms (web/tests.cmake).
  if(WIN32 OR EMSCRIPTEN)
    return()
  endif()
  set(test_target ${program}_transcripts)
  add_transcript_executable(${test_target} ${program} $<TARGET_FILE:${program}> ${fixtures})
  add_dependencies(${test_target} ${program})
  gtest_discover_tests(${test_target} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 60 LABELS transcript)
endfunction()

# A folder that declares a program missing from the PROGRAMS list would be
# left out of the build without a word: it stops the configuration instead.
function(check_programs_listed)
  file(GLOB declarations ${PROJECT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(declaration IN LISTS declarations)
    file(STRINGS ${declaration} calls REGEX "^add_program\\(")
    cmake_path(GET declaration PARENT_PATH folder)
    cmake_path(GET folder FILENAME name)
    if(calls AND NOT name IN_LIST PROGRAMS)
      message(FATAL_ERROR "${name}/CMakeLists.txt declares a program that the PROGRAMS list of the top-level "
                          "CMakeLists.txt lacks: add ${name} to it")
    endif()
  endforeach()
endfunction()
