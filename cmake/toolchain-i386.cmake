# 32-bit x86 on 64-bit Debian: the host's compiler with -m32 (g++-multilib
# for g++), and the i386 libraries of Debian's multiarch for the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
foreach(kind CXX_FLAGS EXE_LINKER_FLAGS SHARED_LINKER_FLAGS MODULE_LINKER_FLAGS)
  set(CMAKE_${kind}_INIT -m32)
endforeach()
