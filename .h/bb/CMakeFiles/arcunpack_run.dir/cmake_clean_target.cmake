file(REMOVE_RECURSE
  "libarcunpack_run.a"
)
