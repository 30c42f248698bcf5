
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/arcpack/main.cc" "CMakeFiles/arcpack.dir/src/arcpack/main.cc.o" "gcc" "CMakeFiles/arcpack.dir/src/arcpack/main.cc.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/.h/bb/CMakeFiles/arcpack_modes.dir/DependInfo.cmake"
  "/work/main/.h/bb/CMakeFiles/pack.dir/DependInfo.cmake"
  "/work/main/.h/bb/CMakeFiles/unpack.dir/DependInfo.cmake"
  "/work/main/.h/bb/CMakeFiles/archive.dir/DependInfo.cmake"
  "/work/main/.h/bb/CMakeFiles/common.dir/DependInfo.cmake"
  "/work/main/.h/bb/CMakeFiles/platform_tree.dir/DependInfo.cmake"
  "/work/main/.h/bb/CMakeFiles/platform_system.dir/DependInfo.cmake"
  "/work/main/.h/bb/CMakeFiles/platform_files.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
