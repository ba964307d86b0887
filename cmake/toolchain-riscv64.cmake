# riscv64: Debian's g++-riscv64-linux-gnu, its programs run under qemu-riscv64.
set(OMER_TRIPLET riscv64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(OMER_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-debian-cross.cmake)
