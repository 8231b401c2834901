# Run by the dist target (cmake -P): writes ARCHIVE, the gzipped tar of the
# files that git tracks in the commit SOURCE_DIR is checked out at, each
# under NAME/. The same commit gives the same bytes: git archive writes the
# members in the order of the commit's tree, owned by root, with the commit's
# time, and (told so here) with modes 644 and 755 whatever the umask or the
# git configuration, and with the line ends the commit has; gzip writes no
# name and no time into its header.
if(NOT GIT)
  message(FATAL_ERROR "The source archive is made with git, which was not found.")
endif()
execute_process(
  COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel
  OUTPUT_VARIABLE top_level OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE status ERROR_QUIET)
file(REAL_PATH ${SOURCE_DIR} source_dir)
# An unpacked archive inside some other git checkout is not that checkout.
if(NOT status EQUAL 0 OR NOT top_level STREQUAL source_dir)
  message(FATAL_ERROR "The source archive is made from a git checkout of "
    "mersenne, which ${source_dir} is not.")
endif()

execute_process(
  COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
  OUTPUT_VARIABLE changes COMMAND_ERROR_IS_FATAL ANY)
if(changes)
  message(NOTICE "The source archive holds the commit: the changes not "
    "committed are not in it.")
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  message(NOTICE "The source archive's members have the commit's time, "
    "whatever SOURCE_DATE_EPOCH says.")
endif()

execute_process(
  COMMAND ${GIT} -C ${SOURCE_DIR} -c tar.umask=0022 -c core.autocrlf=false
    -c core.eol=lf archive --format=tar --prefix=${NAME}/ HEAD
  COMMAND gzip --best --no-name
  OUTPUT_FILE ${ARCHIVE}.part
  COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${ARCHIVE}.part ${ARCHIVE})
