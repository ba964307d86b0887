# cmake -DNOTES=FOLDER -DVERSION=V -DDATE=YYYY-MM-DD -P release-notes.cmake:
# reads FOLDER/CHANGES as the build does for release V of that date, and
# prints the release's epoch, as facts.cmake works it out, then the notes
# as the package's changelog.
set(PROJECT_SOURCE_DIR ${NOTES})
set(PROJECT_VERSION ${VERSION})
set(OMER_RELEASE_DATE ${DATE})
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/epoch.cmake)
omer_epoch_of(${OMER_RELEASE_DATE} OMER_RELEASE_EPOCH)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/release.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/debian-changelog.cmake)
omer_debian_changelog(${OMER_NOTES} "A Maintainer <a@example.org>" changelog)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${OMER_RELEASE_EPOCH}\n${changelog}")
