# SPDX-License-Identifier: MIT
# CPack runs this in its staging tree before it packs, so that the same
# build packs into the same bytes: programs stripped as Debian strips them
# (symbols, the compiler's .comment and .note), the Debian package's
# manual pages, changelog and README compressed without a time stamp, its
# copyright file in place of LICENSE and its lintian overrides, and every
# file and directory given one time (package_epoch.cmake).
set(tree "${CPACK_TEMPORARY_DIRECTORY}")

include(${CMAKE_CURRENT_LIST_DIR}/package_epoch.cmake)

set(programs "")
foreach(program IN LISTS CPACK_ARCUNPACK_PROGRAMS)
  file(GLOB_RECURSE found "${tree}/${program}")
  # The shell's completion scripts are named after the programs too.
  list(FILTER found EXCLUDE REGEX "/completions/[^/]*$")
  if(NOT found)
    message(FATAL_ERROR "no ${program} in ${tree}")
  endif()
  list(APPEND programs ${found})
  # A Windows program's header gets the time of the strip, unless this.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
                          ${CPACK_ARCUNPACK_STRIP} --remove-section=.comment
                          --remove-section=.note ${found}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_ARCUNPACK_STRIP} failed on ${found}")
  endif()
endforeach()

if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(GZIP gzip REQUIRED)
  set(doc "${tree}/usr/${CPACK_ARCUNPACK_DOC_DIR}")
  file(REMOVE "${doc}/LICENSE")
  file(COPY_FILE ${CPACK_ARCUNPACK_BINARY_DIR}/packaging/copyright
       "${doc}/copyright")
  file(COPY_FILE ${CPACK_ARCUNPACK_SOURCE_DIR}/packaging/changelog
       "${doc}/changelog.Debian")
  file(MAKE_DIRECTORY "${tree}/usr/share/lintian/overrides")
  file(COPY_FILE ${CPACK_ARCUNPACK_SOURCE_DIR}/packaging/lintian-overrides
       "${tree}/usr/share/lintian/overrides/arcunpack")
  file(GLOB_RECURSE pages "${tree}/*.1")
  list(FILTER pages INCLUDE REGEX "/man/man1/[^/]*\\.1$")
  if(NOT pages)
    message(FATAL_ERROR "no manual page in ${tree}")
  endif()
  # Debian compresses documentation over 4 KiB, as README is.
  foreach(file IN LISTS pages ITEMS "${doc}/changelog.Debian" "${doc}/README.md")
    execute_process(COMMAND ${GZIP} -9nf ${file} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip failed on ${file}")
    endif()
  endforeach()
endif()

# Modes as the install gives them, whatever the umask of the files added
# here.
set(read OWNER_READ GROUP_READ WORLD_READ)
set(run OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
file(CHMOD_RECURSE "${tree}" FILE_PERMISSIONS ${read} OWNER_WRITE
     DIRECTORY_PERMISSIONS ${read} OWNER_WRITE ${run})
file(CHMOD ${programs} PERMISSIONS ${read} OWNER_WRITE ${run})

file(GLOB_RECURSE entries LIST_DIRECTORIES true "${tree}/*")
execute_process(COMMAND touch --no-dereference --date=@${epoch} ${tree}
                        ${entries}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "touch failed in ${tree}")
endif()
