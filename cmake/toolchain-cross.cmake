# A port: another Debian architecture, cross-compiled by Debian's
# g++-TRIPLET against the target's libraries in /usr/TRIPLET, which its
# cross packages fill; its programs run under qemu-user with those
# libraries.  The port is OMER_PORT, given to the configure
# (-DOMER_PORT=arm64) or in the environment (OMER_PORT=arm64 cmake
# --preset cross); its row of the port table in facts.cmake gives the
# triplet, CMAKE_SYSTEM_PROCESSOR and the qemu-user program.
include(${CMAKE_CURRENT_LIST_DIR}/../facts.cmake)
if(NOT DEFINED OMER_PORT AND DEFINED ENV{OMER_PORT})
  set(OMER_PORT "$ENV{OMER_PORT}")
endif()
list(JOIN OMER_PORTS " " omer_ports)
if("${OMER_PORT}" STREQUAL "")
  message(FATAL_ERROR "No port is named: set OMER_PORT to one of facts.cmake's ports, ${omer_ports}")
endif()
# A port of the list first: a value with a ";" is no variable's name.
if(OMER_PORT IN_LIST OMER_PORTS)
  list(LENGTH OMER_PORT_${OMER_PORT} omer_fields)
endif()
if(NOT OMER_PORT IN_LIST OMER_PORTS OR NOT omer_fields EQUAL 3)
  message(FATAL_ERROR "OMER_PORT is '${OMER_PORT}', which is not one of facts.cmake's ports, ${omer_ports}")
endif()
# Kept for the build's later runs of cmake, and handed to the projects
# of try_compile, which read this file again.
set(OMER_PORT "${OMER_PORT}" CACHE STRING "The port, a Debian architecture of the port table in facts.cmake")
if(NOT OMER_PORT IN_LIST CMAKE_TRY_COMPILE_PLATFORM_VARIABLES)
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OMER_PORT)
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

# The processors, by what `uname -m` prints, whose code a host's own
# processor runs: an amd64 kernel runs i386's.  There the port's programs
# run natively, started by the cross C library's own loader, where that
# works (tried here).  That is also the sound way: under qemu-i386 a test
# harness that forks hangs at times in the child, before its first call
# to the system.
set(omer_also_runs_x86_64 i686)
if(CMAKE_SYSTEM_PROCESSOR IN_LIST omer_also_runs_${CMAKE_HOST_SYSTEM_PROCESSOR})
  file(GLOB omer_loader /usr/${OMER_TRIPLET}/lib/ld-linux*.so.*)
  if(omer_loader)
    list(GET omer_loader 0 omer_loader)
    execute_process(COMMAND ${omer_loader} --version RESULT_VARIABLE omer_loader_failed OUTPUT_QUIET ERROR_QUIET)
    if(omer_loader_failed EQUAL 0)
      set(CMAKE_CROSSCOMPILING_EMULATOR ${omer_loader} --library-path /usr/${OMER_TRIPLET}/lib)
    endif()
  endif()
endif()
