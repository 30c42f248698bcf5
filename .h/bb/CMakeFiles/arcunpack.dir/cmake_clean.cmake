file(REMOVE_RECURSE
  "CMakeFiles/arcunpack.dir/src/arcunpack/main.cc.o"
  "CMakeFiles/arcunpack.dir/src/arcunpack/main.cc.o.d"
  "arcunpack"
  "arcunpack.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/arcunpack.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
