# SPDX-License-Identifier: MIT
# The browser page (src/web): `cmake --build build --target web` runs
# emscripten's own configure and build below the build directory and puts
# the page in build/web. Without emcc there is no such target.

# What the page compiles of the project, by name: the format's pure units
# and the few helpers they need, never the archive library, whose reader
# speaks to the console. src/web/CMakeLists.txt, the inner build, takes
# the list from here.
set(ARCUNPACK_WEB_SOURCES
  src/archive/index_walk.cc
  src/archive/field_decoding.cc
  src/archive/stored_name.cc
  src/archive/entry_rule.cc
  src/archive/index_encoder.cc
  src/common/name_pattern.cc
  src/display/entry_problems.cc
  src/display/walk_fault_text.cc
  src/platform/windows_name_key.cc
  src/platform/posix/name_key.cc
  src/platform/posix/native_path.cc
  src/web/cp932_table.cc
  src/web/memory_stream.cc
  src/web/archive_view.cc
  src/web/exports.cc)
if(ARCUNPACK_WEB_INNER)
  return()
endif()

find_program(ARCUNPACK_EMCC emcc)
find_program(ARCUNPACK_EMCMAKE emcmake)
if(NOT ARCUNPACK_EMCC OR NOT ARCUNPACK_EMCMAKE OR CMAKE_CROSSCOMPILING)
  message(STATUS "web: emcc not found, so no web target (apt-get install emscripten node-acorn)")
  set(ARCUNPACK_WEB_PAGE OFF)
  set(ARCUNPACK_WEB_TEST OFF)
  set(ARCUNPACK_WEB_SKIP "emcc is not installed (emscripten), so the page is not built")
  return()
endif()
set(ARCUNPACK_WEB_PAGE ON)

# The browser test needs Debian's chromium, its driver and selenium for
# Debian's own python3; without one of them it skips and says which.
find_program(ARCUNPACK_CHROMIUM chromium)
find_program(ARCUNPACK_CHROMEDRIVER chromedriver)
set(ARCUNPACK_WEB_PYTHON /usr/bin/python3)
execute_process(COMMAND ${ARCUNPACK_WEB_PYTHON} -c "import selenium"
                RESULT_VARIABLE web_selenium_missing OUTPUT_QUIET ERROR_QUIET)
set(ARCUNPACK_WEB_TEST OFF)
if(NOT ARCUNPACK_CHROMIUM)
  set(ARCUNPACK_WEB_SKIP "chromium is not installed")
elseif(NOT ARCUNPACK_CHROMEDRIVER)
  set(ARCUNPACK_WEB_SKIP "chromedriver is not installed (chromium-driver)")
elseif(web_selenium_missing)
  set(ARCUNPACK_WEB_SKIP "python3-selenium is not installed")
else()
  set(ARCUNPACK_WEB_TEST ON)
endif()
set(ARCUNPACK_WEB_DIR ${CMAKE_BINARY_DIR}/web)

# Code page 932 as this machine's iconv decodes it, the table the page's
# back end decodes names by.
add_executable(cp932_table_gen src/web/cp932_table_gen.cc)
set(web_table_dir ${CMAKE_BINARY_DIR}/web-table)
add_custom_command(
  OUTPUT ${web_table_dir}/cp932_table.inc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_table_dir}
  COMMAND cp932_table_gen ${web_table_dir}/cp932_table.inc
  DEPENDS cp932_table_gen
  VERBATIM)

# Debian's emscripten runs its optimiser on node and needs acorn there.
# The inner build is a make of its own, not a part of this one's jobs.
set(web_env ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS
    NODE_PATH=/usr/share/nodejs)
file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/web/*.cc ${CMAKE_SOURCE_DIR}/src/web/*.h
  ${CMAKE_SOURCE_DIR}/src/web/page/*
  ${CMAKE_SOURCE_DIR}/src/archive/*.cc ${CMAKE_SOURCE_DIR}/src/archive/*.h
  ${CMAKE_SOURCE_DIR}/src/display/*.cc ${CMAKE_SOURCE_DIR}/src/display/*.h)
# The page joins the default build where its browser test runs, so that
# README's test command has it.
if(ARCUNPACK_WEB_TEST)
  set(web_all ALL)
endif()
add_custom_target(web ${web_all}
  COMMAND ${web_env} ${ARCUNPACK_EMCMAKE} ${CMAKE_COMMAND}
          -S ${CMAKE_SOURCE_DIR}/src/web -B ${CMAKE_BINARY_DIR}/web-build
          -DCP932_TABLE_DIR=${web_table_dir}
          -DWEB_OUTPUT_DIR=${ARCUNPACK_WEB_DIR}
          -DARCUNPACK_WERROR=${ARCUNPACK_WERROR}
  COMMAND ${web_env} ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}/web-build
          --parallel 4
  DEPENDS ${web_table_dir}/cp932_table.inc ${web_sources}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Building the page in ${ARCUNPACK_WEB_DIR}"
  VERBATIM)
