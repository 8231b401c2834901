# Cross-compiles the shipped program for 32-bit Windows, its tests run under
# 32-bit Wine in Wine's own prefix.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLET i686-w64-mingw32)
find_program(WINE_PROGRAM wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
