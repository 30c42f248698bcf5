file(REMOVE_RECURSE
  "CMakeFiles/platform_tree.dir/src/platform/output_stdio.cc.o"
  "CMakeFiles/platform_tree.dir/src/platform/output_stdio.cc.o.d"
  "CMakeFiles/platform_tree.dir/src/platform/posix/tree.cc.o"
  "CMakeFiles/platform_tree.dir/src/platform/posix/tree.cc.o.d"
  "CMakeFiles/platform_tree.dir/src/platform/posix/workers.cc.o"
  "CMakeFiles/platform_tree.dir/src/platform/posix/workers.cc.o.d"
  "libplatform_tree.a"
  "libplatform_tree.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/platform_tree.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
