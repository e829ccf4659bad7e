# Every manual page of PAGES, in English in MAN_DIR and in Hungarian in
# MAN_DIR/hu, names the project's version VERSION where it names one: in
# its .TH line and in the line its --version writes. A page that is not
# plain ASCII says that it is UTF-8 in its first line, the coding tag that
# preconv and man read; otherwise man would take its letters for another
# character set. The pages stay plain roff in the source tree, readable with
# man -l; this check makes a new version that they do not follow fail the
# tests.
string(REPLACE "-" "\\-" package_in_roff ${PACKAGE})
set(coding_tag "'\\\" -*- coding: UTF-8 -*-")
set(failures "")
foreach(folder IN ITEMS "" hu/)
  foreach(name IN LISTS PAGES)
    set(page ${MAN_DIR}/${folder}${name}.1)
    set(shown man/${folder}${name}.1)
    if(NOT EXISTS ${page})
      string(APPEND failures "\n  ${shown} is missing")
      continue()
    endif()
    file(STRINGS ${page} lines LIMIT_COUNT 2)
    list(GET lines 0 first)
    # The bytes in hexadecimal, each after a blank: one of 80 or above is
    # not ASCII.
    file(READ ${page} text HEX)
    string(REGEX REPLACE "(..)" " \\1" text "${text}")
    if(text MATCHES " [89a-f]")
      if(NOT first STREQUAL coding_tag)
        string(APPEND failures "\n  ${shown} is not plain ASCII but its first line is not ${coding_tag}")
      endif()
    endif()
    if(first STREQUAL coding_tag)
      list(GET lines 1 first)
    endif()
    string(TOUPPER ${name} title)
    if(NOT first MATCHES "^\\.TH ${title} 1 [0-9-]+ \"${PACKAGE} ([^\"]*)\" ")
      string(APPEND failures "\n  ${shown}: its .TH line is not .TH ${title} 1 DATE \"${PACKAGE} VERSION\" ...")
    elseif(NOT CMAKE_MATCH_1 STREQUAL VERSION)
      string(APPEND failures "\n  ${shown}: .TH names version ${CMAKE_MATCH_1}")
    endif()
    # The --version line, quoted in the page's language: \(lq...\(rq, or
    # Hungarian „...”.
    file(READ ${page} text)
    set(said "${name} (${package_in_roff}) ")
    string(FIND "${text}" "${said}" at)
    if(at LESS 0)
      string(APPEND failures "\n  ${shown}: no ${said}${VERSION}, the line --version writes")
    else()
      string(LENGTH "${said}" length)
      math(EXPR at "${at} + ${length}")
      string(SUBSTRING "${text}" ${at} 40 after)
      if(NOT after MATCHES "^([0-9A-Za-z.+~]+)(\\\\\\(rq|”)")
        string(APPEND failures "\n  ${shown}: the line --version writes is not quoted: ${said}${after}")
      elseif(NOT CMAKE_MATCH_1 STREQUAL VERSION)
        string(APPEND failures "\n  ${shown}: its --version line names version ${CMAKE_MATCH_1}")
      endif()
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "the manual pages do not name version ${VERSION}:${failures}")
endif()
