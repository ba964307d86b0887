# The facts of the program, which its build and its scripts read, and
# the kit too (packaging/facts.cmake includes this file and adds the
# release's own).  cmake -DFACT=NAME -P facts.cmake prints one of them.
set(OMER_VERSION 1.0.0)
# The release's date, that of its entry at the top of CHANGES, of its
# manual page, and of every file that it packs.  A new release changes
# these two and writes its entry in CHANGES.
set(OMER_RELEASE_DATE 2026-12-23)
set(OMER_SUMMARY "day of the Omer count by a fixed rule, and an exhortation")
# The ports: Debian architectures that Debian's cross compiler
# g++-TRIPLET builds for and qemu-user runs.  Each row, OMER_PORT_PORT:
# the GNU triplet, what `uname -m` prints on such a machine (the
# toolchain's CMAKE_SYSTEM_PROCESSOR), and the qemu-user program that
# runs its programs.  cmake/toolchain-cross.cmake builds the port that
# OMER_PORT names from its row; scripts/ports lists the table.
set(OMER_PORTS arm64 armel armhf i386 ppc64el riscv64 s390x)
set(OMER_PORT_arm64   "aarch64-linux-gnu;aarch64;qemu-aarch64")
set(OMER_PORT_armel   "arm-linux-gnueabi;armv5tel;qemu-arm")
set(OMER_PORT_armhf   "arm-linux-gnueabihf;armv7l;qemu-arm")
set(OMER_PORT_i386    "i686-linux-gnu;i686;qemu-i386")
set(OMER_PORT_ppc64el "powerpc64le-linux-gnu;ppc64le;qemu-ppc64le")
set(OMER_PORT_riscv64 "riscv64-linux-gnu;riscv64;qemu-riscv64")
set(OMER_PORT_s390x   "s390x-linux-gnu;s390x;qemu-s390x")

# The release's date in seconds from the epoch: the time of every file
# that it packs.
include(${CMAKE_CURRENT_LIST_DIR}/cmake/epoch.cmake)
omer_epoch_of(${OMER_RELEASE_DATE} OMER_RELEASE_EPOCH)

# The Debian packages that each step installs where they are missing:
# scripts/build; scripts/check, by its legs (--native, the default one,
# --ports, the last with the ports' cross compilers).
set(OMER_BUILD_PACKAGES cmake ninja-build g++ libgtest-dev)
set(OMER_CHECK_NATIVE_PACKAGES ${OMER_BUILD_PACKAGES} libfaketime dpkg-dev groff-base)
set(OMER_CHECK_PACKAGES ${OMER_BUILD_PACKAGES} libfaketime clang libclang-rt-dev g++-mingw-w64-x86-64 wine64
  locales dosbox dpkg-dev file groff-base gcovr mtools)
set(OMER_CHECK_PORTS_PACKAGES ${OMER_BUILD_PACKAGES} qemu-user)

# Printed by the file that cmake -P runs, not by one that includes this.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED FACT)
  # A list as its words, one blank between them.
  list(JOIN ${FACT} " " fact)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${fact}")
endif()
