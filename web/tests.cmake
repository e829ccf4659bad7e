# The web build's own tests, and what the unit tests of every folder need
# under node. Included by web/CMakeLists.txt when the tests are built.

# The page in chromium, driven by playwright-core (skipped where no chromium
# is on PATH). BROWSER_SCREENSHOTS names a folder for a picture of each
# program's page after its worked example.
set(BROWSER_SCREENSHOTS "" CACHE PATH "Where the browser test leaves a screenshot of each program's page")
add_test(NAME browser_page
  COMMAND ${NODE} ${CMAKE_CURRENT_LIST_DIR}/browser_test.mjs ${page_dir} ${npm_dir} ${BROWSER_SCREENSHOTS})
set_tests_properties(browser_page PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS browser)

# Every transcript of every program, run on its node form by the transcript
# harness: a test node.<program>.<fixture> each.
include(ExternalProject)
string(REPLACE ";" "|" program_list "${PROGRAMS}")
ExternalProject_Add(node_transcript_harness
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/transcripts
  BINARY_DIR ${CMAKE_BINARY_DIR}/transcript-harness
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DSOURCE_ROOT=${PROJECT_SOURCE_DIR} -DNODE_DIR=${CMAKE_BINARY_DIR}/node
             -DPROGRAMS=${program_list}
  LIST_SEPARATOR |
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
foreach(program IN LISTS PROGRAMS)
  file(GLOB fixtures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/transcripts/${program}/*.transcript)
  foreach(fixture IN LISTS fixtures)
    cmake_path(GET fixture STEM name)
    set(test node.${program}.${name})
    add_test(NAME ${test}
      COMMAND ${CMAKE_BINARY_DIR}/transcript-harness/${program}_transcripts --gtest_filter=${program}.${name})
    set_tests_properties(${test} PROPERTIES LABELS "transcript;node" TIMEOUT 60)
  endforeach()
endforeach()

# The unit tests that cannot pass under node, marked as such.
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_LIST_DIR}/expected_differences.cmake)
