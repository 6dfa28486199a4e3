# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix), run and
# tested under wine. Used by the `windows` preset.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FONCONV_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FONCONV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FONCONV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${FONCONV_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${FONCONV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable carries its C and C++ runtime and the threads library inside, so it runs on
# a bare Windows with no DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# ctest, and GoogleTest's discovery of the tests, run the executables under wine.
find_program(FONCONV_WINE NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${FONCONV_WINE})
