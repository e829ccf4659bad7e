# The Debian changelog's newest entry is for the project's version: a new
# version in the top-level CMakeLists.txt that the changelog does not follow
# (or the other way round) fails the tests, and so the package's build.
#   cmake -D VERSION=<version> -D PACKAGE=<name> -D CHANGELOG=<debian/changelog> -P changelog.cmake
file(READ ${CHANGELOG} text)
string(REGEX MATCH "^[^\n]*" newest "${text}")
if(NOT newest MATCHES "^${PACKAGE} \\(([^)]+)\\) [a-z-]+; urgency=")
  message(FATAL_ERROR "debian/changelog: its first line (${newest}) is not \"${PACKAGE} (VERSION) unstable; urgency=...\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "debian/changelog: its newest entry is for version ${CMAKE_MATCH_1}, "
                      "which is not for version ${VERSION} of the top-level CMakeLists.txt: add an entry for it")
endif()
