file(REMOVE_RECURSE
  "CMakeFiles/platform_system.dir/src/platform/posix/console.cc.o"
  "CMakeFiles/platform_system.dir/src/platform/posix/console.cc.o.d"
  "CMakeFiles/platform_system.dir/src/platform/posix/system.cc.o"
  "CMakeFiles/platform_system.dir/src/platform/posix/system.cc.o.d"
  "libplatform_system.a"
  "libplatform_system.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/platform_system.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
