file(REMOVE_RECURSE
  "CMakeFiles/arcpack_modes.dir/src/arcpack/diff_mode.cc.o"
  "CMakeFiles/arcpack_modes.dir/src/arcpack/diff_mode.cc.o.d"
  "CMakeFiles/arcpack_modes.dir/src/arcpack/extract_mode.cc.o"
  "CMakeFiles/arcpack_modes.dir/src/arcpack/extract_mode.cc.o.d"
  "CMakeFiles/arcpack_modes.dir/src/arcpack/list_mode.cc.o"
  "CMakeFiles/arcpack_modes.dir/src/arcpack/list_mode.cc.o.d"
  "libarcpack_modes.a"
  "libarcpack_modes.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/arcpack_modes.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
