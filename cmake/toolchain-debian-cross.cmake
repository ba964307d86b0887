# Another Debian architecture, cross-compiled by Debian's g++-TRIPLET
# against the target's libraries in /usr/TRIPLET, which its cross
# packages fill; its programs run under qemu-user with those libraries.
# Set OMER_TRIPLET, CMAKE_SYSTEM_PROCESSOR and OMER_QEMU first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${OMER_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${OMER_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${OMER_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${OMER_QEMU} -L /usr/${OMER_TRIPLET})
