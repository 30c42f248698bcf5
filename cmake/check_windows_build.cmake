# Cross-builds the Windows programs from the source tree into BINARY_DIR, so
# the Win32 back end cannot rot unseen. Skipped where mingw-w64 is missing.
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -P check_windows_build.cmake
find_program(MINGW_CXX i686-w64-mingw32-g++-win32)
if(NOT MINGW_CXX)
  message("SKIPPED: i686-w64-mingw32-g++-win32 is not installed")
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
# The programs alone: their tests need Wine and run from .ci/windows.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR}
                        --target arcunpack arcpack
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the Windows build failed")
endif()
foreach(program arcunpack.exe arcpack.exe)
  if(NOT EXISTS ${BINARY_DIR}/${program})
    message(FATAL_ERROR "the Windows build made no ${program}")
  endif()
endforeach()
