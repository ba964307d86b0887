# cmake -DTOP=DIR [-DCOMPILERS=ON] -P ports.cmake: the ports of the
# tree DIR, from the port table of its facts.cmake, in the order of
# OMER_PORTS, one "PORT TRIPLET EMULATOR" line each, or with COMPILERS
# the package of each one's cross compiler, g++-TRIPLET.  A table that
# cannot be read gives no line, and says why on stderr: no ports, a port
# listed twice, or without its row, or a row that is not three words
# (letters, digits and ._+-), TRIPLET;UNAME;QEMU.  A port dropped from
# every list, or a list that is not one, would go unseen.
cmake_minimum_required(VERSION 3.25)
include(${TOP}/facts.cmake)

# stop(WHY): nothing on stdout, and WHY on stderr.
macro(stop why)
  message(NOTICE "scripts/ports: facts.cmake: ${why}")
  return()
endmacro()

set(word "^[A-Za-z0-9_.+-]+$")
if(NOT OMER_PORTS)
  stop("OMER_PORTS lists no ports")
endif()
set(lines "")
set(seen "")
foreach(port IN LISTS OMER_PORTS)
  if(NOT port MATCHES "${word}")
    stop("OMER_PORTS lists '${port}', which is not a word")
  elseif(port IN_LIST seen)
    stop("OMER_PORTS lists ${port} twice")
  elseif(NOT DEFINED OMER_PORT_${port})
    stop("OMER_PORTS lists ${port}, but no OMER_PORT_${port} sets its row")
  endif()
  list(APPEND seen ${port})
  set(row "${OMER_PORT_${port}}")
  list(LENGTH row fields)
  set(words 0)
  foreach(field IN LISTS row)
    if(field MATCHES "${word}")
      math(EXPR words "${words} + 1")
    endif()
  endforeach()
  if(NOT fields EQUAL 3 OR NOT words EQUAL 3)
    stop("OMER_PORT_${port} is \"${row}\", not three words TRIPLET;UNAME;QEMU")
  endif()
  list(GET row 0 triplet)
  list(GET row 2 qemu)
  if(COMPILERS)
    string(APPEND lines "g++-${triplet}\n")
  else()
    string(APPEND lines "${port} ${triplet} ${qemu}\n")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${lines}")
