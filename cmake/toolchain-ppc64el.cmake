# ppc64el: the rest comes from its row of the port table in facts.cmake.
set(OMER_PORT ppc64el)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-debian-cross.cmake)
