# Tests of the web build that cannot pass under node, or not yet, each with
# why. Read by ctest (included into the web folder's test file, after the
# tests of every folder are known): each named test is marked, none dropped.

# What they test is Linux itself, which node has not:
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
)

# The extended real of the web build is still the C library's long double
# (binary128, rounded once), not the frame's software x87 real: these
# differ from the Linux build until the programs use it. They are run and
# expected to fail; once the software real is wired in, each fails as a
# test until its line here is taken out.
set(web_tests_awaiting_the_software_real
  # the real format against the C library's own expansion of a long double
  Format.RealAgreesWithTheLibraryExpansionOverManyValues
  # remdiv's quotient rounded to 64 bits and then to a double
  Divide.RoundsLikeTheEightyBitArithmetic
  # the square root's tie for n = k(k+1), k >= 2^31
  Bound.NearestIntegerToTheRootTiesToEven
)

foreach(test IN LISTS web_tests_needing_linux)
  set_tests_properties(${test} PROPERTIES DISABLED ON)
endforeach()
foreach(test IN LISTS web_tests_awaiting_the_software_real)
  set_tests_properties(${test} PROPERTIES WILL_FAIL ON LABELS awaits-software-real)
endforeach()
