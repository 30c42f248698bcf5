file(REMOVE_RECURSE
  "libplatform_system.a"
)
