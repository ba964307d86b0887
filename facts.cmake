# The facts that the program's build, the kit and its scripts share.
# cmake -DFACT=NAME -P facts.cmake prints one of them.
set(OMER_VERSION 1.0.0)
# The release's date, that of its entry at the top of CHANGES, of its
# manual page, and of every file that it packs.  A new release changes
# these two and writes its entry in CHANGES.
set(OMER_RELEASE_DATE 2026-12-23)
set(OMER_SUMMARY "day of the Omer count by a fixed rule, and an exhortation")

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED FACT)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${${FACT}}")
endif()
