# cmake -DSOURCE=DIR -DPRESET=NAME -DBINARY=DIR [-DTARGETS=LIST] -P cross-build.cmake
#
# Configures the preset's build afresh in BINARY, inside the build under
# test rather than in the preset's own folder of the source tree, and
# builds it, with the TARGETS that it leaves out by default.
cmake_minimum_required(VERSION 3.25)
# The flags of the environment, such as those that a distribution's
# package build exports, are this machine's, not the other console's:
# mingw-w64's linker takes no -z relro, and DOS code no stack protector.
foreach(flags CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
  unset(ENV{${flags}})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} --preset ${PRESET} -B ${BINARY} --fresh
  WORKING_DIRECTORY ${SOURCE} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} COMMAND_ERROR_IS_FATAL ANY)
if(TARGETS)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target ${TARGETS} COMMAND_ERROR_IS_FATAL ANY)
endif()
