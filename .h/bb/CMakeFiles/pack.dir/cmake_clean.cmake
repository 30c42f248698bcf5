file(REMOVE_RECURSE
  "CMakeFiles/pack.dir/src/pack/archive_output.cc.o"
  "CMakeFiles/pack.dir/src/pack/archive_output.cc.o.d"
  "CMakeFiles/pack.dir/src/pack/name_clash.cc.o"
  "CMakeFiles/pack.dir/src/pack/name_clash.cc.o.d"
  "CMakeFiles/pack.dir/src/pack/original_index.cc.o"
  "CMakeFiles/pack.dir/src/pack/original_index.cc.o.d"
  "CMakeFiles/pack.dir/src/pack/pack_run.cc.o"
  "CMakeFiles/pack.dir/src/pack/pack_run.cc.o.d"
  "CMakeFiles/pack.dir/src/pack/pack_table.cc.o"
  "CMakeFiles/pack.dir/src/pack/pack_table.cc.o.d"
  "CMakeFiles/pack.dir/src/pack/tree_walk.cc.o"
  "CMakeFiles/pack.dir/src/pack/tree_walk.cc.o.d"
  "libpack.a"
  "libpack.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/pack.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
