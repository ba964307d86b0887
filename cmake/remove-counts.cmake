# cmake -DFOLDER=DIR -P remove-counts.cmake: removes the run counts
# (*.gcda) that programs built with --coverage left below DIR.
file(GLOB_RECURSE counts "${FOLDER}/*.gcda")
if(counts)
  file(REMOVE ${counts})
endif()
