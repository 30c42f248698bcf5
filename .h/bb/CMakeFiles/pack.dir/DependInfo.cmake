
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/pack/archive_output.cc" "CMakeFiles/pack.dir/src/pack/archive_output.cc.o" "gcc" "CMakeFiles/pack.dir/src/pack/archive_output.cc.o.d"
  "/work/main/src/pack/name_clash.cc" "CMakeFiles/pack.dir/src/pack/name_clash.cc.o" "gcc" "CMakeFiles/pack.dir/src/pack/name_clash.cc.o.d"
  "/work/main/src/pack/original_index.cc" "CMakeFiles/pack.dir/src/pack/original_index.cc.o" "gcc" "CMakeFiles/pack.dir/src/pack/original_index.cc.o.d"
  "/work/main/src/pack/pack_run.cc" "CMakeFiles/pack.dir/src/pack/pack_run.cc.o" "gcc" "CMakeFiles/pack.dir/src/pack/pack_run.cc.o.d"
  "/work/main/src/pack/pack_table.cc" "CMakeFiles/pack.dir/src/pack/pack_table.cc.o" "gcc" "CMakeFiles/pack.dir/src/pack/pack_table.cc.o.d"
  "/work/main/src/pack/tree_walk.cc" "CMakeFiles/pack.dir/src/pack/tree_walk.cc.o" "gcc" "CMakeFiles/pack.dir/src/pack/tree_walk.cc.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/.h/bb/CMakeFiles/archive.dir/DependInfo.cmake"
  "/work/main/.h/bb/CMakeFiles/common.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
