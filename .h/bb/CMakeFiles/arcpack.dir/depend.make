# Empty dependencies file for arcpack.
# This may be replaced when dependencies are built.
