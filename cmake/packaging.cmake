# The release packages: a .deb of the Linux build, a .zip of the Windows
# build. `cpack` in the build folder makes the one of that build. The same
# sources give the same package, byte for byte: every member's time is
# SOURCE_DATE_EPOCH, or the time of the checkout's commit when that is not
# set.
set(MERSENNE_PACKAGE_MAINTAINER "The mersenne developers <developers@mersenne.invalid>"
  CACHE STRING "Who is responsible for the .deb, as Name <address>")
if(NOT MERSENNE_PACKAGE_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "MERSENNE_PACKAGE_MAINTAINER must read Name <address>, "
    "not \"${MERSENNE_PACKAGE_MAINTAINER}\"")
endif()

# One entry per release, the newest first: the first names this version.
set(change_log ${PROJECT_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${change_log} newest_release LIMIT_COUNT 1)
if(NOT newest_release MATCHES "^mersenne \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog has no entry for ${PROJECT_VERSION} "
    "at its top: \"${newest_release}\"")
endif()

set(CPACK_PACKAGE_NAME mersenne)
set(CPACK_PACKAGE_VENDOR "The mersenne developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The extended description of the .deb, under the summary.
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description.txt)
set(CPACK_PACKAGE_CONTACT "${MERSENNE_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_MERSENNE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_INSTALL_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_epoch.cmake)
# Folders as Debian has them for `cmake --install` at a umask that leaves
# them (the mode goes through the umask); cpack sets its own folders'.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# What cpack leaves in the package of the build's time zone, user and
# umask is taken out of it afterwards.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CPACK_MERSENNE_PYTHON ${Python3_EXECUTABLE})
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/normalise_package.cmake)

if(WIN32)
  install(FILES packaging/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
elseif(MERSENNE_STATIC)
  # The static program for any distribution, in one folder to unpack
  # anywhere: the program, its manual page and a README.
  install(FILES doc/mersenne.1 DESTINATION .)
  install(FILES packaging/README-linux.txt DESTINATION . RENAME README)
  set(CPACK_GENERATOR TGZ)
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_MERSENNE_OBJCOPY ${CMAKE_OBJCOPY})
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/drop_comment_section.cmake)
else()
  # Debian's manual pages and change logs are compressed, at the highest
  # level, with no name or time in the gzip header.
  set(manual_page ${PROJECT_BINARY_DIR}/mersenne.1.gz)
  set(compressed_change_log ${PROJECT_BINARY_DIR}/changelog.gz)
  foreach(source_and_compressed
      "doc/mersenne.1;${manual_page}" "packaging/changelog;${compressed_change_log}")
    list(GET source_and_compressed 0 source)
    list(GET source_and_compressed 1 compressed)
    add_custom_command(
      OUTPUT ${compressed}
      COMMAND gzip --best --no-name --stdout ${PROJECT_SOURCE_DIR}/${source} > ${compressed}
      DEPENDS ${source}
      COMMENT "Compressing ${source}")
  endforeach()
  add_custom_target(compressed_documents ALL DEPENDS ${manual_page} ${compressed_change_log})
  install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${compressed_change_log} DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # What Debian's own stripping removes besides the symbols: the compilers'
  # version notes.
  set(CPACK_MERSENNE_OBJCOPY ${CMAKE_OBJCOPY})
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/drop_comment_section.cmake)
endif()
list(APPEND CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/staged_folder_modes.cmake)

include(CPack)

if(MERSENNE_BUILD_TESTS AND CMAKE_CROSSCOMPILING AND NOT WIN32)
  # dpkg-shlibdeps finds the .deb's Depends in the packages dpkg has
  # installed for the target's architecture, and a cross sysroot is none:
  # the .deb of another processor is built on that processor.
  add_test(NAME PackageContents COMMAND ${CMAKE_COMMAND} -E echo
    "The .deb of a cross build is not made: dpkg-shlibdeps needs the "
    "target's C library installed as a package of its architecture.")
  set_tests_properties(PackageContents PROPERTIES SKIP_REGULAR_EXPRESSION "is not made"
    LABELS package)
elseif(MERSENNE_BUILD_TESTS AND WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  # The 64-bit build of the same sources runs their tests where 32-bit Wine
  # cannot; what is shipped, and checked here, is the 32-bit program.
  foreach(name PackageContents WindowsXpImportsAndHeader)
    mersenne_test_not_run(${name} "it checks the shipped 32-bit program, "
      "which the win32 build makes")
    set_tests_properties(${name} PROPERTIES LABELS package)
  endforeach()
elseif(MERSENNE_BUILD_TESTS)
  if(WIN32)
    set(package_kind zip)
  elseif(MERSENNE_STATIC)
    set(package_kind tgz)
  else()
    set(package_kind deb)
  endif()
  # The interpreter by its path: as a target it would be started through
  # the cross build's emulator. It writes no byte code into the sources.
  add_test(NAME PackageContents
    COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/packaging/package_test.py
      --cpack ${CMAKE_CPACK_COMMAND}
      --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake
      --kind ${package_kind}
      --version ${PROJECT_VERSION})
  set_tests_properties(PackageContents PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77
    LABELS package)
  if(package_kind STREQUAL "deb")
    # Where the tools that cpack makes the .deb with are missing, the test
    # says which and is skipped. The interpreter itself, found without the
    # search path, which a wrapper script of it may need.
    execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
      OUTPUT_VARIABLE python_itself OUTPUT_STRIP_TRAILING_WHITESPACE)
    add_test(NAME PackageContentsSkippedWithoutTheDebTools
      COMMAND ${CMAKE_COMMAND} -E env PATH=/nonexistent
        ${python_itself} -B ${PROJECT_SOURCE_DIR}/packaging/package_test.py
        --cpack ${CMAKE_CPACK_COMMAND}
        --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake
        --kind deb --version ${PROJECT_VERSION})
    set_tests_properties(PackageContentsSkippedWithoutTheDebTools PROPERTIES
      PASS_REGULAR_EXPRESSION "skipped: cpack makes the \\.deb with file and dpkg-shlibdeps, missing here\\. Debian's packages: file dpkg-dev"
      LABELS package)
  endif()
  if(WIN32)
    add_test(NAME WindowsXpImportsAndHeader
      COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/packaging/windows_xp_test.py
        $<TARGET_FILE:mersenne> --gcc-version ${CMAKE_CXX_COMPILER_VERSION})
    set_tests_properties(WindowsXpImportsAndHeader PROPERTIES LABELS package)
  endif()
endif()
