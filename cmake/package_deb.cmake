# SPDX-License-Identifier: MIT
# CPack runs this on the Debian package it made. CPack stamps the package's
# members and their gzip headers with the time it runs; dpkg-deb builds the
# same contents again with SOURCE_DATE_EPOCH, sorted and owned by root,
# into the same bytes each time.
include(${CMAKE_CURRENT_LIST_DIR}/package_epoch.cmake)
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message(WARNING "no dpkg-deb: the package keeps CPack's time stamps")
  return()
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${DPKG_DEB} --raw-extract ${package} ${tree}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not unpack ${package}")
  endif()
  file(GLOB control_files "${tree}/DEBIAN/*")
  execute_process(COMMAND touch --date=@${epoch} ${control_files})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
                          ${DPKG_DEB} --root-owner-group --build ${tree}
                          ${package}
                  OUTPUT_QUIET RESULT_VARIABLE status)
  file(REMOVE_RECURSE "${tree}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not build ${package}")
  endif()
endforeach()
