# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the files staged for the Debian
# package, after the installation into the staging folder: the manual pages
# compressed, and the package's copyright and changelog in its documentation
# folder, as Debian's packages have them. `cmake --install` is left as it is.
set(staged ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY ${staged}/bin)
  message(FATAL_ERROR "no staged installation in ${staged}")
endif()

# The changelog's newest entry is the version being packaged.
file(STRINGS ${CPACK_PACKAGE_EXTRA_FILES_DIR}/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^${CPACK_PACKAGE_NAME} \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "cmake/package/changelog: its newest entry (${newest}) is not for version "
                      "${CPACK_PACKAGE_VERSION}: add an entry for it")
endif()

# gzip -9n: the best compression, and no name or time stamp in the header,
# so that the same sources make the same package.
function(compress file)
  execute_process(COMMAND ${CPACK_GZIP} -9nf ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file}: ${failed}")
  endif()
endfunction()

file(GLOB pages ${staged}/share/man/man*/*.[1-9])
foreach(page IN LISTS pages)
  compress(${page})
endforeach()

set(doc ${staged}/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${doc})
file(COPY_FILE ${CPACK_PACKAGE_EXTRA_FILES_DIR}/copyright ${doc}/copyright)
file(COPY_FILE ${CPACK_PACKAGE_EXTRA_FILES_DIR}/changelog ${doc}/changelog)
compress(${doc}/changelog)
file(CHMOD ${doc} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD ${doc}/copyright ${doc}/changelog.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# A static-pie executable names no shared library, which lintian takes for a
# shared library that lacks its prerequisites: the package says why they
# have none.
if(CPACK_STATIC_PIE_PROGRAMS)
  set(overrides ${staged}/share/lintian/overrides)
  file(MAKE_DIRECTORY ${overrides})
  string(CONCAT text "# The programs are static-pie executables: position-independent, with the\n"
                     "# C and C++ runtimes inside, so they need no shared library.\n")
  foreach(program IN LISTS CPACK_STATIC_PIE_PROGRAMS)
    string(APPEND text "${CPACK_PACKAGE_NAME}: shared-library-lacks-prerequisites [usr/bin/${program}]\n")
  endforeach()
  file(WRITE ${overrides}/${CPACK_PACKAGE_NAME} "${text}")
  file(CHMOD ${staged}/share/lintian ${overrides} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  file(CHMOD ${overrides}/${CPACK_PACKAGE_NAME} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
