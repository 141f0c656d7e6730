# 32-bit ARM Linux with hardware floating point (Debian armhf, 32-bit
# Raspberry Pi OS): packages g++-arm-linux-gnueabihf and qemu-user.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(NEWSJUGGLE_CROSS_TRIPLET arm-linux-gnueabihf)
set(NEWSJUGGLE_CROSS_LOADER ld-linux-armhf.so.3)
set(NEWSJUGGLE_QEMU_COMMAND qemu-arm)
set(NEWSJUGGLE_DEB_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
