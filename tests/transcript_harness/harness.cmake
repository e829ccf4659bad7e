# The transcript harness: parsing, running and comparing fixtures. It runs
# on Linux, for every build's programs: the Linux build's own (add_program),
# the Windows build's .exe files under wine (tools/test-windows points the
# Linux build's executables at them) and the web build's node forms
# (web/transcripts, a project of its own, built for this machine).
add_library(transcript_harness STATIC ${CMAKE_CURRENT_LIST_DIR}/fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/transcript.cpp)
target_link_libraries(transcript_harness PUBLIC test_support GTest::gtest)

# add_transcript_executable(<target> <program> <executable> <fixtures>): one
# test executable that runs <executable>, the program <program>, on every
# fixture of the folder <fixtures>; each fixture is a test named
# <program>.<fixture>. It is relinked whenever fixtures are added, removed
# or renamed.
function(add_transcript_executable target program executable fixtures)
  add_executable(${target} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/transcript_main.cpp)
  target_link_libraries(${target} PRIVATE transcript_harness)
  target_compile_definitions(${target} PRIVATE
    TRANSCRIPT_PROGRAM_NAME="${program}"
    TRANSCRIPT_PROGRAM_PATH="${executable}"
    TRANSCRIPT_FIXTURE_DIR="${fixtures}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${fixtures})
endfunction()
