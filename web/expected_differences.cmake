# Unit tests of the web build that cannot pass under node, each with why.
# Read by ctest (included into the web folder's test file, after the tests
# of every folder are known): each named test is marked disabled, not
# dropped, and ctest lists it as not run.
set(web_tests_needing_linux
  # glibc's iconv with its code page tables (the C library of wasm has none
  # for code pages 852 and 1250); the tables it checks are the same
  # compile-time constants in every build
  CodePage.HungarianLettersMatchIconvInBothPages
  CodePage.EveryByteOfBothTablesMatchesIconv
  CodePage.TypedByteConversionsMatchIconvForEveryByte
  # the bytes waiting in a pipe (FIONREAD) and a pseudo-terminal (openpty)
  Console.OffATerminalTextLeavesIn128ByteBlocks
  Console.OnATerminalLineEndsAndFlushesWriteAtOnce
  # a pipe drained by a second thread: the web build has no threads
  WriteAll.ALongTextReachesAPipeWhole
)

foreach(test IN LISTS web_tests_needing_linux)
  set_tests_properties(${test} PROPERTIES DISABLED ON)
endforeach()
