# Each manual page is dated, in its .TH line, by its last change: the date
# there is not older than the last commit that changed the page (beyond the
# .TH line itself, so that a commit setting the date needs no date of its
# own), nor older than today where the work tree changes it. The date is
# written in the page, so a source package or tarball without git history
# installs the same pages; this check needs that history, and is left out
# outside a git work tree of the project or in a shallow clone, where the
# last commit of each file is not known.
#   cmake -D SOURCE_DIR=<root> -D "PAGES=man/sqmult.1;..." -P manual_page_dates.cmake
find_program(GIT git)
if(NOT GIT)
  message(STATUS "git is missing: the pages' dates are not checked")
  return()
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel --is-shallow-repository
  OUTPUT_VARIABLE said RESULT_VARIABLE failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT failed)
  string(REPLACE "\n" ";" said "${said}")
  list(GET said 0 top)
  list(GET said 1 shallow)
  file(REAL_PATH ${top} top)
  file(REAL_PATH ${SOURCE_DIR} source)
endif()
if(failed OR NOT top STREQUAL source)
  message(STATUS "${SOURCE_DIR} is not a git work tree of its own: the pages' dates are not checked")
  return()
elseif(shallow STREQUAL "true")
  message(STATUS "a shallow clone: the pages' dates are not checked")
  return()
endif()

string(TIMESTAMP today "%Y-%m-%d")
string(ASCII 1 mark)
set(failures "")
foreach(page IN LISTS PAGES)
  file(STRINGS ${SOURCE_DIR}/${page} title REGEX "^\\.TH ")
  if(NOT title MATCHES "^\\.TH [^ ]+ [^ ]+ ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]) ")
    string(APPEND failures "\n  ${page}: its .TH line has no date YYYY-MM-DD: ${title}")
    continue()
  endif()
  set(dated ${CMAKE_MATCH_1})
  # Changed in the work tree beyond the .TH line (or not committed yet):
  # dated today.
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} diff --quiet "-I^\\.TH " HEAD -- ${page}
    RESULT_VARIABLE changed)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} ls-files --error-unmatch -- ${page}
    RESULT_VARIABLE untracked OUTPUT_QUIET ERROR_QUIET)
  if(changed OR untracked)
    set(changed_on ${today})
    set(change "is changed in the work tree")
  else()
    # The newest commit whose patch is not empty once the .TH line is left
    # out; a patch holds no empty line, so the date mark, the empty line
    # after it and "diff" stand together only where a patch starts.
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} log -p "-I^\\.TH " --format=${mark}%cs -- ${page}
      OUTPUT_VARIABLE history RESULT_VARIABLE failed)
    if(failed OR NOT history MATCHES "${mark}([0-9-]+)\n\ndiff --git")
      string(APPEND failures "\n  ${page}: git log finds no change of it")
      continue()
    endif()
    set(changed_on ${CMAKE_MATCH_1})
    set(change "was last changed on ${changed_on}")
  endif()
  if(dated STRLESS changed_on)
    string(APPEND failures "\n  ${page} ${change}, but its .TH line says ${dated}: date it ${changed_on}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "manual pages dated before their last change:${failures}")
endif()
