# i386, 32-bit x86: its row of the port table in facts.cmake.  An amd64
# kernel runs its programs itself, started by the cross C library's own
# loader, where that works (tried here), and qemu-i386 runs them
# elsewhere.  Natively is also the sound way: under qemu-i386 a test
# harness that forks hangs at times in the child, before its first call
# to the system.
set(OMER_PORT i386)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-debian-cross.cmake)
set(OMER_LOADER /usr/${OMER_TRIPLET}/lib/ld-linux.so.2)
execute_process(COMMAND ${OMER_LOADER} --version RESULT_VARIABLE OMER_LOADER_FAILED OUTPUT_QUIET ERROR_QUIET)
if(NOT OMER_LOADER_FAILED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${OMER_LOADER} --library-path /usr/${OMER_TRIPLET}/lib)
endif()
