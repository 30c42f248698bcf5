# Empty dependencies file for make_sample_archive.
# This may be replaced when dependencies are built.
