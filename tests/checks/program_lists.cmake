# Every list of the programs that stands outside the build names the
# programs of PROGRAMS, each once, and no other: so that a program added to
# the list (or taken from it) shows every place still to change.
# - man/cp852term.1 and man/hu/cp852term.1: each list of the programs (the
#   synopsis, the commands in bin/, SEE ALSO) in the order of PROGRAMS, the
#   first and the last in the FILES section, and their count where the
#   names accepted are counted;
# - each program's two pages: both lists of SEE ALSO (the Windows form's
#   text files and the Linux form's pages) name the other programs;
# - debian/control's description and the README: their count of the
#   programs, and the description and the README's table each program;
# - web/README.md: each program's screenshot, which web/screenshots/ holds;
# - web/page/index.html: each program's button, its help section and the
#   link to its manual there;
# - cmake/windows/README.txt: each program's .exe in both languages.
#   cmake -D ROOT=<source tree> -D "PROGRAMS=sqmult;..." -P program_lists.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")
list(LENGTH PROGRAMS count)
list(JOIN PROGRAMS ", " listed)

# The lines of a file, each whole: its semicolons and brackets, which a
# CMake list would take for its own, stand as <;>, <[> and <]>.
function(read_lines file variable)
  file(READ ${file} text)
  string(REPLACE ";" "<;>" text "${text}")
  string(REPLACE "[" "<[>" text "${text}")
  string(REPLACE "]" "<]>" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The lists of programs in a manual page's lines: each run of two or more
# lines that set the name of a program of PROGRAMS alone in bold, as
# ".B sqmult", ".BR sqmult ," or ".BR sqmult (1),", or its Windows manual
# ".BR sqmult.txt ," or ".BR sqmult\-hu.txt ,", with "and", "or", "és" or
# "vagy" between them where the sentence has one. Each list is its names,
# joined by ", ".
function(program_lists lines variable)
  set(lists "")
  set(names "")
  foreach(line IN LISTS lines ITEMS ".end")
    if(line MATCHES "^\\.BR? ([a-z0-9_]+)(\\\\-hu)?(\\.txt)?( \\(1\\))? ?[,.]?$" AND CMAKE_MATCH_1 IN_LIST PROGRAMS)
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(NOT line MATCHES "^(and|or|és|vagy)$")
      list(LENGTH names length)
      if(length GREATER 1)
        list(JOIN names ", " joined)
        list(APPEND lists "${joined}")
      endif()
      set(names "")
    endif()
  endforeach()
  set(${variable} "${lists}" PARENT_SCOPE)
endfunction()

# The lines of a page's SEE ALSO section (LÁSD MÉG in Hungarian).
function(see_also lines variable)
  set(section "")
  set(inside FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^\\.SH ")
      set(inside FALSE)
      if(line MATCHES "^\\.SH (SEE ALSO|LÁSD MÉG)$")
        set(inside TRUE)
      endif()
    elseif(inside)
      list(APPEND section "${line}")
    endif()
  endforeach()
  set(${variable} "${section}" PARENT_SCOPE)
endfunction()

# A text as a reader takes it in: every run of blanks and line ends as one
# blank.
function(normalised file variable)
  file(READ ${file} text)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Adds a failure when `text` does not hold `expected`.
function(holds shown text expected)
  string(FIND "${text}" "${expected}" at)
  if(at LESS 0)
    string(APPEND failures "\n  ${shown} lacks \"${expected}\"")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The same for each program of PROGRAMS, <name> in `pattern` standing for
# its name.
function(each_program shown text pattern)
  foreach(name IN LISTS PROGRAMS)
    string(REPLACE "<name>" "${name}" expected "${pattern}")
    holds("${shown}" "${text}" "${expected}")
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Adds a failure when `text` holds `pattern` (a regular expression) other
# than once for each program.
function(one_each shown text pattern what)
  string(REGEX MATCHALL "${pattern}" found "${text}")
  list(LENGTH found n)
  if(NOT n EQUAL count)
    string(APPEND failures "\n  ${shown} has ${n} ${what}, not ${count}: one for each of ${listed}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The count of the programs in words, as the description and the README
# begin and as the launcher's pages count the names it accepts.
set(count_words One Two Three Four Five Six Seven Eight Nine Ten Eleven Twelve)
set(hungarian_count_words egy két három négy öt hat hét nyolc kilenc tíz tizenegy tizenkét)
math(EXPR index "${count} - 1")
list(GET count_words ${index} count_word)
string(TOLOWER ${count_word} count_word_lower)
list(GET hungarian_count_words ${index} hungarian_count_word)

# The launcher's pages: each list the programs in the build's order.
foreach(page IN ITEMS man/cp852term.1 man/hu/cp852term.1)
  read_lines(${ROOT}/${page} lines)
  program_lists("${lines}" lists)
  list(LENGTH lists n)
  if(NOT n EQUAL 3)
    string(APPEND failures "\n  ${page} lists the programs ${n} times, not 3 (the synopsis, the commands in bin/, SEE ALSO)")
  endif()
  foreach(found IN LISTS lists)
    if(NOT found STREQUAL listed)
      string(APPEND failures "\n  ${page} lists ${found}, not ${listed}")
    endif()
  endforeach()
  list(GET PROGRAMS 0 first)
  list(GET PROGRAMS -1 last)
  set(files ".IR /usr/bin/${first} \", \\&... \" /usr/bin/${last}")
  if(NOT files IN_LIST lines)
    string(APPEND failures "\n  ${page} lacks the links from the first program to the last in FILES: ${files}")
  endif()
endforeach()
normalised(${ROOT}/man/cp852term.1 page)
holds("man/cp852term.1" "${page}" "one of the ${count_word_lower} names is accepted")
holds("man/cp852term.1" "${page}" "a name that is not one of the ${count_word_lower},")
normalised(${ROOT}/man/hu/cp852term.1 page)
holds("man/hu/cp852term.1" "${page}" " ${hungarian_count_word} név egyikén kívül")
holds("man/hu/cp852term.1" "${page}" " ${hungarian_count_word} egyike,")

# Each program's pages: both lists of SEE ALSO name the others.
foreach(name IN LISTS PROGRAMS)
  set(others ${PROGRAMS})
  list(REMOVE_ITEM others ${name})
  list(SORT others)
  list(JOIN others ", " expected)
  foreach(page IN ITEMS man/${name}.1 man/hu/${name}.1)
    if(NOT EXISTS ${ROOT}/${page})
      string(APPEND failures "\n  ${page} is missing")
      continue()
    endif()
    read_lines(${ROOT}/${page} lines)
    see_also("${lines}" section)
    program_lists("${section}" lists)
    list(LENGTH lists n)
    if(NOT n EQUAL 2)
      string(APPEND failures "\n  ${page} has ${n} lists of the other programs in SEE ALSO, not 2 (the Windows form's manuals, the Linux form's pages)")
    endif()
    foreach(found IN LISTS lists)
      string(REPLACE ", " ";" found_names "${found}")
      list(SORT found_names)
      list(JOIN found_names ", " found_sorted)
      if(NOT found_sorted STREQUAL expected)
        string(APPEND failures "\n  ${page}'s SEE ALSO lists ${found}, not the other programs: ${expected}")
      endif()
    endforeach()
  endforeach()
endforeach()

normalised(${ROOT}/debian/control control)
string(FIND "${control}" "Description:" at)
string(SUBSTRING "${control}" ${at} -1 description)
holds("debian/control's description" "${description}" " ${count_word} small interactive console programs")
each_program("debian/control's description" "${description}" " <name> (")

normalised(${ROOT}/README.md readme)
holds("README.md" "${readme}" "${count_word} small interactive console programs")
each_program("README.md's table" "${readme}" " | `<name>` | ")
one_each("README.md's table" "${readme}" " \\| `[a-z0-9_]+` \\| " "rows")

file(READ ${ROOT}/web/README.md web_readme)
each_program("web/README.md's screenshots" "${web_readme}" "![<name> in the page](screenshots/<name>.png)")
one_each("web/README.md" "${web_readme}" "\\(screenshots/[a-z0-9_]+\\.png\\)" "screenshots")
foreach(name IN LISTS PROGRAMS)
  if(NOT EXISTS ${ROOT}/web/screenshots/${name}.png)
    string(APPEND failures "\n  web/screenshots/${name}.png is missing (tools/test-web --screenshots DIR makes it)")
  endif()
endforeach()

file(READ ${ROOT}/web/page/index.html page)
each_program("web/page/index.html's buttons" "${page}" "<button type=\"button\" data-program=\"<name>\">")
one_each("web/page/index.html" "${page}" "data-program=\"" "buttons")
each_program("web/page/index.html's help" "${page}" "<section class=\"help\" id=\"help-<name>\"")
one_each("web/page/index.html" "${page}" "<section class=\"help\" id=\"help-" "programs' help sections")
each_program("web/page/index.html's help" "${page}"
             "<a class=\"manual\" href=\"man/<name>.html\" target=\"_blank\">")
each_program("web/page/index.html's help" "${page}" "<!--manual-language:<name>-->")

file(READ ${ROOT}/cmake/windows/README.txt windows_readme)
string(FIND "${windows_readme}" "\n\nNumber-theory" english)
foreach(language IN ITEMS Hungarian English)
  if(language STREQUAL "Hungarian")
    string(SUBSTRING "${windows_readme}" 0 ${english} text)
  else()
    string(SUBSTRING "${windows_readme}" ${english} -1 text)
  endif()
  string(REPLACE "\n" " " text "${text}")
  each_program("cmake/windows/README.txt (${language})" "${text}" "  <name>.exe ")
  one_each("cmake/windows/README.txt (${language})" "${text}" "   [a-z0-9_]+\\.exe " "programs")
endforeach()

if(failures)
  message(FATAL_ERROR "a list of the programs outside the build departs from PROGRAMS (${listed}):${failures}")
endif()
