# Run by cpack on the staged files of a package (CPACK_PRE_BUILD_SCRIPTS):
# every folder 0755, as Debian has them. The install makes them through the
# builder's umask (077 leaves 0700, whatever CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS says),
# and the .deb takes their modes as they are.
file(GLOB_RECURSE staged LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
file(CHMOD ${CPACK_TEMPORARY_DIRECTORY} ${staged} DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
