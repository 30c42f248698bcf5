file(REMOVE_RECURSE
  "libarcpack_modes.a"
)
