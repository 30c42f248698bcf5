file(REMOVE_RECURSE
  "CMakeFiles/common.dir/src/common/alert.cc.o"
  "CMakeFiles/common.dir/src/common/alert.cc.o.d"
  "CMakeFiles/common.dir/src/common/control_escape.cc.o"
  "CMakeFiles/common.dir/src/common/control_escape.cc.o.d"
  "CMakeFiles/common.dir/src/common/line_reader.cc.o"
  "CMakeFiles/common.dir/src/common/line_reader.cc.o.d"
  "CMakeFiles/common.dir/src/common/name_filter.cc.o"
  "CMakeFiles/common.dir/src/common/name_filter.cc.o.d"
  "CMakeFiles/common.dir/src/common/name_pattern.cc.o"
  "CMakeFiles/common.dir/src/common/name_pattern.cc.o.d"
  "CMakeFiles/common.dir/src/common/path_split.cc.o"
  "CMakeFiles/common.dir/src/common/path_split.cc.o.d"
  "CMakeFiles/common.dir/src/common/progress_bar.cc.o"
  "CMakeFiles/common.dir/src/common/progress_bar.cc.o.d"
  "CMakeFiles/common.dir/src/common/report.cc.o"
  "CMakeFiles/common.dir/src/common/report.cc.o.d"
  "libcommon.a"
  "libcommon.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/common.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
