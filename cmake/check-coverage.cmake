# cmake -DREPORT=FILE -DSOURCES=LIST -P check-coverage.cmake
#
# Shows gcovr's text report and fails unless it has a line for each of the
# SOURCES, given as paths from the top of the tree.
cmake_minimum_required(VERSION 3.25)
file(READ "${REPORT}" report)
message("${report}")
set(absent "")
foreach(source IN LISTS SOURCES)
  string(REGEX REPLACE "([][+.*?^$()|\\\\])" "\\\\\\1" pattern "${source}")
  if(NOT report MATCHES "(^|\n)${pattern}[ \n]")
    list(APPEND absent "${source}")
  endif()
endforeach()
if(absent)
  list(JOIN absent ", " absent)
  message(FATAL_ERROR "The coverage report leaves out ${absent}")
endif()
