file(REMOVE_RECURSE
  "CMakeFiles/arcunpack_run.dir/src/arcunpack/copy_range.cc.o"
  "CMakeFiles/arcunpack_run.dir/src/arcunpack/copy_range.cc.o.d"
  "CMakeFiles/arcunpack_run.dir/src/arcunpack/dialogue.cc.o"
  "CMakeFiles/arcunpack_run.dir/src/arcunpack/dialogue.cc.o.d"
  "CMakeFiles/arcunpack_run.dir/src/arcunpack/directory_tree.cc.o"
  "CMakeFiles/arcunpack_run.dir/src/arcunpack/directory_tree.cc.o.d"
  "CMakeFiles/arcunpack_run.dir/src/arcunpack/extract_run.cc.o"
  "CMakeFiles/arcunpack_run.dir/src/arcunpack/extract_run.cc.o.d"
  "libarcunpack_run.a"
  "libarcunpack_run.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/arcunpack_run.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
