# arm64: Debian's g++-aarch64-linux-gnu, its programs run under qemu-aarch64.
set(OMER_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(OMER_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-debian-cross.cmake)
