file(REMOVE_RECURSE
  "libpack.a"
)
