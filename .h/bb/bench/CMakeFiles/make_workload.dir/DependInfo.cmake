
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/bench/make_workload.cc" "bench/CMakeFiles/make_workload.dir/make_workload.cc.o" "gcc" "bench/CMakeFiles/make_workload.dir/make_workload.cc.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/.h/bb/CMakeFiles/archive_writer.dir/DependInfo.cmake"
  "/work/main/.h/bb/CMakeFiles/platform_files.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
