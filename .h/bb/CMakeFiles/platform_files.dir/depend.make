# Empty dependencies file for platform_files.
# This may be replaced when dependencies are built.
