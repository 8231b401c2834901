# The compiler and linker flags of the program's own code. Included after
# the bundled GoogleTest has been added, so that they reach only what follows
# in this folder and its subfolders.

include(CheckCXXCompilerFlag)

add_compile_options(-Wall -Wextra -Wpedantic)

# A failure report names a code location, which addr2line turns into the
# function and line from the line tables: every build type has them, Release
# and MinSizeRel too. They change no instruction, and the packages' program
# is stripped.
add_compile_options("$<$<NOT:$<CONFIG:Debug,RelWithDebInfo>>:-g>")

# The program's buffers are in static storage, so that a small stack is
# enough for it: no function of its own has a large frame. The tests, which
# are not run on a small stack, keep theirs; unoptimised code gives every
# temporary a slot of its own.
set(program_targets mersenne mersenne_core host_console console_recoding)
add_compile_options(
  "$<$<AND:$<IN_LIST:$<TARGET_PROPERTY:NAME>,${program_targets}>,$<NOT:$<CONFIG:Debug>>>:-Wframe-larger-than=2048>")

# The code of the tests, their support, the fuzz targets and the benchmarks
# carries line tables and functions' names (-g1): enough for a backtrace and
# a failure's line, and their templates' full debug information is much of
# a build's time. The program's own code keeps the full information, and a
# Debug build all of it.
add_compile_options(
  "$<$<AND:$<NOT:$<IN_LIST:$<TARGET_PROPERTY:NAME>,${program_targets}>>,$<NOT:$<CONFIG:Debug>>>:-g1>")

# The same sources built in any folder give the same bytes: paths in the
# binaries and their debug information are relative to the build folder
# (which addr2line and a debugger started there resolve), whatever the
# folders are called. The build folder's own mapping comes last, since it
# lies inside the source folder in an in-tree build and GCC lets the last
# match win.
cmake_path(RELATIVE_PATH PROJECT_SOURCE_DIR BASE_DIRECTORY ${PROJECT_BINARY_DIR}
  OUTPUT_VARIABLE source_from_build)
add_compile_options(
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=${source_from_build}
  -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)

# Hardened as Debian builds its packages (dpkg-buildflags, hardening=+all).
# The sanitizers intercept the C library's string and memory functions
# themselves, and check more than the fortified versions would.
if(NOT MERSENNE_SANITIZE)
  # Fortified calls need the optimiser's object sizes; without optimisation
  # the C library only warns.
  add_compile_options(
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
endif()
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
if(WIN32)
  # The image is relocatable and its data not executable, whatever the
  # linker's defaults; no link time in the header, so that a rebuild gives
  # the same bytes. Windows probes every stack page a large frame touches
  # by itself, and its shadow stacks are for 64-bit code only: neither
  # -fstack-clash-protection nor -fcf-protection adds anything here. The
  # stack protector's guard and the fortified functions come from GCC's
  # libssp, which the flag at the link brings in, statically like the rest;
  # it draws the guard from ADVAPI32.DLL.
  add_link_options(-fstack-protector-strong
    -Wl,--dynamicbase -Wl,--nxcompat -Wl,--no-insert-timestamp)
  # Windows XP SP3 is the oldest system the program runs on: the header
  # asks for no later Windows than XP's 5.1, and packaging/windows_xp_test.py
  # holds what it imports to a list of functions that XP has. The processor
  # stays the compiler's i686; the vector kernels are chosen at the start by
  # what the processor has. The C++ library of MinGW's GCC 13 on is built for
  # Vista's condition variables, which its headers declare only for Vista's
  # _WIN32_WINNT 0x0600, and those of C++20 use whatever the program uses
  # (<memory> too): the program is compiled for that value, its user
  # interface for XP's WINVER. A static local's guard of that library waits
  # on a condition variable; the program runs a single thread, so its guards
  # are plain flags that import nothing.
  add_compile_definitions(_WIN32_WINNT=0x0600 WINVER=0x0501)
  add_compile_options(
    "$<$<IN_LIST:$<TARGET_PROPERTY:NAME>,${program_targets}>:-fno-threadsafe-statics>")
  add_link_options(-Wl,--major-os-version,5 -Wl,--minor-os-version,1
    -Wl,--major-subsystem-version,5 -Wl,--minor-subsystem-version,1)
else()
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "have${flag}" have_flag)
    check_cxx_compiler_flag(${flag} ${have_flag})
    if(${have_flag})
      add_compile_options(${flag})
    endif()
  endforeach()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

if(MERSENNE_SANITIZE)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_compile_options(${sanitizers} -fno-omit-frame-pointer)
  add_link_options(${sanitizers})
endif()
if(MERSENNE_BUILD_FUZZERS)
  # Coverage for the fuzzer's guidance in everything the targets run. Every
  # program linked from that code needs the runtime that records it, which
  # the same flag links in (with the sanitizers' runtime, or without them).
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()
