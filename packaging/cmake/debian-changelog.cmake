# CHANGES, the program's release notes, as a Debian changelog.

# omer_epoch_of, for the date of each entry.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/epoch.cmake)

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

# omer_debian_changelog(NOTES MAINTAINER VAR): VAR is the file NOTES, whose
# entries are each a heading, "omer VERSION (YYYY-MM-DD)", and the lines
# under it, newest first, as a Debian changelog, each entry signed by
# MAINTAINER at midnight of its date.  A heading is a whole line: the
# same words within a line, or with more after them, are an entry's text.
function(omer_debian_changelog notes maintainer var)
  set(omer_heading "omer [0-9][0-9.]* \\([0-9-]*\\)")
  file(READ ${notes} rest)
  set(rest "\n${rest}")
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
