# The installation on Linux, of which the Debian package (debian/) is made.
# Each program's executable (in libexec/student-console-programs/) and
# manual pages are installed with the program (add_program); here the
# launcher, in bin/ under its own name and under each program's, its
# manual pages and bash completion. The checks of the whole installation
# are tests/checks/.

# The launcher in bin/, and bin/sqmult ... bin/trialdiv links to it: called
# by a program's name, it runs that program from PROGRAMS_INSTALL_DIR,
# converted for the terminal where that is needed, so that a student types
# the program's name.
install(TARGETS cp852term RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program IN LISTS PROGRAMS)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
    if(IS_ABSOLUTE \"${CMAKE_INSTALL_BINDIR}\")
      set(link \"\$ENV{DESTDIR}${CMAKE_INSTALL_BINDIR}/${program}\")
    endif()
    message(STATUS \"Installing: \${link} -> cp852term\")
    file(CREATE_LINK cp852term \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")")
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/man/cp852term.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/man/hu/cp852term.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/hu/man1)
# Bash completion of the launcher, where bash-completion looks for it.
install(FILES ${CMAKE_BINARY_DIR}/cp852term/completion.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME cp852term)
