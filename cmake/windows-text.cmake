# A text for Windows users: UTF-8 with a byte order mark, so that every
# Notepad reads it as UTF-8, and CR LF line ends.
#   cmake -D INPUT=<file>[;<file>...] -D OUTPUT=<file> [-D GROFF=<groff>] -P windows-text.cmake
# With GROFF, INPUT is a manual page, set as plain text (no bold, no
# underlining, no terminal escapes) first, in its Windows form: the register
# "windows" at 1 selects the page's Windows text over its Linux text (the
# pages' .ie \n[windows] blocks, docs/windows.md); groff's -k reads the
# coding tag of a page in UTF-8. Several INPUT files follow one another, each after a
# line of its own that names the file.
list(LENGTH INPUT inputs)
if(inputs GREATER 1)
  set(text "")
  foreach(file IN LISTS INPUT)
    file(READ ${file} part)
    if(text)
      string(APPEND text "\n\n======== ${file}\n\n")
    endif()
    string(APPEND text "${part}")
  endforeach()
elseif(GROFF)
  execute_process(COMMAND ${GROFF} -k -man -Tutf8 -P-cbou -rwindows=1 ${INPUT}
    OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(failed OR NOT errors STREQUAL "")
    message(FATAL_ERROR "groff ${INPUT}: ${failed}\n${errors}")
  endif()
else()
  file(READ ${INPUT} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE ${OUTPUT} "${byte_order_mark}${text}")
