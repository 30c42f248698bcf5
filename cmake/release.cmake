# SPDX-License-Identifier: MIT
# What `cmake --install` puts where, and the packages CPack makes of it:
# a Debian package from the native build, a ZIP from the cross build.

# Directories the install makes are 0755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE
    OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Copies SOURCE to TARGET with CR LF line ends, byte for byte otherwise:
# Notepad on XP shows a file with bare line feeds as one line.
function(write_with_crlf source target)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${target} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

if(WIN32)
  # Everything at the top of the ZIP, beside each other; the texts in CR LF.
  install(TARGETS arcunpack arcpack RUNTIME DESTINATION .)
  # README.txt: the steps on Windows with sample.arc first, then README.md
  # as it is, which starts with building on Linux.
  configure_file(packaging/README.txt.in README-windows.txt @ONLY)
  file(READ ${PROJECT_BINARY_DIR}/README-windows.txt windows_steps)
  file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
  file(WRITE ${PROJECT_BINARY_DIR}/README-whole.txt "${windows_steps}${readme}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/README.md)
  write_with_crlf(${PROJECT_BINARY_DIR}/README-whole.txt
                  ${PROJECT_BINARY_DIR}/README.txt)
  write_with_crlf(${PROJECT_SOURCE_DIR}/LICENSE
                  ${PROJECT_BINARY_DIR}/LICENSE.txt)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt
                ${PROJECT_BINARY_DIR}/LICENSE.txt
                ${PROJECT_SOURCE_DIR}/examples/sample.arc DESTINATION .)
else()
  install(TARGETS arcunpack arcpack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES README.md AUTHORS LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The pages' date is the source's, the time the packed files get
  # (package_epoch.cmake); never the day of the build, so that two builds
  # make the same package.
  set(CPACK_ARCUNPACK_SOURCE_DIR ${PROJECT_SOURCE_DIR})
  include(${PROJECT_SOURCE_DIR}/cmake/package_epoch.cmake)
  # A new commit dates the pages anew.
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR}
                            rev-parse --absolute-git-dir
                    OUTPUT_VARIABLE git_dir ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(git_dir AND EXISTS "${git_dir}/logs/HEAD")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                   "${git_dir}/logs/HEAD")
    endif()
  endif()
  # string(TIMESTAMP) gives SOURCE_DATE_EPOCH's time when it is set.
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP MAN_DATE "%Y-%m-%d" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
  foreach(page arcunpack.1 arcpack.1)
    configure_file(man/${page}.in man/${page} @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  # The Debian package's copyright file: the licence of LICENSE in the
  # machine-readable form, its text indented, blank lines as " .".
  file(READ LICENSE license)
  string(FIND "${license}" "Permission is hereby granted" start)
  string(SUBSTRING "${license}" ${start} -1 license_body)
  string(STRIP "${license_body}" license_body)
  string(REPLACE "\n\n" "\n.\n" license_body "${license_body}")
  string(REPLACE "\n" "\n " LICENSE_BODY " ${license_body}")
  set(ARCUNPACK_MAINTAINER "arcunpack maintainers <maintainers@arcunpack.invalid>"
      CACHE STRING "The Debian package's Maintainer field")
  set(ARCUNPACK_SOURCE "https://arcunpack.invalid/arcunpack/arcpack"
      CACHE STRING "Where the copyright file says the source is to be had")
  configure_file(packaging/copyright.in packaging/copyright @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
  install(FILES packaging/bash-completion/arcpack
                packaging/bash-completion/arcunpack
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endif()

set(CPACK_PACKAGE_NAME arcunpack)
set(CPACK_PACKAGE_VENDOR "arcunpack")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "unpack and repack game data archives (arcunpack, arcpack)")
set(CPACK_PACKAGE_DESCRIPTION
    "Two tools for the data archives of a family of games: one file holding\n\
an index of byte ranges and stored names, then the entries' bytes.\n\
.\n\
arcunpack asks three questions (the archive, the directory to save under,\n\
the entry to start from) and copies every entry into a file of its own,\n\
making the directories that the stored names call for.\n\
.\n\
arcpack works from the command line: it packs a directory tree into a new\n\
archive, repacks edited files like an original archive (--like), lists an\n\
archive's entries (--list), extracts all or chosen entries (--extract) and\n\
shows what differs between an archive and a directory (--diff).")

# cpack builds the programs the package holds and nothing else: the test
# programs took minutes, built one at a time, for every package.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(package_targets arcunpack arcpack)
list(JOIN package_targets " " package_targets)
configure_file(cmake/package_build.cmake.in package_build.cmake @ONLY)
set(CPACK_INSTALL_COMMANDS
    "${CMAKE_COMMAND} -P ${PROJECT_BINARY_DIR}/package_build.cmake")

# The staged tree is finished by package_tree.cmake: programs stripped of
# symbols and of the compiler's notes, one file time for everything.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_tree.cmake)
set(CPACK_ARCUNPACK_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_ARCUNPACK_BINARY_DIR ${PROJECT_BINARY_DIR})
set(CPACK_ARCUNPACK_STRIP ${CMAKE_STRIP})
set(CPACK_ARCUNPACK_PROGRAMS
    arcunpack${CMAKE_EXECUTABLE_SUFFIX} arcpack${CMAKE_EXECUTABLE_SUFFIX})
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME arcunpack-${PROJECT_VERSION}-win32)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_zip.cmake)
else()
  set(CPACK_GENERATOR DEB)
  # The Debian revision; packaging/changelog's first entry must name it.
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ARCUNPACK_MAINTAINER}")
  set(CPACK_ARCUNPACK_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_deb.cmake)
endif()
include(CPack)
