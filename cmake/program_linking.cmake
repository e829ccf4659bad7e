# How the programs are linked (not the launcher, which stays a plain
# dynamic executable: its iconv loads the C library's conversion modules).
# A run of a program is short, so its start counts: tools/bench start
# measures it, and bench/README.md has the figures.
# - shared: as any program is, every library shared, so that a security
#   update of libc6 or libstdc++6 reaches the programs. The default, which
#   the release preset and the Debian package keep.
# - static-runtime: the C++ runtime (libstdc++, libgcc) inside the
#   executable, the C library shared; libm is loaded only by the programs
#   that need it, as the C library has the two functions of it that the
#   others use (frexpl, ldexpl): libc is named before the libm that g++
#   adds, and libraries are linked as needed.
# - static-pie: the C library inside too, so that nothing is loaded or
#   looked up at start, with the addresses still randomised. The programs
#   use nothing of the C library that loads modules at run time (no NSS,
#   iconv or locales). About half the shared programs' start; a C library
#   update reaches them only when they are built again.
# The sanitizers and the fuzzers bring runtimes of their own and link shared.
# On Windows every executable is static as the toolchain links it
# (cmake/mingw-w64.cmake), needing no DLL but Windows' own; there is no
# choice to make.
add_library(program_runtime INTERFACE)
if(WIN32)
  if(PROGRAM_LINKING)
    message(FATAL_ERROR "PROGRAM_LINKING is for Linux: the Windows build's programs are static, "
                        "as cmake/mingw-w64.cmake links them")
  endif()
  return()
endif()
set(PROGRAM_LINKING shared CACHE STRING "How the programs are linked: shared, static-runtime or static-pie")
set_property(CACHE PROGRAM_LINKING PROPERTY STRINGS shared static-runtime static-pie)
set(program_linking ${PROGRAM_LINKING})
if(SANITIZE OR FUZZ)
  set(program_linking shared)
endif()
if(program_linking STREQUAL "static-runtime")
  target_link_options(program_runtime INTERFACE -static-libstdc++ -static-libgcc LINKER:--as-needed)
  target_link_libraries(program_runtime INTERFACE -Wl,-lc)
elseif(program_linking STREQUAL "static-pie")
  # Every object that goes into a program is position-independent.
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  target_link_options(program_runtime INTERFACE -static-pie)
elseif(NOT program_linking STREQUAL "shared")
  message(FATAL_ERROR "PROGRAM_LINKING is shared, static-runtime or static-pie, not ${PROGRAM_LINKING}")
endif()
