# Another Debian architecture, cross-compiled by Debian's g++-TRIPLET
# against the target's libraries in /usr/TRIPLET, which its cross
# packages fill; its programs run under qemu-user with those libraries.
# Set OMER_PORT, the Debian architecture, first: its row of the port
# table in facts.cmake gives the triplet, CMAKE_SYSTEM_PROCESSOR and
# the qemu-user program.
include(${CMAKE_CURRENT_LIST_DIR}/../facts.cmake)
list(LENGTH OMER_PORT_${OMER_PORT} omer_fields)
if(NOT OMER_PORT IN_LIST OMER_PORTS OR NOT omer_fields EQUAL 3)
  message(FATAL_ERROR "facts.cmake's port table has no row TRIPLET;UNAME;QEMU for the port '${OMER_PORT}'")
endif()
list(GET OMER_PORT_${OMER_PORT} 0 OMER_TRIPLET)
list(GET OMER_PORT_${OMER_PORT} 1 CMAKE_SYSTEM_PROCESSOR)
list(GET OMER_PORT_${OMER_PORT} 2 OMER_QEMU)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${OMER_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${OMER_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${OMER_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${OMER_QEMU} -L /usr/${OMER_TRIPLET})
