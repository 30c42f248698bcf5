# Empty dependencies file for archive_writer.
# This may be replaced when dependencies are built.
