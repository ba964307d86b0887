// Frozen clocks and what omer must print at each, for every build.
#ifndef OMER_TESTS_CASES_H
#define OMER_TESTS_CASES_H

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/frozen.h"
#include "support/rows.h"
#include "support/run.h"

// A frozen clock, what omer must print at it, and the fault of a system
// layer that the row is there to catch.
struct OutputCase {
    const char* name;
    const char* why;
    Stamp stamp;
    const char* expected;
};

inline std::ostream& operator<<(std::ostream& os, const OutputCase& c) {
    return os << c.stamp.faketime << " in " << c.stamp.tz << " (" << c.why << ")";
}

// Where standard output goes, and what omer must then say on standard error.
struct WriteFailureCase {
    Output stdout_to;
    const char* message;
};

inline std::ostream& operator<<(std::ostream& os, const WriteFailureCase& c) { return os << c.stdout_to; }

#define OMER_TENTH_OF_APRIL "04-10-2026: Count Omer day 15 at night\r\n"

// The tenth of April, which the tests of one run take as the day of any.
inline const OutputCase kTenthOfAprilCase{
    "TenthOfApril", "a day of the count, month and day apart", {"2026-04-10 12:34:56.785", "UTC"},
    OMER_TENTH_OF_APRIL "We want Moshiach Now\r\n"};

inline const Stamp kTenthOfApril = kTenthOfAprilCase.stamp;
inline const char* const kTenthOfAprilOutput = kTenthOfAprilCase.expected;

inline const OutputCase kDateCases[] = {
    kTenthOfAprilCase,
    {"DayZero", "26 March, 0 with its blank", {"2026-03-26 12:34:56.785", "UTC"},
     "03-26-2026: Count Omer day 0 at night\r\nWe want Moshiach Now\r\n"},
    {"FirstDay", "another year, the same number", {"2027-03-27 12:34:56.785", "UTC"},
     "03-27-2027: Count Omer day 1 at night\r\nWe want Moshiach Now\r\n"},
    {"MayCorrected", "May, one lower", {"2026-05-01 12:34:56.785", "UTC"},
     "05-01-2026: Count Omer day 36 at night\r\nWe want Moshiach Now\r\n"},
    {"LastDayIn1999", "the 19 of the century", {"1999-05-14 12:34:56.785", "UTC"},
     "05-14-1999: Count Omer day 49 at night\r\nWe want Moshiach Now\r\n"},
    {"NewYear", "a negative number against the word", {"2026-01-01 12:34:56.785", "UTC"},
     "01-01-2026: Count Omer day-87 at night\r\nWe want Moshiach Now\r\n"},
    {"NewYearsEve", "three digits, month and day both two-digit", {"2026-12-31 12:34:56.785", "UTC"},
     "12-31-2026: Count Omer day 284 at night\r\nWe want Moshiach Now\r\n"},
    {"In2100", "the next century, past a 32-bit clock", {"2100-04-10 12:34:56.785", "UTC"},
     "04-10-2100: Count Omer day 15 at night\r\nWe want Moshiach Now\r\n"},
};

// The time of day, to the hundredth, that the exhortation is drawn from.
inline const OutputCase kTimeCases[] = {
    {"Midnight", "a seed of all zeros", {"2026-04-10 00:00:00.005", "UTC"},
     OMER_TENTH_OF_APRIL "Give Tzadaka Today\r\n"},
    {"TenOClock", "hours read as hours", {"2026-04-10 10:00:00.005", "UTC"},
     OMER_TENTH_OF_APRIL "Do one more Mitzva\r\n"},
    {"LastHundredth", "hundredths read, and rounded up", {"2026-04-10 23:59:59.995", "UTC"},
     OMER_TENTH_OF_APRIL "We want Moshiach Now\r\n"},
};

// At these stamps the date in UTC is the day before or the day after:
// the date must be the local one.
inline const OutputCase kLocalDateCases[] = {
    {"AheadOfUtc", "UTC is still on the ninth", {"2026-04-10 08:00:00.005", "UTC-14"},
     OMER_TENTH_OF_APRIL "Do one more Mitzva\r\n"},
    {"BehindUtc", "UTC is already on the eleventh", {"2026-04-10 20:00:00.005", "UTC+12"},
     OMER_TENTH_OF_APRIL "Stop Telling Loshem Hora Now\r\n"},
};

#endif
