# SPDX-License-Identifier: MIT
# CPack runs this before it installs: it builds what the package holds,
# the two programs, side by side, and none of the test programs. Install
# itself builds nothing (CMAKE_SKIP_INSTALL_ALL_DEPENDENCY).
set(jobs "$ENV{CMAKE_BUILD_PARALLEL_LEVEL}")
if(NOT jobs MATCHES "^[1-9][0-9]*$")
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
endif()
execute_process(COMMAND "/usr/bin/cmake" --build "/work/main/.h/bb"
                        --target arcunpack arcpack --parallel ${jobs}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the package's programs did not build")
endif()
