
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/archive/entry_rule.cc" "CMakeFiles/archive.dir/src/archive/entry_rule.cc.o" "gcc" "CMakeFiles/archive.dir/src/archive/entry_rule.cc.o.d"
  "/work/main/src/archive/entry_table.cc" "CMakeFiles/archive.dir/src/archive/entry_table.cc.o" "gcc" "CMakeFiles/archive.dir/src/archive/entry_table.cc.o.d"
  "/work/main/src/archive/field_decoding.cc" "CMakeFiles/archive.dir/src/archive/field_decoding.cc.o" "gcc" "CMakeFiles/archive.dir/src/archive/field_decoding.cc.o.d"
  "/work/main/src/archive/index_encoder.cc" "CMakeFiles/archive.dir/src/archive/index_encoder.cc.o" "gcc" "CMakeFiles/archive.dir/src/archive/index_encoder.cc.o.d"
  "/work/main/src/archive/index_reader.cc" "CMakeFiles/archive.dir/src/archive/index_reader.cc.o" "gcc" "CMakeFiles/archive.dir/src/archive/index_reader.cc.o.d"
  "/work/main/src/archive/index_report.cc" "CMakeFiles/archive.dir/src/archive/index_report.cc.o" "gcc" "CMakeFiles/archive.dir/src/archive/index_report.cc.o.d"
  "/work/main/src/archive/index_walk.cc" "CMakeFiles/archive.dir/src/archive/index_walk.cc.o" "gcc" "CMakeFiles/archive.dir/src/archive/index_walk.cc.o.d"
  "/work/main/src/archive/shown_name.cc" "CMakeFiles/archive.dir/src/archive/shown_name.cc.o" "gcc" "CMakeFiles/archive.dir/src/archive/shown_name.cc.o.d"
  "/work/main/src/archive/stored_name.cc" "CMakeFiles/archive.dir/src/archive/stored_name.cc.o" "gcc" "CMakeFiles/archive.dir/src/archive/stored_name.cc.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/.h/bb/CMakeFiles/common.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
