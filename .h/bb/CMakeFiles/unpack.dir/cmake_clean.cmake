file(REMOVE_RECURSE
  "CMakeFiles/unpack.dir/src/unpack/entry_writer.cc.o"
  "CMakeFiles/unpack.dir/src/unpack/entry_writer.cc.o.d"
  "CMakeFiles/unpack.dir/src/unpack/selected_entries.cc.o"
  "CMakeFiles/unpack.dir/src/unpack/selected_entries.cc.o.d"
  "CMakeFiles/unpack.dir/src/unpack/unpacked_entries.cc.o"
  "CMakeFiles/unpack.dir/src/unpack/unpacked_entries.cc.o.d"
  "CMakeFiles/unpack.dir/src/unpack/written_names.cc.o"
  "CMakeFiles/unpack.dir/src/unpack/written_names.cc.o.d"
  "libunpack.a"
  "libunpack.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/unpack.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
