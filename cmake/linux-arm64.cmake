# 64-bit ARM Linux (Debian arm64, 64-bit Raspberry Pi OS): packages
# g++-aarch64-linux-gnu and qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(NEWSJUGGLE_CROSS_TRIPLET aarch64-linux-gnu)
set(NEWSJUGGLE_CROSS_LOADER ld-linux-aarch64.so.1)
set(NEWSJUGGLE_QEMU_COMMAND qemu-aarch64)
set(NEWSJUGGLE_DEB_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
