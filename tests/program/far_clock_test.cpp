// The built program on the fault shim's own clock, which libfaketime
// cannot set so far out, nor at all for a 32-bit program's 64-bit calls.
#include <gtest/gtest.h>

#include <string>

#include "cases.h"
#include "support/rows.h"
#include "support/run.h"

namespace {

struct ClockCase {
    const char* name;
    const char* seconds;  // from the epoch, in UTC
    const char* setting;  // for the fault shim, or none
    Outcome shown;
};

std::ostream& operator<<(std::ostream& os, const ClockCase& c) { return os << c.name; }

class ProgramClock : public testing::TestWithParam<ClockCase> {};

TEST_P(ProgramClock, GivesTheLocalDateOrSaysWhyNot) {
    Command what = target_command(OMER_BINARY);
    what.env = shim_clock_at(GetParam().seconds, "UTC");
    if (*GetParam().setting != '\0')
        what.env.push_back(GetParam().setting);
    EXPECT_EQ(run_program(what), GetParam().shown);
}

// At 12:34:56.00 the draw picks slot 7.
#define OMER_DRAWN "Give Tzadaka Today\r\n"
const char* const kNoLocalDate = "omer: cannot read the local date: Value too large for defined data type\n";

// Past 2038 a 32-bit time_t would overflow; past 2^31 years tm_year + 1900
// does; before year 0 the year prints as its distance from 0; past the
// years that a struct tm holds there is no local date; and localtime_r
// need not set errno, while the line still gives a reason.
const ClockCase kProgramClockCases[] = {
    {"In2040", "2217674096", "", {"04-10-2040: Count Omer day 15 at night\r\n" OMER_DRAWN, "", 0}},
    {"InYear2147485547", "67768036168739696", "",
     {"04-10-5547: Count Omer day 15 at night\r\n" OMER_DRAWN, "", 0}},
    {"In8600BeforeYear0", "-333548364304", "",
     {"04-10-8600: Count Omer day 15 at night\r\n" OMER_DRAWN, "", 0}},
    // The first second whose year, less 1900, no longer fits an int.
    {"PastTheYearsOfAStructTm", "67768036191676800", "", {"", kNoLocalDate, 1}},
    {"FailingWithoutAReason", "1775824496", "OMER_TEST_CLOCK=fails_silently", {"", kNoLocalDate, 1}},
};

INSTANTIATE_TEST_SUITE_P(Years, ProgramClock, testing::ValuesIn(kProgramClockCases), row_name);

}  // namespace
