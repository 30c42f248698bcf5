
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/unpack/entry_writer.cc" "CMakeFiles/unpack.dir/src/unpack/entry_writer.cc.o" "gcc" "CMakeFiles/unpack.dir/src/unpack/entry_writer.cc.o.d"
  "/work/main/src/unpack/selected_entries.cc" "CMakeFiles/unpack.dir/src/unpack/selected_entries.cc.o" "gcc" "CMakeFiles/unpack.dir/src/unpack/selected_entries.cc.o.d"
  "/work/main/src/unpack/unpacked_entries.cc" "CMakeFiles/unpack.dir/src/unpack/unpacked_entries.cc.o" "gcc" "CMakeFiles/unpack.dir/src/unpack/unpacked_entries.cc.o.d"
  "/work/main/src/unpack/written_names.cc" "CMakeFiles/unpack.dir/src/unpack/written_names.cc.o" "gcc" "CMakeFiles/unpack.dir/src/unpack/written_names.cc.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/.h/bb/CMakeFiles/archive.dir/DependInfo.cmake"
  "/work/main/.h/bb/CMakeFiles/common.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
