file(REMOVE_RECURSE
  "libplatform_files.a"
)
