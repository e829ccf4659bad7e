# The manual pages and the web page's help speak with one set of words. Each
# page of PAGES, in English in MAN_DIR and in Hungarian in MAN_DIR/hu, is
# read as its reader reads it: set by groff as text, once as the Linux page
# (man's) and once as the Windows page (-rwindows=1, the zip's and the
# installer's); the help sections of WEB_PAGE (web/page/index.html) as the
# page shows them, without their tags. None of them may use a word that the
# pages have given up for another:
#
#   gomb (for a key)            billentyű, as the BILLENTYŰK section says
#   változat (of a program)     verzió, as --version and the report's
#                               "version:" line say
#   záró kép                    zárókép, as nyitókép
#   jegyzőkönyv                 jelentésfájl, the report file
#   kézikönyvlap                kézikönyv
#   mappa, in the Linux text    könyvtár (mappa is Windows' own word, which
#                               the Windows text keeps, as Explorer and the
#                               Start menu do)
#   könyvtár, in the Windows text
#                               mappa
#
# The programs' own texts stay as the programs write them: where a page
# quotes one that holds such a word ("javítás csak a <- (Backspace) gombbal
# lehetséges"), that quotation is passed over, and nothing else is.
#
# PROGRAMS are the pages that have a Windows form; each of them states the
# rule for the + sign in the same sentence, in each language and on both
# systems.
#   cmake -D GROFF=<groff> -D MAN_DIR=<man> -D "PAGES=sqmult;...;cp852term"
#         -D "PROGRAMS=sqmult;..." -D WEB_PAGE=<index.html> -P manual_terms.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT GROFF)
  message(FATAL_ERROR "groff is missing, which sets the pages for this check (Debian: apt-get install groff-base)")
endif()

# Each retired word: what to find (lower case, the stem that every form of
# the word holds: mappa, mappába, mappájában), the word, and the word to use.
set(everywhere "gomb|gomb|billentyű" "változat|változat|verzió" "záró kép|záró kép|zárókép"
               "jegyzőkönyv|jegyzőkönyv|jelentésfájl" "kézikönyvlap|kézikönyvlap|kézikönyv")
set(linux_only "mapp|mappa|könyvtár")
set(windows_only "könyvtár|könyvtár|mappa")
# The programs' texts that hold a retired word, as the pages quote them.
set(programs_texts "(backspace) gombbal lehetséges")
set(plus_rule_en "The rules say that a number needs no + sign; one typed with a + is accepted all the same.")
set(plus_rule_hu "A szabályok szerint a szám elé nem kell + jel, de ha mégis ott áll, a program elfogadja.")

set(failures "")

# A text as a reader takes it in: groff's hyphens and minus signs as the
# "-" typed, every run of blanks and line ends as one blank.
function(normalised text variable)
  string(REPLACE "‐" "-" text "${text}")
  string(REPLACE "−" "-" text "${text}")
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Adds to failures every retired word of the lists named that the text
# (normalised) holds, outside the programs' own texts.
function(check_words shown text)
  string(TOLOWER "${text}" text)
  foreach(quoted IN LISTS programs_texts)
    string(REPLACE "${quoted}" "" text "${text}")
  endforeach()
  foreach(list IN LISTS ARGN)
    foreach(entry IN LISTS ${list})
      string(REPLACE "|" ";" entry "${entry}")
      list(GET entry 0 stem)
      list(GET entry 1 word)
      list(GET entry 2 instead)
      string(FIND "${text}" "${stem}" at)
      if(at GREATER_EQUAL 0)
        string(SUBSTRING "${text}" ${at} 60 where)
        string(APPEND failures "\n  ${shown}: \"${word}\" (write ${instead}): ...${where}...")
      endif()
    endforeach()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

foreach(folder IN ITEMS "" hu/)
  if(folder STREQUAL "")
    set(plus_rule "${plus_rule_en}")
  else()
    set(plus_rule "${plus_rule_hu}")
  endif()
  foreach(name IN LISTS PAGES)
    set(page ${MAN_DIR}/${folder}${name}.1)
    # A program's page has a Windows form too; the launcher's is Linux's
    # alone.
    set(systems Linux)
    if(name IN_LIST PROGRAMS)
      list(APPEND systems Windows)
    endif()
    foreach(system IN LISTS systems)
      if(system STREQUAL "Linux")
        set(register 0)
        set(system_words linux_only)
      else()
        set(register 1)
        set(system_words windows_only)
      endif()
      set(shown "man/${folder}${name}.1 (${system})")
      # Without hyphenation (-rHY=0), which would split the words looked for
      # wherever a groff whose man macros hyphenate breaks a line.
      execute_process(COMMAND ${GROFF} -k -man -Tutf8 -P-cbou -rHY=0 -rwindows=${register} ${page}
        OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE failed)
      if(failed OR NOT errors STREQUAL "")
        string(APPEND failures "\n  ${shown}: groff: ${failed} ${errors}")
        continue()
      endif()
      normalised("${text}" text)
      # The English pages say none of the Hungarian words but in the
      # programs' texts; the check reads them all the same.
      check_words("${shown}" "${text}" everywhere ${system_words})
      if(name IN_LIST PROGRAMS)
        string(FIND "${text}" "${plus_rule}" at)
        if(at LESS 0)
          string(APPEND failures "\n  ${shown} does not state the rule for the + sign as every program's page does: \"${plus_rule}\"")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

# The web page's help: each <section class="help"> ... </section>, its text
# without the tags and with the entities it uses read.
file(READ ${WEB_PAGE} rest)
set(help "")
while(TRUE)
  string(FIND "${rest}" "<section class=\"help\"" start)
  if(start LESS 0)
    break()
  endif()
  string(SUBSTRING "${rest}" ${start} -1 rest)
  string(FIND "${rest}" "</section>" end)
  if(end LESS 0)
    string(APPEND failures "\n  ${WEB_PAGE}: a help section has no </section>")
    break()
  endif()
  string(SUBSTRING "${rest}" 0 ${end} section)
  string(APPEND help "${section} ")
  string(SUBSTRING "${rest}" ${end} -1 rest)
  string(SUBSTRING "${rest}" 10 -1 rest)
endwhile()
string(REGEX REPLACE "<[^>]*>" " " help "${help}")
foreach(entity IN ITEMS "&lt;|<" "&gt;|>" "&nbsp;| " "&amp;|&")
  string(REPLACE "|" ";" entity "${entity}")
  list(GET entity 0 written)
  list(GET entity 1 shown)
  string(REPLACE "${written}" "${shown}" help "${help}")
endforeach()
if(help STREQUAL "")
  string(APPEND failures "\n  ${WEB_PAGE} has no help section (<section class=\"help\" ...>)")
endif()
normalised("${help}" help)
check_words("the web page's help" "${help}" everywhere)

if(failures)
  message(FATAL_ERROR "the manual pages or the web page's help use a word given up for another:${failures}")
endif()
