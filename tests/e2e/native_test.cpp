// The built program under a clock frozen by libfaketime.
#include <gtest/gtest.h>

#include <string>

#include "support/run.h"

namespace {

struct Stamp {
    const char* faketime;  // local time in tz
    const char* tz;
};

Command omer_at(const Stamp& stamp, std::vector<std::string> args = {}) {
    Command what;
    what.argv = {OMER_BINARY};
    what.argv.insert(what.argv.end(), args.begin(), args.end());
    what.env = {std::string("LD_PRELOAD=") + LIBFAKETIME, std::string("FAKETIME=") + stamp.faketime,
                std::string("TZ=") + stamp.tz};
    return what;
}

struct OutputCase {
    Stamp stamp;
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const OutputCase& c) {
    return os << c.stamp.faketime << " in " << c.stamp.tz;
}

class Native : public testing::TestWithParam<OutputCase> {};

TEST_P(Native, PrintsExactlyTheTwoLines) {
    Outcome ran = run(omer_at(GetParam().stamp));
    EXPECT_EQ(ran.out, GetParam().expected);
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.status, 0);
}

// A third digit keeps the fraction inside its hundredth.
INSTANTIATE_TEST_SUITE_P(
    Dates, Native,
    testing::Values(
        OutputCase{{"2026-04-10 12:34:56.785", "UTC"},
                   "04-10-2026: Count Omer day 15 at night\r\nWe want Moshiach Now\r\n"},
        OutputCase{{"2026-03-26 12:34:56.785", "UTC"},
                   "03-26-2026: Count Omer day 0 at night\r\nWe want Moshiach Now\r\n"},
        OutputCase{{"2027-03-27 12:34:56.785", "UTC"},
                   "03-27-2027: Count Omer day 1 at night\r\nWe want Moshiach Now\r\n"},
        OutputCase{{"2026-05-01 12:34:56.785", "UTC"},
                   "05-01-2026: Count Omer day 36 at night\r\nWe want Moshiach Now\r\n"},
        OutputCase{{"1999-05-14 12:34:56.785", "UTC"},
                   "05-14-1999: Count Omer day 49 at night\r\nWe want Moshiach Now\r\n"},
        OutputCase{{"2026-01-01 12:34:56.785", "UTC"},
                   "01-01-2026: Count Omer day-87 at night\r\nWe want Moshiach Now\r\n"},
        OutputCase{{"2026-12-31 12:34:56.785", "UTC"},
                   "12-31-2026: Count Omer day 284 at night\r\nWe want Moshiach Now\r\n"},
        OutputCase{{"2100-04-10 12:34:56.785", "UTC"},
                   "04-10-2100: Count Omer day 15 at night\r\nWe want Moshiach Now\r\n"}));

INSTANTIATE_TEST_SUITE_P(
    Times, Native,
    testing::Values(OutputCase{{"2026-04-10 00:00:00.005", "UTC"},
                               "04-10-2026: Count Omer day 15 at night\r\nGive Tzadaka Today\r\n"},
                    OutputCase{{"2026-04-10 10:00:00.005", "UTC"},
                               "04-10-2026: Count Omer day 15 at night\r\nDo one more Mitzva\r\n"},
                    OutputCase{{"2026-04-10 23:59:59.995", "UTC"},
                               "04-10-2026: Count Omer day 15 at night\r\nWe want Moshiach Now\r\n"}));

// At these stamps the date in UTC is the day before or the day after.
INSTANTIATE_TEST_SUITE_P(
    LocalDate, Native,
    testing::Values(OutputCase{{"2026-04-10 08:00:00.005", "UTC-14"},
                               "04-10-2026: Count Omer day 15 at night\r\nDo one more Mitzva\r\n"},
                    OutputCase{{"2026-04-10 20:00:00.005", "UTC+12"},
                               "04-10-2026: Count Omer day 15 at night\r\nStop Telling Loshem Hora Now\r\n"}));

constexpr Stamp kTenthOfApril{"2026-04-10 12:34:56.785", "UTC"};

TEST(NativeRun, IgnoresArguments) {
    Outcome plain = run(omer_at(kTenthOfApril));
    Outcome with_args = run(omer_at(kTenthOfApril, {"--help", "-v", "extra words"}));
    EXPECT_EQ(with_args.out, plain.out);
    EXPECT_EQ(with_args.err, "");
    EXPECT_EQ(with_args.status, 0);
}

TEST(NativeRun, NeverReadsStandardInput) {
    Command what = omer_at(kTenthOfApril);
    what.stdin_closed = true;
    Outcome ran = run(what);
    EXPECT_EQ(ran.out, "04-10-2026: Count Omer day 15 at night\r\nWe want Moshiach Now\r\n");
    EXPECT_EQ(ran.status, 0);
}

struct FailureCase {
    Output stdout_to;
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c) { return os << c.message; }

class NativeWriteError : public testing::TestWithParam<FailureCase> {};

// On the real clock: libfaketime opens files of its own, which would take
// the place of a closed standard output.
TEST_P(NativeWriteError, IsReportedWithStatusOne) {
    Command what;
    what.argv = {OMER_BINARY};
    what.stdout_to = GetParam().stdout_to;
    Outcome ran = run(what);
    EXPECT_EQ(ran.err, GetParam().message);
    EXPECT_EQ(ran.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, NativeWriteError,
    testing::Values(FailureCase{Output::DevFull, "omer: write error: No space left on device\r\n"},
                    FailureCase{Output::Closed, "omer: write error: Bad file descriptor\r\n"}));

}  // namespace
