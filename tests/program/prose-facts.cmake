# cmake -DTREE=DIR -P prose-facts.cmake: prints, one to a line, what
# DIR/doc/prose.cmake makes of the lists in DIR/src for the notes: DOS's reasons, its
# words for a write cut short; then a text
# filled as the DOS note's reasons are, to a width of 9.
include(${TREE}/doc/prose.cmake)
set(sample "a bb ccc; dddd\neeeee")
omer_fill(filled sample 9)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo
  "${OMER_DOS_REASONS}\n${OMER_DOS_SHORT_WRITE}\n${filled}")
