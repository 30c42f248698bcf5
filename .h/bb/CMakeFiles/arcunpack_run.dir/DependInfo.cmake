
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/arcunpack/copy_range.cc" "CMakeFiles/arcunpack_run.dir/src/arcunpack/copy_range.cc.o" "gcc" "CMakeFiles/arcunpack_run.dir/src/arcunpack/copy_range.cc.o.d"
  "/work/main/src/arcunpack/dialogue.cc" "CMakeFiles/arcunpack_run.dir/src/arcunpack/dialogue.cc.o" "gcc" "CMakeFiles/arcunpack_run.dir/src/arcunpack/dialogue.cc.o.d"
  "/work/main/src/arcunpack/directory_tree.cc" "CMakeFiles/arcunpack_run.dir/src/arcunpack/directory_tree.cc.o" "gcc" "CMakeFiles/arcunpack_run.dir/src/arcunpack/directory_tree.cc.o.d"
  "/work/main/src/arcunpack/extract_run.cc" "CMakeFiles/arcunpack_run.dir/src/arcunpack/extract_run.cc.o" "gcc" "CMakeFiles/arcunpack_run.dir/src/arcunpack/extract_run.cc.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/.h/bb/CMakeFiles/unpack.dir/DependInfo.cmake"
  "/work/main/.h/bb/CMakeFiles/archive.dir/DependInfo.cmake"
  "/work/main/.h/bb/CMakeFiles/common.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
