# SPDX-License-Identifier: MIT
# The Windows unit tests: the same cross build in the posix thread model,
# since GoogleTest needs std::mutex, which the win32 model's runtime lacks.
#   cmake -S . -B build-win32-tests \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686-tests.cmake
set(ARCUNPACK_MINGW_THREADS posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-i686.cmake)

# Wine's own crash at process exit is told apart from a failed test there.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-test.sh)
