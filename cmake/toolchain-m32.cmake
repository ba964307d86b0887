# 32-bit x86 on 64-bit Debian by the host's own compiler with -m32
# (g++-multilib for g++), for a build of one's own:
#   cmake -S . -B build/m32 --toolchain cmake/toolchain-m32.cmake
# Its tests build GoogleTest from /usr/src/googletest.  The i386 port
# cross-compiles instead, since gcc-multilib and Debian's cross compilers
# cannot be installed together.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
foreach(kind CXX_FLAGS EXE_LINKER_FLAGS SHARED_LINKER_FLAGS MODULE_LINKER_FLAGS)
  set(CMAKE_${kind}_INIT -m32)
endforeach()
