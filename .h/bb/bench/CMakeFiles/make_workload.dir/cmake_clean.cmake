file(REMOVE_RECURSE
  "CMakeFiles/make_workload.dir/make_workload.cc.o"
  "CMakeFiles/make_workload.dir/make_workload.cc.o.d"
  "make_workload"
  "make_workload.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/make_workload.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
