# cmake -P rule.cmake: prints the paragraph of the day rule as
# doc/prose.cmake has it for the page, the notes and the .deb's description.
include(${CMAKE_CURRENT_LIST_DIR}/../../doc/prose.cmake)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${OMER_RULE}")
