# `cmake --build --preset default --target dist` writes the source archive,
# mersenne-VERSION.tar.gz in the build folder: the files git tracks in the
# checkout's commit, under one folder mersenne-VERSION/, and nothing else.
# .ci/dist-check builds and tests what it holds.
find_package(Git QUIET)
set(MERSENNE_DIST_NAME mersenne-${PROJECT_VERSION})
set(MERSENNE_DIST_ARCHIVE ${PROJECT_BINARY_DIR}/${MERSENNE_DIST_NAME}.tar.gz)
add_custom_target(dist
  COMMAND ${CMAKE_COMMAND}
    -D GIT=${GIT_EXECUTABLE}
    -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
    -D NAME=${MERSENNE_DIST_NAME}
    -D ARCHIVE=${MERSENNE_DIST_ARCHIVE}
    -P ${PROJECT_SOURCE_DIR}/cmake/dist_archive.cmake
  BYPRODUCTS ${MERSENNE_DIST_ARCHIVE}
  COMMENT "Writing ${MERSENNE_DIST_NAME}.tar.gz, the source archive of the commit"
  VERBATIM)
