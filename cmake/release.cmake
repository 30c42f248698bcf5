# What `cmake --install` puts where, and the packages CPack makes of it:
# a Debian package from the native build, a ZIP from the cross build.

if(WIN32)
  # Everything at the top of the ZIP, beside each other.
  set(program_dir .)
  set(doc_dir .)
else()
  set(program_dir ${CMAKE_INSTALL_BINDIR})
  set(doc_dir ${CMAKE_INSTALL_DOCDIR})
endif()
install(TARGETS arcunpack arcpack RUNTIME DESTINATION ${program_dir})
install(FILES README.md DESTINATION ${doc_dir})

if(WIN32)
  # CR LF, so that Notepad shows it as lines.
  configure_file(packaging/WINDOWS.txt.in WINDOWS.txt @ONLY
                 NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/WINDOWS.txt DESTINATION ${doc_dir})
else()
  foreach(page arcunpack.1 arcpack.1)
    configure_file(man/${page}.in man/${page} @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  install(FILES packaging/bash-completion/arcpack
                packaging/bash-completion/arcunpack
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endif()

set(CPACK_PACKAGE_NAME arcunpack)
set(CPACK_PACKAGE_VENDOR "arcunpack")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "unpack and repack game data archives (arcunpack, arcpack)")
set(CPACK_PACKAGE_DESCRIPTION
    "arcunpack copies every entry of a game data archive into a file of its own,\n\
making the directories its stored names call for; arcpack packs, repacks and\n\
lists archives of the same format.")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME arcunpack-${PROJECT_VERSION}-win32)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(ARCUNPACK_MAINTAINER "arcunpack maintainers <maintainers@arcunpack.invalid>"
      CACHE STRING "The Debian package's Maintainer field")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ARCUNPACK_MAINTAINER}")
  # Debian keeps manual pages compressed.
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/compress_man_pages.cmake)
endif()
include(CPack)
