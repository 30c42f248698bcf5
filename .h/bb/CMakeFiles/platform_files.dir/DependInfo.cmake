
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/platform/move_through_buffer.cc" "CMakeFiles/platform_files.dir/src/platform/move_through_buffer.cc.o" "gcc" "CMakeFiles/platform_files.dir/src/platform/move_through_buffer.cc.o.d"
  "/work/main/src/platform/posix/cp932.cc" "CMakeFiles/platform_files.dir/src/platform/posix/cp932.cc.o" "gcc" "CMakeFiles/platform_files.dir/src/platform/posix/cp932.cc.o.d"
  "/work/main/src/platform/posix/files.cc" "CMakeFiles/platform_files.dir/src/platform/posix/files.cc.o" "gcc" "CMakeFiles/platform_files.dir/src/platform/posix/files.cc.o.d"
  "/work/main/src/platform/posix/name_key.cc" "CMakeFiles/platform_files.dir/src/platform/posix/name_key.cc.o" "gcc" "CMakeFiles/platform_files.dir/src/platform/posix/name_key.cc.o.d"
  "/work/main/src/platform/posix/native_path.cc" "CMakeFiles/platform_files.dir/src/platform/posix/native_path.cc.o" "gcc" "CMakeFiles/platform_files.dir/src/platform/posix/native_path.cc.o.d"
  "/work/main/src/platform/posix/save_root.cc" "CMakeFiles/platform_files.dir/src/platform/posix/save_root.cc.o" "gcc" "CMakeFiles/platform_files.dir/src/platform/posix/save_root.cc.o.d"
  "/work/main/src/platform/posix/signal_cleanup.cc" "CMakeFiles/platform_files.dir/src/platform/posix/signal_cleanup.cc.o" "gcc" "CMakeFiles/platform_files.dir/src/platform/posix/signal_cleanup.cc.o.d"
  "/work/main/src/platform/windows_name_key.cc" "CMakeFiles/platform_files.dir/src/platform/windows_name_key.cc.o" "gcc" "CMakeFiles/platform_files.dir/src/platform/windows_name_key.cc.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
