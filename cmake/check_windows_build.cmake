# Cross-builds the Windows program from the source tree into BINARY_DIR, so
# the Win32 back end cannot rot unseen. Skipped where mingw-w64 is missing.
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -P check_windows_build.cmake
find_program(MINGW_CXX i686-w64-mingw32-g++-posix)
if(NOT MINGW_CXX)
  message("SKIPPED: i686-w64-mingw32-g++-posix is not installed")
  return()
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR}
          -DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/mingw-w64-i686.cmake
          -DBUILD_TESTING=OFF
  RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring the Windows build failed")
endif()
# The program alone: its tests need Wine and run from .ci/windows.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --target arcunpack
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the Windows build failed")
endif()
if(NOT EXISTS ${BINARY_DIR}/arcunpack.exe)
  message(FATAL_ERROR "the Windows build made no arcunpack.exe")
endif()
