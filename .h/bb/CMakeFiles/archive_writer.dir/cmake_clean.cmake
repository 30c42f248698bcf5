file(REMOVE_RECURSE
  "CMakeFiles/archive_writer.dir/tools/archive_writer.cc.o"
  "CMakeFiles/archive_writer.dir/tools/archive_writer.cc.o.d"
  "libarchive_writer.a"
  "libarchive_writer.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/archive_writer.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
