# Empty dependencies file for platform_tree.
# This may be replaced when dependencies are built.
