# Configures the project afresh in BUILD_DIR as a machine without GoogleTest
# would: the configuration must say in one line that the tests are skipped,
# and every program and the launcher must still be part of the build. The
# targets are read from CMake's file API, which every generator writes (a
# dry run of make cannot plan a link whose libraries are not built yet).
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${BUILD_DIR})
file(WRITE ${BUILD_DIR}/.cmake/api/v1/query/codemodel-v2 "")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G ${GENERATOR} -D CMAKE_CXX_COMPILER=${CXX_COMPILER}
          -D CMAKE_BUILD_TYPE=Release -D CMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  OUTPUT_VARIABLE said ERROR_VARIABLE errors RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "configuring without GoogleTest failed:\n${said}${errors}")
endif()
string(REGEX MATCHALL "[^\n]*GoogleTest[^\n]*" lines "${said}${errors}")
if(NOT lines MATCHES "^-- GoogleTest not found: the tests are skipped")
  message(FATAL_ERROR "expected one line saying the tests are skipped, got: ${lines}")
endif()

# The targets of the build: every executable, and no test.
file(GLOB indexes ${BUILD_DIR}/.cmake/api/v1/reply/index-*.json)
if(NOT indexes)
  message(FATAL_ERROR "the configuration without GoogleTest wrote no codemodel")
endif()
list(GET indexes 0 index)
file(READ ${index} json)
string(JSON codemodel GET "${json}" reply codemodel-v2 jsonFile)
file(READ ${BUILD_DIR}/.cmake/api/v1/reply/${codemodel} json)
string(JSON targets GET "${json}" configurations 0 targets)
string(JSON count LENGTH "${targets}")
set(executables "")
set(all "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${targets}" ${i} name)
  string(JSON file GET "${targets}" ${i} jsonFile)
  file(READ ${BUILD_DIR}/.cmake/api/v1/reply/${file} target)
  string(JSON type GET "${target}" type)
  list(APPEND all ${name})
  if(type STREQUAL "EXECUTABLE")
    list(APPEND executables ${name})
  endif()
endforeach()
foreach(file IN LISTS PROGRAMS ITEMS cp852term)
  if(NOT file IN_LIST executables)
    message(FATAL_ERROR "the build without GoogleTest does not make ${file}: it makes ${executables}")
  endif()
endforeach()
if(all MATCHES "gtest|_tests")
  message(FATAL_ERROR "the build without GoogleTest still makes tests: ${all}")
endif()
file(REMOVE_RECURSE ${BUILD_DIR})
