file(REMOVE_RECURSE
  "CMakeFiles/platform_files.dir/src/platform/move_through_buffer.cc.o"
  "CMakeFiles/platform_files.dir/src/platform/move_through_buffer.cc.o.d"
  "CMakeFiles/platform_files.dir/src/platform/posix/cp932.cc.o"
  "CMakeFiles/platform_files.dir/src/platform/posix/cp932.cc.o.d"
  "CMakeFiles/platform_files.dir/src/platform/posix/files.cc.o"
  "CMakeFiles/platform_files.dir/src/platform/posix/files.cc.o.d"
  "CMakeFiles/platform_files.dir/src/platform/posix/name_key.cc.o"
  "CMakeFiles/platform_files.dir/src/platform/posix/name_key.cc.o.d"
  "CMakeFiles/platform_files.dir/src/platform/posix/native_path.cc.o"
  "CMakeFiles/platform_files.dir/src/platform/posix/native_path.cc.o.d"
  "CMakeFiles/platform_files.dir/src/platform/posix/save_root.cc.o"
  "CMakeFiles/platform_files.dir/src/platform/posix/save_root.cc.o.d"
  "CMakeFiles/platform_files.dir/src/platform/posix/signal_cleanup.cc.o"
  "CMakeFiles/platform_files.dir/src/platform/posix/signal_cleanup.cc.o.d"
  "CMakeFiles/platform_files.dir/src/platform/windows_name_key.cc.o"
  "CMakeFiles/platform_files.dir/src/platform/windows_name_key.cc.o.d"
  "libplatform_files.a"
  "libplatform_files.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/platform_files.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
