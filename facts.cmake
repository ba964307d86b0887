# The facts that the program's build, the kit and its scripts share.
# cmake -DFACT=NAME -P facts.cmake prints one of them.
set(OMER_VERSION 1.0.0)
set(OMER_RELEASE_DATE 2026-12-23)

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED FACT)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${${FACT}}")
endif()
