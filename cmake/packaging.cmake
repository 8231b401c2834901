# The release packages: a .deb of the Linux build, a .zip of the Windows
# build. `cpack` in the build folder makes the one of that build.
set(CPACK_PACKAGE_NAME mersenne)
set(CPACK_PACKAGE_VENDOR "The mersenne developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "The mersenne developers")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  install(FILES packaging/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  # Debian's manual pages are compressed.
  set(manual_page ${PROJECT_BINARY_DIR}/mersenne.1.gz)
  add_custom_command(
    OUTPUT ${manual_page}
    COMMAND gzip --best --no-name --stdout ${PROJECT_SOURCE_DIR}/doc/mersenne.1 > ${manual_page}
    DEPENDS doc/mersenne.1
    COMMENT "Compressing the manual page")
  add_custom_target(manual_page ALL DEPENDS ${manual_page})
  install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)

if(MERSENNE_BUILD_TESTS)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  # The interpreter by its path: as a target it would be started through
  # the cross build's emulator.
  add_test(NAME PackageContents
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/packaging/package_test.py
      --cpack ${CMAKE_CPACK_COMMAND}
      --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake
      --kind $<IF:$<BOOL:${WIN32}>,zip,deb>)
  set_tests_properties(PackageContents PROPERTIES TIMEOUT 300)
endif()
