# What the texts about omer say of it, each said here once: the manual
# page (doc/omer.1.in) and, in the kit, the console notes and the .deb's
# description take these by configure_file or string(CONFIGURE).  The
# program's own sources give the texts, their count and the exit
# statuses; the rule and the error lines are written here, in plain text,
# with their manual page forms made from that.
set(prose_src ${CMAKE_CURRENT_LIST_DIR}/../src)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${prose_src}/exhortations/exhortations.h ${prose_src}/exhortations/exhortations.cpp ${prose_src}/frame/run.h)

# Plain text as groff takes it: a hyphen is a minus sign, a lone "*" the
# multiplication sign, and no line starts a request.
function(omer_troff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REPLACE " * " " \\(mu " text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The value of the C++ constant NAME in FILE, a whole number.
function(omer_constant out file name)
  file(STRINGS ${file} line REGEX "constexpr [a-z0-9_]+ ${name} = [0-9]+;")
  if(NOT line MATCHES "${name} = ([0-9]+)")
    message(FATAL_ERROR "${file} gives no ${name}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

omer_constant(OMER_EXIT_SUCCESS ${prose_src}/frame/run.h kExitSuccess)
omer_constant(OMER_EXIT_FAILURE ${prose_src}/frame/run.h kExitFailure)

# The exhortations, slot 1 first, as exhortations.cpp holds them: one
# string on each line of its table.  The count in words.
omer_constant(OMER_EXHORTATION_COUNT ${prose_src}/exhortations/exhortations.h kExhortationCount)
set(count_words one two three four five six seven eight nine ten eleven twelve)
list(LENGTH count_words known)
if(OMER_EXHORTATION_COUNT LESS 1 OR OMER_EXHORTATION_COUNT GREATER known)
  message(FATAL_ERROR "No word for ${OMER_EXHORTATION_COUNT} exhortations in doc/prose.cmake")
endif()
math(EXPR at "${OMER_EXHORTATION_COUNT} - 1")
list(GET count_words ${at} OMER_EXHORTATION_COUNT_WORD)
file(READ ${prose_src}/exhortations/exhortations.cpp source)
if(NOT source MATCHES "kExhortations\\[\\] = {\n([^}]*)\n};")
  message(FATAL_ERROR "exhortations.cpp holds no table kExhortations[] = { ... };")
endif()
string(REPLACE "\n" ";" rows "${CMAKE_MATCH_1}")
set(OMER_EXHORTATIONS_PAGE "")
set(texts 0)
foreach(row IN LISTS rows)
  if(NOT row MATCHES "^    \"([^\"\\\\]*)\",$")
    message(FATAL_ERROR "An exhortation not as one plain string on its line: ${row}")
  endif()
  omer_troff(text "${CMAKE_MATCH_1}")
  string(APPEND OMER_EXHORTATIONS_PAGE "${text}\n")
  math(EXPR texts "${texts} + 1")
endforeach()
if(NOT texts EQUAL OMER_EXHORTATION_COUNT)
  message(FATAL_ERROR "exhortations.cpp has ${texts} texts for a kExhortationCount of ${OMER_EXHORTATION_COUNT}")
endif()
string(STRIP "${OMER_EXHORTATIONS_PAGE}" OMER_EXHORTATIONS_PAGE)

# The day rule and how it stands to the real count, as one paragraph.
set(OMER_RULE "The day number does not follow the Hebrew calendar. It is a fixed rule
on the month and the day: (month - 3) * 31 + (day - 26), less one in May,
whatever the year. Day 1 is always 27 March and day 49 always 14 May;
outside the season the rule still gives a number (0 on 26 March, -87 on
1 January). The real count begins on the second night of Passover and
differs from the rule by some days in most years. Take the day that you
count from a Jewish calendar.")
omer_troff(OMER_RULE_PAGE "${OMER_RULE}")

# The start of each line on standard error, up to the system's reason,
# as src/frame/run.cpp writes it.
set(OMER_ERROR_DATE "omer: cannot read the local date: ")
set(OMER_ERROR_TIME "omer: cannot read the local time: ")
set(OMER_ERROR_WRITE "omer: write error: ")

# DOS's words for each failure that os_dos.cpp names, in the order of its
# table, "A, B or C", and those of a write cut short (kShortWrite) apart.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${prose_src}/platform/os_dos.cpp)
file(STRINGS ${prose_src}/platform/os_dos.cpp cases REGEX "^    case k[A-Za-z]+: return \"[^\"]+\";$")
set(reasons "")
set(OMER_DOS_SHORT_WRITE "")
foreach(case IN LISTS cases)
  string(REGEX MATCH "case (k[A-Za-z]+): return \"([^\"]+)\"" case "${case}")
  if(CMAKE_MATCH_1 STREQUAL "kShortWrite")
    set(OMER_DOS_SHORT_WRITE "${CMAKE_MATCH_2}")
  else()
    list(APPEND reasons "${CMAKE_MATCH_2}")
  endif()
endforeach()
if(NOT reasons OR NOT OMER_DOS_SHORT_WRITE)
  message(FATAL_ERROR "os_dos.cpp names no reason for a failure, or none for a write cut short")
endif()
list(POP_BACK reasons last)
list(JOIN reasons ", " OMER_DOS_REASONS)
if(OMER_DOS_REASONS)
  string(APPEND OMER_DOS_REASONS " or ")
endif()
string(APPEND OMER_DOS_REASONS "${last}")

# omer_fill(OUT TEXT_VARIABLE WIDTH): the words of the text that
# TEXT_VARIABLE holds in lines of at most WIDTH characters, each as full as
# it can be.  A ";" is kept through CMake's lists as a word of its own.
function(omer_fill out text_variable width)
  string(REPLACE ";" "<semicolon>" text "${${text_variable}}")
  string(REGEX REPLACE "[ \n]+" ";" words "${text}")
  set(filled "")
  set(line "")
  foreach(word IN LISTS words)
    string(REPLACE "<semicolon>" ";" word "${word}")
    string(LENGTH "${line} ${word}" length)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(length GREATER width)
      string(APPEND filled "${line}\n")
      set(line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  set(${out} "${filled}${line}" PARENT_SCOPE)
endfunction()
