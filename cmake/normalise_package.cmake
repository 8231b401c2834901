# Run by cpack on the package it has made (CPACK_POST_BUILD_SCRIPTS): what
# it leaves of the builder's time zone, user and umask is taken out.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(
    COMMAND ${CPACK_MERSENNE_PYTHON}
      ${CPACK_MERSENNE_SOURCE_DIR}/packaging/normalise_package.py ${package}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
