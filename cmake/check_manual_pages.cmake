# Every manual page of PAGES in MAN_DIR names the project's version VERSION
# where it names one: in its .TH line and in the line its --version writes.
# The pages stay plain roff in the source tree, readable with man -l; this
# check makes a new version that they do not follow fail the tests.
string(REPLACE "-" "\\-" package_in_roff ${PACKAGE})
set(failures "")
foreach(name IN LISTS PAGES)
  set(page ${MAN_DIR}/${name}.1)
  file(STRINGS ${page} first LIMIT_COUNT 1)
  string(TOUPPER ${name} title)
  if(NOT first MATCHES "^\\.TH ${title} 1 [0-9-]+ \"${PACKAGE} ([^\"]*)\" ")
    string(APPEND failures "\n  man/${name}.1: its first line is not .TH ${title} 1 DATE \"${PACKAGE} VERSION\" ...")
  elseif(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    string(APPEND failures "\n  man/${name}.1: .TH names version ${CMAKE_MATCH_1}")
  endif()
  file(READ ${page} text)
  string(FIND "${text}" "\\(lq${name} (${package_in_roff}) ${VERSION}\\(rq" at)
  if(at LESS 0)
    string(APPEND failures "\n  man/${name}.1: no \\(lq${name} (${package_in_roff}) ${VERSION}\\(rq, the line --version writes")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "the manual pages do not name version ${VERSION}:${failures}")
endif()
