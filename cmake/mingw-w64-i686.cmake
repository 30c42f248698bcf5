# SPDX-License-Identifier: MIT
# Cross-builds the 32-bit Windows console programs with mingw-w64:
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ARCUNPACK_MINGW_PREFIX i686-w64-mingw32)
# The win32 thread model keeps libwinpthread, and with it imports that
# Windows XP lacks (GetTickCount64), out of the programs, which start no
# thread. mingw-w64-i686-tests.cmake picks the posix model instead.
if(NOT ARCUNPACK_MINGW_THREADS)
  set(ARCUNPACK_MINGW_THREADS win32)
endif()
set(CMAKE_C_COMPILER ${ARCUNPACK_MINGW_PREFIX}-gcc-${ARCUNPACK_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${ARCUNPACK_MINGW_PREFIX}-g++-${ARCUNPACK_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${ARCUNPACK_MINGW_PREFIX}-windres)
set(CMAKE_STRIP ${ARCUNPACK_MINGW_PREFIX}-strip CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${ARCUNPACK_MINGW_PREFIX}-objdump CACHE FILEPATH "")

# Headers and libraries from the mingw-w64 sysroot only; programs from the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ARCUNPACK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The test programs run under Wine (see .ci/windows for its prefix and code
# page).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
