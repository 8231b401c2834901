# Run by cpack on the staged files of a Linux package
# (CPACK_PRE_BUILD_SCRIPTS): the stripped program loses its .comment section
# too, the compilers' version notes, as Debian's own stripping does.
file(GLOB_RECURSE program LIST_DIRECTORIES false
  ${CPACK_TEMPORARY_DIRECTORY}/mersenne)
list(LENGTH program programs)
if(NOT programs EQUAL 1)
  message(FATAL_ERROR "not one program among the staged files: ${program}")
endif()
execute_process(
  COMMAND ${CPACK_MERSENNE_OBJCOPY} --remove-section=.comment ${program}
  COMMAND_ERROR_IS_FATAL ANY)
