# SPDX-License-Identifier: MIT
# CPack runs this on the ZIP it made. CPack takes the files in the order
# the directory lists them and stores their access times and owners; zip
# makes the ZIP again from the same staged tree, the names sorted, each
# file with its time alone (the one time package_tree.cmake gave, as UTC),
# into the same bytes each time.
find_program(ZIP zip)
if(NOT ZIP)
  message(WARNING "no zip: the ZIP keeps CPack's order and times")
  return()
endif()
file(GLOB_RECURSE names RELATIVE "${CPACK_TOPLEVEL_DIRECTORY}"
     "${CPACK_TEMPORARY_DIRECTORY}/*")
list(SORT names)
list(JOIN names "\n" name_lines)
set(name_file "${CPACK_TOPLEVEL_DIRECTORY}/zip-names.txt")
file(WRITE "${name_file}" "${name_lines}\n")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE "${package}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
                          ${ZIP} -X -D -9 -q ${package} -@
                  WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}"
                  INPUT_FILE "${name_file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "zip could not make ${package}")
  endif()
endforeach()
