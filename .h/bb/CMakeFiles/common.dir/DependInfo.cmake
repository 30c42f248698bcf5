
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/src/common/alert.cc" "CMakeFiles/common.dir/src/common/alert.cc.o" "gcc" "CMakeFiles/common.dir/src/common/alert.cc.o.d"
  "/work/main/src/common/control_escape.cc" "CMakeFiles/common.dir/src/common/control_escape.cc.o" "gcc" "CMakeFiles/common.dir/src/common/control_escape.cc.o.d"
  "/work/main/src/common/line_reader.cc" "CMakeFiles/common.dir/src/common/line_reader.cc.o" "gcc" "CMakeFiles/common.dir/src/common/line_reader.cc.o.d"
  "/work/main/src/common/name_filter.cc" "CMakeFiles/common.dir/src/common/name_filter.cc.o" "gcc" "CMakeFiles/common.dir/src/common/name_filter.cc.o.d"
  "/work/main/src/common/name_pattern.cc" "CMakeFiles/common.dir/src/common/name_pattern.cc.o" "gcc" "CMakeFiles/common.dir/src/common/name_pattern.cc.o.d"
  "/work/main/src/common/path_split.cc" "CMakeFiles/common.dir/src/common/path_split.cc.o" "gcc" "CMakeFiles/common.dir/src/common/path_split.cc.o.d"
  "/work/main/src/common/progress_bar.cc" "CMakeFiles/common.dir/src/common/progress_bar.cc.o" "gcc" "CMakeFiles/common.dir/src/common/progress_bar.cc.o.d"
  "/work/main/src/common/report.cc" "CMakeFiles/common.dir/src/common/report.cc.o" "gcc" "CMakeFiles/common.dir/src/common/report.cc.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
