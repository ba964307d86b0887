# What the texts about omer say of it, each said here once: the manual
# page (doc/omer.1.in) and, in the kit, the console notes and the .deb's
# description take these by configure_file or string(CONFIGURE).  The
# program's plain lists (cmake/lists.cmake reads them) give the texts,
# their count, DOS's reasons, the error lines and the exit statuses; the
# rule is written here, with its manual page form made from that.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/lists.cmake)

# Plain text as groff takes it: a hyphen is a minus sign, a lone "*" the
# multiplication sign, and no line starts a request.
function(omer_troff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REPLACE " * " " \\(mu " text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The exhortations, slot 1 first, a line each; their count in words.
set(count_words one two three four five six seven eight nine ten eleven twelve)
list(LENGTH count_words known)
if(OMER_EXHORTATION_COUNT GREATER known)
  message(FATAL_ERROR "No word for ${OMER_EXHORTATION_COUNT} exhortations in doc/prose.cmake")
endif()
math(EXPR at "${OMER_EXHORTATION_COUNT} - 1")
list(GET count_words ${at} OMER_EXHORTATION_COUNT_WORD)
list(JOIN OMER_TEXTS "\n" texts)
omer_troff(OMER_EXHORTATIONS_PAGE "${texts}")

# The day rule and how it stands to the real count, as one paragraph.
set(OMER_RULE "The day number does not follow the Hebrew calendar. It is a fixed rule
on the month and the day: (month - 3) * 31 + (day - 26), less one in May,
whatever the year. Day 1 is always 27 March and day 49 always 14 May;
outside the season the rule still gives a number (0 on 26 March, -87 on
1 January). The real count begins on the second night of Passover and
differs from the rule by some days in most years. Take the day that you
count from a Jewish calendar.")
omer_troff(OMER_RULE_PAGE "${OMER_RULE}")

# DOS's words for each failure that its list names, in its order, "A, B
# or C", and those of a write cut short (kShortWrite) apart.
set(reasons "")
foreach(name IN LISTS OMER_DOS_CODES)
  string(REGEX MATCH " (.*)$" words "${VALUE_${name}}")
  set(words "${CMAKE_MATCH_1}")
  if(name STREQUAL "kShortWrite")
    set(OMER_DOS_SHORT_WRITE "${words}")
  else()
    list(APPEND reasons "${words}")
  endif()
endforeach()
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
