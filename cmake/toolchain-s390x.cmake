# s390x: Debian's g++-s390x-linux-gnu, its programs run under qemu-s390x.
set(OMER_TRIPLET s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(OMER_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-debian-cross.cmake)
