# The tests of the Windows build (cmake/mingw-w64.cmake), run under wine on
# the build machine. Included by the top-level CMakeLists.txt when the tests
# are built.

# Every test executable starts through tools/wine-run, with a wine of the
# build folder's own; the tests are listed when ctest runs, so a build does
# not start wine.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/wine-run ${CMAKE_BINARY_DIR}/wine)
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The warm-up start: the build makes the wine prefix (which takes seconds
# once), so that ctest's first listing of the tests does not wait for it.
find_program(WINE wine)
if(WINE AND CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine-run")
  add_custom_target(wine_warm_up ALL COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --warm-up
    COMMENT "Making the wine prefix for the tests" VERBATIM)
elseif(NOT WINE)
  message(STATUS "wine not found: the tests are built but cannot run here (Debian: apt-get install wine)")
endif()

# tools/wine-run starts wine with address randomisation off, without which
# a start fails now and then (see there).
add_test(NAME wine_run_starts_wine_without_address_randomisation
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/wine_run_test.sh ${PROJECT_SOURCE_DIR}/tools/wine-run)
set_tests_properties(wine_run_starts_wine_without_address_randomisation PROPERTIES SKIP_RETURN_CODE 77)

# What a console window shows, read by the test of the installer in a
# console window (tests/windows/installer_test.sh, run by tools/test-windows).
add_executable(console_screen ${PROJECT_SOURCE_DIR}/tests/windows/console_screen.cpp)
target_link_options(console_screen PRIVATE -municode)
