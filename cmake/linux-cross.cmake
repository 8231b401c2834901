# Cross-compiles for Linux on another processor with Debian's cross compiler
# for MERSENNE_CROSS_ARCH, a Debian architecture (arm64, armhf, i386,
# ppc64el, riscv64, s390x, …): g++-TRIPLET, with the target's libraries in
# its sysroot /usr/TRIPLET. The programs built here run under qemu-user,
# which loads them with that sysroot's loader and libraries. .ci/cross-check
# builds and tests with it.
set(CMAKE_SYSTEM_NAME Linux)
# The builds that CMake makes to probe the compiler read this file again,
# and need the architecture as well.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MERSENNE_CROSS_ARCH)
if(NOT MERSENNE_CROSS_ARCH)
  message(FATAL_ERROR "MERSENNE_CROSS_ARCH names the target's Debian "
    "architecture: arm64, armhf, i386, ppc64el, riscv64 or s390x. The cross "
    "preset takes it from the environment, and builds in build-ARCH/:\n"
    "  MERSENNE_CROSS_ARCH=arm64 cmake --workflow --preset cross\n"
    "(with this toolchain file alone: -DMERSENNE_CROSS_ARCH=arm64). CMake "
    "keeps this failed configuration in build-/, which can go: rm -r build-")
endif()

foreach(part GNU_TYPE GNU_CPU)
  execute_process(
    COMMAND dpkg-architecture -a ${MERSENNE_CROSS_ARCH} -q DEB_HOST_${part}
    OUTPUT_VARIABLE ${part} OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(CMAKE_SYSTEM_PROCESSOR ${GNU_CPU})
set(MERSENNE_CROSS_TRIPLET ${GNU_TYPE})

set(CMAKE_C_COMPILER ${MERSENNE_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${MERSENNE_CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${MERSENNE_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu names two processors otherwise than GNU does. On x86 it emulates the
# most capable processor it can, so that every vector level is run.
set(qemu_cpu ${GNU_CPU})
set(qemu_options -L /usr/${MERSENNE_CROSS_TRIPLET})
if(GNU_CPU MATCHES "^i.86$")
  set(qemu_cpu i386)
  list(APPEND qemu_options -cpu max)
elseif(GNU_CPU STREQUAL "powerpc64le")
  set(qemu_cpu ppc64le)
endif()
find_program(MERSENNE_QEMU qemu-${qemu_cpu})
if(MERSENNE_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MERSENNE_QEMU} ${qemu_options})
endif()
