
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/platform/output_stdio.cc" "CMakeFiles/platform_tree.dir/src/platform/output_stdio.cc.o" "gcc" "CMakeFiles/platform_tree.dir/src/platform/output_stdio.cc.o.d"
  "/work/main/src/platform/posix/tree.cc" "CMakeFiles/platform_tree.dir/src/platform/posix/tree.cc.o" "gcc" "CMakeFiles/platform_tree.dir/src/platform/posix/tree.cc.o.d"
  "/work/main/src/platform/posix/workers.cc" "CMakeFiles/platform_tree.dir/src/platform/posix/workers.cc.o" "gcc" "CMakeFiles/platform_tree.dir/src/platform/posix/workers.cc.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/.h/bb/CMakeFiles/platform_files.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
