# armhf: Debian's g++-arm-linux-gnueabihf, its programs run under qemu-arm.
set(OMER_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(OMER_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-debian-cross.cmake)
