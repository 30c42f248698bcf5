# Empty dependencies file for unpack.
# This may be replaced when dependencies are built.
