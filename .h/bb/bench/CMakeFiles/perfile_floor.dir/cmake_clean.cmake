file(REMOVE_RECURSE
  "CMakeFiles/perfile_floor.dir/perfile_floor.cc.o"
  "CMakeFiles/perfile_floor.dir/perfile_floor.cc.o.d"
  "perfile_floor"
  "perfile_floor.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/perfile_floor.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
