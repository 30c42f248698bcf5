file(REMOVE_RECURSE
  "CMakeFiles/archive.dir/src/archive/entry_rule.cc.o"
  "CMakeFiles/archive.dir/src/archive/entry_rule.cc.o.d"
  "CMakeFiles/archive.dir/src/archive/entry_table.cc.o"
  "CMakeFiles/archive.dir/src/archive/entry_table.cc.o.d"
  "CMakeFiles/archive.dir/src/archive/field_decoding.cc.o"
  "CMakeFiles/archive.dir/src/archive/field_decoding.cc.o.d"
  "CMakeFiles/archive.dir/src/archive/index_encoder.cc.o"
  "CMakeFiles/archive.dir/src/archive/index_encoder.cc.o.d"
  "CMakeFiles/archive.dir/src/archive/index_reader.cc.o"
  "CMakeFiles/archive.dir/src/archive/index_reader.cc.o.d"
  "CMakeFiles/archive.dir/src/archive/index_report.cc.o"
  "CMakeFiles/archive.dir/src/archive/index_report.cc.o.d"
  "CMakeFiles/archive.dir/src/archive/index_walk.cc.o"
  "CMakeFiles/archive.dir/src/archive/index_walk.cc.o.d"
  "CMakeFiles/archive.dir/src/archive/shown_name.cc.o"
  "CMakeFiles/archive.dir/src/archive/shown_name.cc.o.d"
  "CMakeFiles/archive.dir/src/archive/stored_name.cc.o"
  "CMakeFiles/archive.dir/src/archive/stored_name.cc.o.d"
  "libarchive.a"
  "libarchive.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/archive.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
