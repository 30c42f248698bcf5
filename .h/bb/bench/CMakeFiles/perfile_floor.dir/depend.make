# Empty dependencies file for perfile_floor.
# This may be replaced when dependencies are built.
