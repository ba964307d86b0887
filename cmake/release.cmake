# The release: its date in seconds from the epoch, for every file that it
# packs, and its notes in CHANGES, whose top entry must be this version of
# this date.  Included by the top CMakeLists.txt once the version and
# OMER_RELEASE_DATE are set.

# omer_epoch_of(YYYY-MM-DD VAR): VAR is that day's midnight UTC in seconds
# from 1970-01-01, by the proleptic Gregorian calendar (days_from_civil).
function(omer_epoch_of date var)
  if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "'${date}' is not a date of the form YYYY-MM-DD")
  endif()
  # Leading zeros would read as octal to math(EXPR).
  math(EXPR year "1${CMAKE_MATCH_1} - 10000")
  math(EXPR month "1${CMAKE_MATCH_2} - 100")
  math(EXPR day "1${CMAKE_MATCH_3} - 100")
  # The year taken from March, so that a leap day ends it.
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400 + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
  math(EXPR seconds "${days} * 86400")
  set(${var} ${seconds} PARENT_SCOPE)
endfunction()

# omer_rfc2822_of(EPOCH VAR): VAR is that moment as a Debian changelog
# writes it, "Wed, 23 Dec 2026 00:00:00 +0000".
function(omer_rfc2822_of epoch var)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(kept "$ENV{SOURCE_DATE_EPOCH}")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP moment "%a, %d %b %Y %H:%M:%S +0000" UTC)
  if(DEFINED kept)
    set(ENV{SOURCE_DATE_EPOCH} "${kept}")
  else()
    unset(ENV{SOURCE_DATE_EPOCH})
  endif()
  set(${var} "${moment}" PARENT_SCOPE)
endfunction()

# Each entry of CHANGES is its heading, "omer VERSION (YYYY-MM-DD)", and
# the lines under it, newest first.
set(OMER_NOTES ${PROJECT_SOURCE_DIR}/CHANGES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${OMER_NOTES})
set(omer_heading "omer [0-9][0-9.]* \\([0-9-]*\\)")
file(READ ${OMER_NOTES} omer_notes)
string(REGEX MATCH "^omer ([^ ]*) \\(([^)]*)\\)\n" top_heading "${omer_notes}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION OR NOT CMAKE_MATCH_2 STREQUAL OMER_RELEASE_DATE)
  message(FATAL_ERROR "CHANGES must begin with the entry of this release, "
    "\"omer ${PROJECT_VERSION} (${OMER_RELEASE_DATE})\", as facts.cmake states it")
endif()
omer_epoch_of(${OMER_RELEASE_DATE} OMER_RELEASE_EPOCH)

# omer_debian_changelog(MAINTAINER VAR): VAR is CHANGES as a Debian
# changelog, each entry signed by MAINTAINER at midnight of its date.  A
# heading is a whole line: the same words within a line, or with more
# after them, are an entry's text.
function(omer_debian_changelog maintainer var)
  set(rest "\n${omer_notes}")
  string(REGEX MATCHALL "\n${omer_heading}\n" headings "${rest}")
  set(changelog "")
  foreach(heading IN LISTS headings)
    string(STRIP "${heading}" heading)
    string(REGEX MATCH "^omer ([^ ]*) \\(([^)]*)\\)$" heading "${heading}")
    set(version ${CMAKE_MATCH_1})
    omer_epoch_of(${CMAKE_MATCH_2} epoch)
    omer_rfc2822_of(${epoch} signed)
    # The entry's lines: from after its heading's line to the next one.
    string(FIND "${rest}" "\n${heading}\n" start)
    string(LENGTH "\n${heading}" skip)
    math(EXPR start "${start} + ${skip}")
    string(SUBSTRING "${rest}" ${start} -1 rest)
    string(REGEX MATCH "\n${omer_heading}\n" next "${rest}")
    if(next)
      string(FIND "${rest}" "${next}" end)
    else()
      set(end -1)
    endif()
    string(SUBSTRING "${rest}" 0 ${end} lines)
    string(STRIP "${lines}" lines)
    string(APPEND changelog "omer (${version}) unstable; urgency=medium\n\n  ${lines}\n\n -- ${maintainer}  ${signed}\n")
    if(next)
      string(APPEND changelog "\n")
    endif()
  endforeach()
  set(${var} "${changelog}" PARENT_SCOPE)
endfunction()
