# armel: Debian's g++-arm-linux-gnueabi, its programs run under qemu-arm.
set(OMER_TRIPLET arm-linux-gnueabi)
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(OMER_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-debian-cross.cmake)
