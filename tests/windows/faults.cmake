# omer.exe once more, for the windows tests alone, with the hooks of
# faults.cpp in its import table: the build of the windows preset makes
# it when the windows group asks for it.  Included by the top
# CMakeLists.txt for a Windows build.
add_executable(omer-faults EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/faults.cpp ${program_sources})
target_link_libraries(omer-faults PRIVATE omer_core omer_flags)
target_link_options(omer-faults PRIVATE -static)
