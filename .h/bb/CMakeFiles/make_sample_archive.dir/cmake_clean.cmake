file(REMOVE_RECURSE
  "CMakeFiles/make_sample_archive.dir/tools/make_sample_archive.cc.o"
  "CMakeFiles/make_sample_archive.dir/tools/make_sample_archive.cc.o.d"
  "make_sample_archive"
  "make_sample_archive.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/make_sample_archive.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
