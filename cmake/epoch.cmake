# The day of a date in seconds from the epoch, as CMake alone works it
# out: for the release's date, which facts.cmake gives as
# OMER_RELEASE_EPOCH, and for the date of each entry of CHANGES.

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
