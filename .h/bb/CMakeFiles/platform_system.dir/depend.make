# Empty dependencies file for platform_system.
# This may be replaced when dependencies are built.
