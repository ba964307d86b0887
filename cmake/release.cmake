# The release's notes in CHANGES, whose top entry must be this version of
# this date.  Included by the top CMakeLists.txt once the version and
# OMER_RELEASE_DATE are set; the kit reads OMER_NOTES for its Debian
# changelog.

# Each entry of CHANGES is its heading, "omer VERSION (YYYY-MM-DD)", and
# the lines under it, newest first.
set(OMER_NOTES ${PROJECT_SOURCE_DIR}/CHANGES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${OMER_NOTES})
file(READ ${OMER_NOTES} omer_notes)
string(REGEX MATCH "^omer ([^ ]*) \\(([^)]*)\\)\n" top_heading "${omer_notes}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION OR NOT CMAKE_MATCH_2 STREQUAL OMER_RELEASE_DATE)
  message(FATAL_ERROR "CHANGES must begin with the entry of this release, "
    "\"omer ${PROJECT_VERSION} (${OMER_RELEASE_DATE})\", as facts.cmake states it")
endif()
