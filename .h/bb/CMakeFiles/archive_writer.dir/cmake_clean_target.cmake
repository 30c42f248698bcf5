file(REMOVE_RECURSE
  "libarchive_writer.a"
)
