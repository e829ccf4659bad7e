# cmake --install into PREFIX, then the checks of what a user finds there
# (check_installed.cmake, which the Debian package's autopkgtest runs on
# /usr as well).
#   cmake -D BUILD_DIR=<build> -D PREFIX=<folder> -D PROGRAMS=<names> -D PROGRAMS_DIR=<relative folder>
#         -D PACKAGE=<name> -D VERSION=<version> -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed: ${failed}")
endif()
set(WORK ${PREFIX}-work)
file(REMOVE_RECURSE ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/check_installed.cmake)
