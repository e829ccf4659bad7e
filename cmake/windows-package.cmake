# The zip and the installer for Windows users, made by `cpack` in the
# Windows build folder (tools/test-windows makes and checks both): the
# programs, each one .exe that needs no DLL beside it (installed with the
# program, add_program), their manual pages as plain text in English
# (NAME.txt) and in Hungarian (NAME-hu.txt), a README in Hungarian and
# English on how to start them, the programs' licence (LICENSE.txt) and the
# licences of the mingw-w64 and GCC runtimes that every .exe holds
# (LICENSE-mingw-w64.txt). The installer (cmake/windows-msi.cmake) puts the
# same files into the user's own programs folder and the Start menu. Included
# by the top-level CMakeLists.txt, which sets the package's name and version,
# in place of cmake/install.cmake.

# The texts, made at build time on the build machine.
find_program(GROFF groff REQUIRED)
set(texts_dir ${CMAKE_BINARY_DIR}/texts)
set(texts)
foreach(page IN LISTS PROGRAMS)
  foreach(language IN ITEMS "" hu)
    if(language)
      set(source ${PROJECT_SOURCE_DIR}/man/${language}/${page}.1)
      set(text ${texts_dir}/${page}-${language}.txt)
    else()
      set(source ${PROJECT_SOURCE_DIR}/man/${page}.1)
      set(text ${texts_dir}/${page}.txt)
    endif()
    add_custom_command(OUTPUT ${text}
      COMMAND ${CMAKE_COMMAND} -D GROFF=${GROFF} -D INPUT=${source} -D OUTPUT=${text}
              -P ${CMAKE_CURRENT_LIST_DIR}/windows-text.cmake
      DEPENDS ${source} ${CMAKE_CURRENT_LIST_DIR}/windows-text.cmake
      COMMENT "Manual page ${page}(1) ${language} as plain text" VERBATIM)
    list(APPEND texts ${text})
  endforeach()
endforeach()

# The licences: the programs' own, and those of the runtimes built into
# every .exe, from the copyright files of Debian's packages that the cross
# compiler links them from (the mingw-w64 runtime and winpthreads; libgcc
# and libstdc++).
set(runtime_copyrights /usr/share/doc/mingw-w64-x86-64-dev/copyright
                       /usr/share/doc/g++-mingw-w64-x86-64-posix/copyright)
foreach(copyright IN LISTS runtime_copyrights)
  if(NOT EXISTS ${copyright})
    message(FATAL_ERROR "${copyright} is missing: the zip carries the runtime's licence from it "
                        "(apt-get install g++-mingw-w64-x86-64-posix)")
  endif()
endforeach()
add_custom_command(OUTPUT ${texts_dir}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -D INPUT=${PROJECT_SOURCE_DIR}/LICENSE -D OUTPUT=${texts_dir}/LICENSE.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/windows-text.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_LIST_DIR}/windows-text.cmake
  VERBATIM)
set(runtime_licence ${CMAKE_CURRENT_LIST_DIR}/windows/LICENSE-mingw-w64.txt ${runtime_copyrights})
add_custom_command(OUTPUT ${texts_dir}/LICENSE-mingw-w64.txt
  COMMAND ${CMAKE_COMMAND} "-DINPUT=${runtime_licence}" -D OUTPUT=${texts_dir}/LICENSE-mingw-w64.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/windows-text.cmake
  DEPENDS ${runtime_licence} ${CMAKE_CURRENT_LIST_DIR}/windows-text.cmake
  VERBATIM)
list(APPEND texts ${texts_dir}/LICENSE.txt ${texts_dir}/LICENSE-mingw-w64.txt)
add_custom_command(OUTPUT ${texts_dir}/README.txt
  COMMAND ${CMAKE_COMMAND} -D INPUT=${CMAKE_CURRENT_LIST_DIR}/windows/README.txt
          -D OUTPUT=${texts_dir}/README.txt -P ${CMAKE_CURRENT_LIST_DIR}/windows-text.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/windows/README.txt ${CMAKE_CURRENT_LIST_DIR}/windows-text.cmake
  VERBATIM)
list(APPEND texts ${texts_dir}/README.txt)
add_custom_target(windows_texts ALL DEPENDS ${texts})
install(FILES ${texts} DESTINATION .)

# cpack stages the installation, and cmake/windows-packages.cmake strips the
# programs and makes the zip and the installer of it, each reproducible
# (CPack's own zip keeps the owner and the order the files happen to have on
# disk, and its strip writes the time it ran into each .exe). cpack writes a
# .json beside them that lists what it staged.
find_program(WINDOWS_ZIP zip)
find_program(WIXL wixl)
find_program(MSIINFO msiinfo)
find_program(MSIBUILD msibuild)
set(CPACK_PACKAGE_NAME ${PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR External)
set(CPACK_EXTERNAL_REQUESTED_VERSIONS 1.0)
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/windows-packages.cmake)
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_WINDOWS_PROGRAMS ${PROGRAMS})
set(CPACK_WINDOWS_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_WINDOWS_STRIP ${CMAKE_STRIP})
set(CPACK_WINDOWS_ZIP ${WINDOWS_ZIP})
set(CPACK_WINDOWS_WIXL ${WIXL})
set(CPACK_WINDOWS_MSIINFO ${MSIINFO})
set(CPACK_WINDOWS_MSIBUILD ${MSIBUILD})
include(CPack)

if(BUILD_TESTING)
  # What the zip and the installer hold, and that no program needs a DLL of
  # its own.
  find_program(MSIEXTRACT msiextract)
  add_test(NAME windows_zip_and_installer_hold_what_a_user_needs
    COMMAND ${CMAKE_COMMAND} -D BUILD_DIR=${CMAKE_BINARY_DIR} -D "PROGRAMS=${PROGRAMS}"
            -D PACKAGE=${CPACK_PACKAGE_NAME} -D VERSION=${CPACK_PACKAGE_VERSION}
            -D OBJDUMP=${CMAKE_OBJDUMP} -D CPACK=${CMAKE_CPACK_COMMAND}
            -D MSIINFO=${MSIINFO} -D MSIEXTRACT=${MSIEXTRACT}
            -P ${PROJECT_SOURCE_DIR}/tests/checks/windows_packages.cmake)
  set_tests_properties(windows_zip_and_installer_hold_what_a_user_needs PROPERTIES TIMEOUT 120)
endif()
