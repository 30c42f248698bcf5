file(REMOVE_RECURSE
  "libunpack.a"
)
