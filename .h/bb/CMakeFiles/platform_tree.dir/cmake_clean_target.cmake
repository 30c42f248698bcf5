file(REMOVE_RECURSE
  "libplatform_tree.a"
)
