# SPDX-License-Identifier: MIT
# Sets `epoch` to the time every packed file gets: SOURCE_DATE_EPOCH, or
# the last commit's, or where there is neither, CMakeLists.txt's.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
  find_program(GIT git)
  if(GIT)
    execute_process(COMMAND ${GIT} -C ${CPACK_ARCUNPACK_SOURCE_DIR}
                            log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  file(TIMESTAMP ${CPACK_ARCUNPACK_SOURCE_DIR}/CMakeLists.txt epoch "%s" UTC)
endif()
