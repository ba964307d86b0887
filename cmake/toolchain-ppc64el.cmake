# ppc64el: Debian's g++-powerpc64le-linux-gnu, its programs run under qemu-ppc64le.
set(OMER_TRIPLET powerpc64le-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(OMER_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-debian-cross.cmake)
