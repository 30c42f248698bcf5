# Empty compiler generated dependencies file for arcunpack_run.
# This may be replaced when dependencies are built.
