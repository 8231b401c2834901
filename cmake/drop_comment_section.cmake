# Run by cpack on the staged files of the .deb (CPACK_PRE_BUILD_SCRIPTS):
# the stripped program loses its .comment section too, the compilers'
# version notes, as Debian's own stripping does.
execute_process(
  COMMAND ${CPACK_MERSENNE_OBJCOPY} --remove-section=.comment
    ${CPACK_TEMPORARY_DIRECTORY}/usr/bin/mersenne
  COMMAND_ERROR_IS_FATAL ANY)
