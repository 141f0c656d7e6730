# Cross-compiles for Linux on another processor with Debian's cross
# compilers (g++-<triplet>) and runs the tests under qemu-user. The toolchain
# file that includes this one sets NEWSJUGGLE_CROSS_TRIPLET, the target's
# loader, its qemu command and its Debian architecture.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${NEWSJUGGLE_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${NEWSJUGGLE_CROSS_TRIPLET}-g++)

# The cross root: the target's libraries and headers, which Debian's
# libc6-dev-<architecture>-cross packages install.
set(NEWSJUGGLE_CROSS_ROOT /usr/${NEWSJUGGLE_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${NEWSJUGGLE_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs run through the target's own loader under qemu. qemu's -L
# (or QEMU_LD_PREFIX) would find the libraries too, but it shows the program
# the cross root in place of every path that exists under it, / included.
find_program(NEWSJUGGLE_QEMU ${NEWSJUGGLE_QEMU_COMMAND} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${NEWSJUGGLE_QEMU} ${NEWSJUGGLE_CROSS_ROOT}/lib/${NEWSJUGGLE_CROSS_LOADER}
    --library-path ${NEWSJUGGLE_CROSS_ROOT}/lib)
