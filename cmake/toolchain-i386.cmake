# i386: Debian's g++-i686-linux-gnu, its programs run under qemu-i386.
set(OMER_TRIPLET i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(OMER_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-debian-cross.cmake)
