// The built program on the fault shim's own clock, which libfaketime
// cannot set so far out, nor at all for a 32-bit program's 64-bit calls.
#include <gtest/gtest.h>

#include <string>

#include "e2e/cases.h"
#include "support/run.h"

namespace {

// omer under the shim's own clock alone, at seconds from the epoch, in UTC.
Command at_seconds(const char* seconds) {
    Command what = target_command(OMER_BINARY);
    what.env = shim_clock_at(seconds, "UTC");
    return what;
}

struct FarCase {
    const char* name;
    const char* seconds;  // 10 April of the year, 12:34:56.00 UTC
    const char* expected;  // the report line; the draw at that time picks slot 7
};

std::ostream& operator<<(std::ostream& os, const FarCase& c) { return os << c.name; }

class NativeFarYear : public testing::TestWithParam<FarCase> {};

// Past 2038 a 32-bit time_t would overflow; past 2^31 years tm_year + 1900
// does; before year 0 the year prints as its distance from 0.
TEST_P(NativeFarYear, PrintsTheLastFourDigitsOfTheYear) {
    Outcome ran = run(at_seconds(GetParam().seconds));
    EXPECT_EQ(ran.out, std::string(GetParam().expected) + "Give Tzadaka Today\r\n");
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Years, NativeFarYear,
    testing::Values(FarCase{"y2040", "2217674096", "04-10-2040: Count Omer day 15 at night\r\n"},
                    FarCase{"y2147485547", "67768036168739696", "04-10-5547: Count Omer day 15 at night\r\n"},
                    FarCase{"y8600BeforeYear0", "-333548364304", "04-10-8600: Count Omer day 15 at night\r\n"}),
    [](const testing::TestParamInfo<FarCase>& instance) { return std::string(instance.param.name); });

const char* const kNoLocalDate = "omer: cannot read the local date: Value too large for defined data type\n";

// The first second whose year, less 1900, no longer fits an int.
TEST(NativeClock, PastTheYearsThatAStructTmHoldsHasNoLocalDate) {
    Outcome ran = run(at_seconds("67768036191676800"));
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, kNoLocalDate);
    EXPECT_EQ(ran.status, 1);
}

// localtime_r need not set errno; the line still gives a reason.
TEST(NativeClock, ThatFailsWithoutAReasonIsStillExplained) {
    Command what = at_seconds("1775824496");
    what.env.push_back("OMER_TEST_CLOCK=fails_silently");
    Outcome ran = run(what);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, kNoLocalDate);
    EXPECT_EQ(ran.status, 1);
}

}  // namespace
