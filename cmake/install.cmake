# The installation on Linux, of which the Debian package (debian/) is made.
# Each program's executable (in libexec/student-console-programs/) and
# manual pages are installed with the program (add_program); here the
# launcher, in bin/ under its own name and under each program's, its
# manual pages and bash completion, and the checks of the whole
# installation.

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

if(BUILD_TESTING)
  # The check keeps what the installed programs write in cmake's memory, so
  # a program that loops writing would fill the machine's: cmake may take 1
  # GiB of data and fails there within seconds. Not under the sanitizers,
  # whose programs, which inherit the limit, take terabytes of address space
  # as data for their shadow.
  set(memory_cap "")
  find_program(PRLIMIT prlimit)
  if(PRLIMIT AND NOT SANITIZE)
    set(memory_cap ${PRLIMIT} --data=1073741824 --)
  endif()
  add_test(NAME install_into_a_temporary_prefix
    COMMAND ${memory_cap} ${CMAKE_COMMAND} -D BUILD_DIR=${CMAKE_BINARY_DIR} -D PREFIX=${CMAKE_BINARY_DIR}/install-test
            -D "PROGRAMS=${PROGRAMS}" -D PROGRAMS_DIR=${PROGRAMS_INSTALL_DIR} -D PACKAGE=${PACKAGE_NAME}
            -D VERSION=${PROJECT_VERSION}
            -P ${CMAKE_CURRENT_LIST_DIR}/check_install.cmake)
  set_tests_properties(install_into_a_temporary_prefix PROPERTIES TIMEOUT 120)
  add_test(NAME cp852term_bash_completion
    COMMAND bash ${PROJECT_SOURCE_DIR}/cp852term/completion_test.sh ${CMAKE_BINARY_DIR}/cp852term/completion.bash
            $<TARGET_FILE:cp852term> ${PROGRAMS})
  set_tests_properties(cp852term_bash_completion PROPERTIES TIMEOUT 60)
  add_test(NAME manual_pages_name_the_version
    COMMAND ${CMAKE_COMMAND} -D VERSION=${PROJECT_VERSION} -D PACKAGE=${PACKAGE_NAME}
            -D "PAGES=${PROGRAMS};cp852term" -D MAN_DIR=${PROJECT_SOURCE_DIR}/man
            -P ${CMAKE_CURRENT_LIST_DIR}/check_manual_pages.cmake)
  set(dated_pages "")
  foreach(name IN LISTS PROGRAMS ITEMS cp852term)
    list(APPEND dated_pages man/${name}.1 man/hu/${name}.1)
  endforeach()
  add_test(NAME manual_pages_are_dated_by_their_last_change
    COMMAND ${CMAKE_COMMAND} -D SOURCE_DIR=${PROJECT_SOURCE_DIR} -D "PAGES=${dated_pages}"
            -P ${CMAKE_CURRENT_LIST_DIR}/check_manual_page_dates.cmake)
  # One set of words through the pages, Linux's and Windows' forms, and the
  # web page's help; and the check itself refusing a page that breaks it
  # while passing over the programs' own texts (tests/manual_terms/).
  find_program(GROFF groff)
  add_test(NAME manual_pages_keep_one_set_of_words
    COMMAND ${CMAKE_COMMAND} -D GROFF=${GROFF} -D MAN_DIR=${PROJECT_SOURCE_DIR}/man
            -D "PAGES=${PROGRAMS};cp852term" -D "PROGRAMS=${PROGRAMS}"
            -D WEB_PAGE=${PROJECT_SOURCE_DIR}/web/page/index.html
            -P ${CMAKE_CURRENT_LIST_DIR}/check_manual_terms.cmake)
  set(sample ${PROJECT_SOURCE_DIR}/tests/manual_terms)
  add_test(NAME manual_terms_check_refuses_a_given_up_word
    COMMAND ${CMAKE_COMMAND} -D GROFF=${GROFF} -D MAN_DIR=${sample}/man -D PAGES=sample -D PROGRAMS=sample
            -D WEB_PAGE=${sample}/index.html -P ${CMAKE_CURRENT_LIST_DIR}/check_manual_terms.cmake)
  # Each word in the form it is given up in, the rule for the + sign missing
  # in both forms of the Hungarian page, nothing of the English page (whose
  # only such word is in the program's text) and nothing outside the help.
  set_tests_properties(manual_terms_check_refuses_a_given_up_word PROPERTIES
    PASS_REGULAR_EXPRESSION
      "hu/sample.1 \\(Linux\\): \"gomb\".*hu/sample.1 \\(Linux\\): \"mappa\".*hu/sample.1 \\(Linux\\) does not state the rule for the \\+ sign.*hu/sample.1 \\(Windows\\): \"könyvtár\".*hu/sample.1 \\(Windows\\) does not state.*the web page's help: \"jegyzőkönyv\""
    FAIL_REGULAR_EXPRESSION "man/sample.1;help: \"gomb\"")
  # The Debian package's changelog: its newest entry is the project's version.
  add_test(NAME debian_changelog_names_the_version
    COMMAND ${CMAKE_COMMAND} -D VERSION=${PROJECT_VERSION} -D PACKAGE=${PACKAGE_NAME}
            -D CHANGELOG=${PROJECT_SOURCE_DIR}/debian/changelog
            -P ${CMAKE_CURRENT_LIST_DIR}/check_changelog.cmake)
  add_test(NAME debian_changelog_check_refuses_another_version
    COMMAND ${CMAKE_COMMAND} -D VERSION=${PROJECT_VERSION}.1 -D PACKAGE=${PACKAGE_NAME}
            -D CHANGELOG=${PROJECT_SOURCE_DIR}/debian/changelog
            -P ${CMAKE_CURRENT_LIST_DIR}/check_changelog.cmake)
  # (cmake wraps the message's lines)
  set_tests_properties(debian_changelog_check_refuses_another_version PROPERTIES
    PASS_REGULAR_EXPRESSION "not[ \n]+for[ \n]+version[ \n]+${PROJECT_VERSION}\\.1[ \n]+of")
endif()
