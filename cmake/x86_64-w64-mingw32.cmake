# Cross-compiles the same sources for 64-bit Windows, whose tests run under
# 64-bit Wine alone where 32-bit Wine cannot (a machine that executes no
# 32-bit programs). Wine's 64-bit loader by name: where 32-bit Wine is
# installed too, the wine command starts the 32-bit one. A prefix of its
# own, which 32-bit Wine's prefix is not.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)
find_program(WINE_PROGRAM wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
set(MERSENNE_WINE_PREFIX $ENV{HOME}/.wine-mersenne-win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
