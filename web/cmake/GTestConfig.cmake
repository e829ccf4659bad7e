# GoogleTest for the web build: no library of it is built for wasm, so it is
# compiled here from the sources that Debian's libgtest-dev installs, once
# for the whole build, when find_package(GTest) is first called.
if(NOT TARGET GTest::gtest)
  set(web_googletest_source /usr/src/googletest)
  if(NOT EXISTS ${web_googletest_source}/CMakeLists.txt)
    set(GTest_FOUND FALSE)
    return()
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${web_googletest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
set(GTest_FOUND TRUE)
