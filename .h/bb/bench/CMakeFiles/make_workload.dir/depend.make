# Empty dependencies file for make_workload.
# This may be replaced when dependencies are built.
