# MS-DOS: 16-bit real-mode code for any 386, from the host's own g++.
# The image needs no C library, no coprocessor and no compiler helpers.
# GCC keeps a frame pointer in 16-bit code unless told otherwise, and the
# image must fit in 2 KiB.
# CMake's DOS platform: the top CMakeLists.txt builds the DOS console
# for it.
set(CMAKE_SYSTEM_NAME DOS)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_CXX_FLAGS_INIT
  "-m16 -march=i386 -mgeneral-regs-only -ffreestanding -fno-pic \
-fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector \
-fno-tree-loop-distribute-patterns \
-fomit-frame-pointer -mregparm=3 -mpreferred-stack-boundary=2 -malign-data=abi -ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "-Os")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -static -no-pie -Wl,--build-id=none -Wl,--gc-sections -Wl,--no-warn-rwx-segments")
