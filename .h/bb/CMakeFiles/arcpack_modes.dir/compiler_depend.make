# Empty compiler generated dependencies file for arcpack_modes.
# This may be replaced when dependencies are built.
