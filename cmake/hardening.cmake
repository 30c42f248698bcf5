# SPDX-License-Identifier: MIT
# What dpkg-buildflags gives a Debian package (PIE, stack protection,
# fortified libc calls, read-only relocations bound at start),
# each only where the compiler or linker takes it, and only in Release:
# _FORTIFY_SOURCE needs the optimizer, and a debug build is better without.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

check_pie_supported(OUTPUT_VARIABLE pie_output LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

set(release "$<CONFIG:Release>")
# The last two are Debian's defaults on amd64 since dpkg 1.22; the control
# flow protection exists on x86 only, and the check leaves it out elsewhere.
foreach(flag -fstack-protector-strong -fstack-clash-protection
             -fcf-protection)
  string(MAKE_C_IDENTIFIER "HAVE${flag}" have_flag)
  check_cxx_compiler_flag(${flag} ${have_flag})
  if(${have_flag})
    add_compile_options($<${release}:${flag}>)
  endif()
endforeach()
# A definition every compiler takes, and a C library without fortified
# calls ignores; undefined first, as a toolchain that defines it itself
# would warn of the second definition.
add_compile_options($<${release}:-U_FORTIFY_SOURCE>
                    $<${release}:-D_FORTIFY_SOURCE=2>)
foreach(flag relro now)
  check_linker_flag(CXX "LINKER:-z,${flag}" HAVE_LINK_Z_${flag})
  if(HAVE_LINK_Z_${flag})
    add_link_options($<${release}:LINKER:-z,${flag}>)
  endif()
endforeach()
# Nothing is linked that the programs do not call.
check_linker_flag(CXX "LINKER:--as-needed" HAVE_LINK_AS_NEEDED)
if(HAVE_LINK_AS_NEEDED)
  add_link_options(LINKER:--as-needed)
endif()
