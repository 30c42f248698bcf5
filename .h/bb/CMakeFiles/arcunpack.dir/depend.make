# Empty dependencies file for arcunpack.
# This may be replaced when dependencies are built.
