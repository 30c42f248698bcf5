# SPDX-License-Identifier: MIT
# A version resource in each Windows program, for Explorer's Properties:
# the project's name and version, the program's description, and the
# licence with LICENSE's own copyright line, so that the resource follows
# the file. A resource imports nothing, so the programs still load on XP.
enable_language(RC)

file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_name LIMIT_COUNT 1)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright_line
     REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT copyright_line)
  message(FATAL_ERROR "LICENSE holds no Copyright line")
endif()
# In the .rc's strings a quotation mark is doubled and a backslash starts
# an escape.
set(RC_COPYRIGHT "${copyright_line}; ${license_name}")
string(REPLACE "\\" "\\\\" RC_COPYRIGHT "${RC_COPYRIGHT}")
string(REPLACE "\"" "\"\"" RC_COPYRIGHT "${RC_COPYRIGHT}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE)

set(arcunpack_description "arcunpack: unpacks a game data archive")
set(arcpack_description
    "arcpack: packs, lists, checks and unpacks game data archives")
foreach(RC_PROGRAM arcunpack arcpack)
  set(RC_DESCRIPTION "${${RC_PROGRAM}_description}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/version.rc.in
                 ${PROJECT_BINARY_DIR}/${RC_PROGRAM}_version.rc @ONLY)
  target_sources(${RC_PROGRAM} PRIVATE
                 ${PROJECT_BINARY_DIR}/${RC_PROGRAM}_version.rc)
endforeach()
