# The installation and the Debian package. Each program's executable and
# manual page are installed with the program (add_program); here the
# launcher's, its bash completion, the check of the whole installation and
# the package (its name and version are set in the top-level
# CMakeLists.txt).

# The launcher in bin/, beside the programs, where it finds them.
install(TARGETS cp852term RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/cp852term.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Bash completion of the launcher, where bash-completion looks for it.
install(FILES ${CMAKE_BINARY_DIR}/cp852term/completion.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME cp852term)

if(BUILD_TESTING)
  add_test(NAME install_into_a_temporary_prefix
    COMMAND ${CMAKE_COMMAND} -D BUILD_DIR=${CMAKE_BINARY_DIR} -D PREFIX=${CMAKE_BINARY_DIR}/install-test
            -D "PROGRAMS=${PROGRAMS}" -P ${CMAKE_CURRENT_LIST_DIR}/check_install.cmake)
  set_tests_properties(install_into_a_temporary_prefix PROPERTIES TIMEOUT 120)
  add_test(NAME cp852term_bash_completion
    COMMAND bash ${PROJECT_SOURCE_DIR}/cp852term/completion_test.sh ${CMAKE_BINARY_DIR}/cp852term/completion.bash
            $<TARGET_FILE:cp852term> ${PROGRAMS})
  add_test(NAME manual_pages_name_the_version
    COMMAND ${CMAKE_COMMAND} -D VERSION=${PROJECT_VERSION} -D PACKAGE=${CPACK_PACKAGE_NAME}
            -D "PAGES=${PROGRAMS};cp852term" -D MAN_DIR=${PROJECT_SOURCE_DIR}/man
            -P ${CMAKE_CURRENT_LIST_DIR}/check_manual_pages.cmake)
endif()

# cpack -G DEB in the build folder makes the Debian package of the same.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "a program szerzője <szerzo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "number-theory and polynomial console programs for students")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Five small interactive console programs that show every step of their\n"
  "algorithm, in Hungarian: sqmult (u^k mod m by repeated squaring), gcdeq\n"
  "(Euclidean algorithm and the equation Ax+By=C), crtmul (Chinese remainder\n"
  "theorem and big products through residues), trialdiv (prime factorization\n"
  "by trial division) and remdiv (long division of real polynomials).\n"
  "cp852term runs them on a terminal of any character set.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package's own files: compressed manual pages, copyright and changelog.
find_program(CPACK_GZIP gzip REQUIRED)
set(CPACK_PACKAGE_EXTRA_FILES_DIR ${CMAKE_CURRENT_LIST_DIR}/package)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_files.cmake)
# Static-pie programs, for the package's lintian overrides.
if(program_linking STREQUAL "static-pie")
  set(CPACK_STATIC_PIE_PROGRAMS ${PROGRAMS})
endif()
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
