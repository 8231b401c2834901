# What the Windows toolchain files share: Debian's MinGW-w64 cross compiler
# for MINGW_TRIPLET, of its -win32 variant, whose C++ library threads on
# Win32 itself: the -posix one links libwinpthread into every program, which
# imports GetTickCount64, and Windows XP has none. The programs built here
# run under the Wine that WINE_PROGRAM names, in the Wine prefix that
# MERSENNE_WINE_PREFIX names, or Wine's own where it is empty.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable stands alone: no DLL but the system's.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Tests and other build-time runs go through Wine, with its own messages off
# standard error. -DWINE_PROGRAM=OFF builds without it, as on a machine that
# cannot run it: the test executables are built, and listed as not run.
if(WINE_PROGRAM)
  set(wine_settings WINEDEBUG=-all)
  if(MERSENNE_WINE_PREFIX)
    list(APPEND wine_settings WINEPREFIX=${MERSENNE_WINE_PREFIX})
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR env ${wine_settings} ${WINE_PROGRAM})
endif()
