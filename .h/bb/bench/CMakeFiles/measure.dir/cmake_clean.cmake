file(REMOVE_RECURSE
  "CMakeFiles/measure.dir/measure.cc.o"
  "CMakeFiles/measure.dir/measure.cc.o.d"
  "measure"
  "measure.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/measure.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
