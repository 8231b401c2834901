# Run by cpack on the .zip it has made (CPACK_POST_BUILD_SCRIPTS): written
# again, member by member in the order of their names, with the times of
# SOURCE_DATE_EPOCH in UTC and no owner.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(
    COMMAND ${CPACK_MERSENNE_PYTHON}
      ${CPACK_MERSENNE_SOURCE_DIR}/packaging/normalise_zip.py ${package}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
