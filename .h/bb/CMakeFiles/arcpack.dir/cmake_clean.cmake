file(REMOVE_RECURSE
  "CMakeFiles/arcpack.dir/src/arcpack/main.cc.o"
  "CMakeFiles/arcpack.dir/src/arcpack/main.cc.o.d"
  "arcpack"
  "arcpack.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/arcpack.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
