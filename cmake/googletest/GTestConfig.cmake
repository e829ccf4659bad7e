# GoogleTest for the cross builds, Windows (mingw-w64) and the web
# (emscripten): neither compiler has a GoogleTest package, so the top-level
# CMakeLists.txt points find_package(GTest) here, and GoogleTest is compiled
# once for the whole build from the sources that Debian's libgtest-dev
# installs. Without them the package is not found and the tests are left
# out, as on a machine without GoogleTest.
if(NOT TARGET GTest::gtest)
  set(GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources, for a cross build's tests")
  if(NOT EXISTS ${GOOGLETEST_SOURCES}/CMakeLists.txt)
    set(GTest_FOUND FALSE)
    return()
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # The web build has no threads.
  if(EMSCRIPTEN)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  endif()
  add_subdirectory(${GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
set(GTest_FOUND TRUE)
