// The built program under a clock frozen by libfaketime.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "e2e/cases.h"
#include "support/run.h"

namespace {

Command omer_at(const Stamp& stamp, std::vector<std::string> args = {}) {
    return frozen_run(OMER_BINARY, stamp, std::move(args));
}

class Native : public testing::TestWithParam<OutputCase> {};

TEST_P(Native, PrintsExactlyTheTwoLines) {
    Outcome ran = run(omer_at(GetParam().stamp));
    EXPECT_EQ(ran.out, GetParam().expected);
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Dates, Native, testing::ValuesIn(kDateCases));
INSTANTIATE_TEST_SUITE_P(Times, Native, testing::ValuesIn(kTimeCases));
INSTANTIATE_TEST_SUITE_P(LocalDate, Native, testing::ValuesIn(kLocalDateCases));

TEST(NativeRun, IgnoresArguments) {
    Outcome ran = run(omer_at(kTenthOfApril, {"--help", "-v", "extra words"}));
    EXPECT_EQ(ran.out, kTenthOfAprilOutput);
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.status, 0);
}

class NativeInput : public testing::TestWithParam<Input> {};

// A read of the silent pipe would wait until the time limit.
TEST_P(NativeInput, IsNeverRead) {
    Command what = omer_at(kTenthOfApril);
    what.stdin_from = GetParam();
    what.time_limit_seconds = 5;
    Outcome ran = run(what);
    EXPECT_FALSE(ran.timed_out) << "omer waited for standard input";
    EXPECT_EQ(ran.out, kTenthOfAprilOutput);
    EXPECT_EQ(ran.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, NativeInput, testing::Values(Input::Closed, Input::SilentPipe),
                         testing::PrintToStringParamName());

// omer at the tenth of April with the fault shim preloaded, in the mode that setting names.
Command with_fault(const std::string& setting) {
    Command what = omer_at(kTenthOfApril);
    what.env = frozen_at(kTenthOfApril, FAULT_SHIM);
    what.env.push_back(setting);
    return what;
}

class NativeWrites : public testing::TestWithParam<std::string> {};

// The shim cuts each write to standard output short, or interrupts it.
TEST_P(NativeWrites, AreCarriedOnUntilEveryByteIsOut) {
    Outcome ran = run(with_fault("OMER_TEST_WRITES=" + GetParam()));
    EXPECT_EQ(ran.out, kTenthOfAprilOutput);
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.status, 0);
}

// A write that takes nothing and gives no error would be tried for ever.
TEST(NativeWrite, ThatTakesNothingIsAWriteError) {
    Command what = with_fault("OMER_TEST_WRITES=zero");
    what.time_limit_seconds = 10;
    Outcome ran = run(what);
    EXPECT_FALSE(ran.timed_out);
    EXPECT_EQ(ran.err, "omer: write error: Input/output error\n");
    EXPECT_EQ(ran.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Shim, NativeWrites, testing::Values("short", "interrupted"),
                         [](const testing::TestParamInfo<std::string>& instance) { return instance.param; });

// Past the years that a struct tm holds, the clock has no local date.
TEST(NativeClock, WithNoLocalDateIsAnErrorWithStatusOne) {
    Outcome ran = run(omer_at({"+9000000000000000000", "UTC"}));
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, "omer: cannot read the local date: Value too large for defined data type\n");
    EXPECT_EQ(ran.status, 1);
}

// The date is read, the time of day for the seed is not.
TEST(NativeClock, WithNoLocalTimeAfterTheDateIsAnErrorAfterTheReportLine) {
    Outcome ran = run(with_fault("OMER_TEST_CLOCK=second_fails"));
    EXPECT_EQ(ran.out, OMER_TENTH_OF_APRIL);
    EXPECT_EQ(ran.err, "omer: cannot read the local time: Value too large for defined data type\n");
    EXPECT_EQ(ran.status, 1);
}

class NativeWriteError : public testing::TestWithParam<WriteFailureCase> {};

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
    testing::Values(WriteFailureCase{Output::DevFull, "omer: write error: No space left on device\n"},
                    WriteFailureCase{Output::Closed, "omer: write error: Bad file descriptor\n"},
                    WriteFailureCase{Output::ReadOnly, "omer: write error: Bad file descriptor\n"}),
    testing::PrintToStringParamName());

// A reader that has gone ends omer by SIGPIPE, as it ends other tools;
// where SIGPIPE is ignored, the write fails and says so.
TEST(NativeWriteError, ToAPipeWithNoReaderEndsOnSigpipeOrSaysBrokenPipe) {
    Command what;
    what.argv = {OMER_BINARY};
    what.stdout_to = Output::NoReader;
    Outcome ended = run(what);
    EXPECT_EQ(ended.status, 128 + SIGPIPE);
    EXPECT_EQ(ended.err, "");

    what.sigpipe_ignored = true;
    Outcome ran = run(what);
    EXPECT_EQ(ran.err, "omer: write error: Broken pipe\n");
    EXPECT_EQ(ran.status, 1);
}

}  // namespace
