# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# threads variant, package g++-mingw-w64-x86-64-posix). The programs are
# linked statically, so they start on Windows and under wine without the
# compiler's runtime DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NEWSJUGGLE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NEWSJUGGLE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NEWSJUGGLE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${NEWSJUGGLE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NEWSJUGGLE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The tests run under wine (there is no wine64 command), with the prefix
# and settings that tests/windows gives them.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
