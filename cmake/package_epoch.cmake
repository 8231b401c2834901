# Run by cpack before it installs the files to be packed
# (CPACK_INSTALL_SCRIPTS). The time of every member of the package:
# SOURCE_DATE_EPOCH as the caller sets it, or else the time of the commit
# the sources come from, so that a rebuild of the same commit gives the same
# package. In the source archive (the dist target) cmake/commit_time holds
# that time, written in by git archive (export-subst in .gitattributes); in
# a checkout it holds git's placeholder, and git is asked. What follows in
# the same process reads it from the environment: the MinGW strip, which
# writes it into the PE header of the stripped mersenne.exe, the DEB
# generator, and normalise_package.cmake.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
file(STRINGS ${CPACK_MERSENNE_SOURCE_DIR}/cmake/commit_time commit_time LIMIT_COUNT 1)
if(NOT commit_time MATCHES "^[0-9]+$")
  execute_process(
    COMMAND git -C ${CPACK_MERSENNE_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(commit_time "")
  endif()
endif()
if(commit_time MATCHES "^[0-9]+$")
  set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
else()
  message(WARNING "Neither SOURCE_DATE_EPOCH, nor a source archive, nor a "
    "git checkout: the package's members have the times of the build.")
endif()
