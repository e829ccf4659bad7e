# Configures the project afresh in BUILD_DIR as a machine without GoogleTest
# would: the configuration must say in one line that the tests are skipped,
# and every program and the launcher must still be part of the build.
file(REMOVE_RECURSE ${BUILD_DIR})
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

# What the build would do, without doing it: every executable, and no test.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} -- -n
  OUTPUT_VARIABLE planned ERROR_VARIABLE errors RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the build without GoogleTest cannot be planned:\n${planned}${errors}")
endif()
foreach(file IN LISTS PROGRAMS ITEMS cp852term)
  if(NOT planned MATCHES "Linking CXX executable [^\n]*${file}\n")
    message(FATAL_ERROR "the build without GoogleTest does not make ${file}")
  endif()
endforeach()
if(planned MATCHES "gtest|_tests")
  message(FATAL_ERROR "the build without GoogleTest still makes tests")
endif()
file(REMOVE_RECURSE ${BUILD_DIR})
