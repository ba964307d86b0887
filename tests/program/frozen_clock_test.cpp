// The built program under a clock frozen by libfaketime.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "cases.h"
#include "support/rows.h"
#include "support/run.h"

namespace {

Command omer_at(const Stamp& stamp, std::vector<std::string> args = {}) {
    return frozen_run(OMER_BINARY, stamp, std::move(args));
}

class Program : public testing::TestWithParam<OutputCase> {};

TEST_P(Program, PrintsExactlyTheTwoLines) {
    EXPECT_EQ(run_program(omer_at(GetParam().stamp)), (Outcome{GetParam().expected, "", 0}));
}

INSTANTIATE_TEST_SUITE_P(Dates, Program, testing::ValuesIn(kDateCases), row_name);
INSTANTIATE_TEST_SUITE_P(Times, Program, testing::ValuesIn(kTimeCases), row_name);
INSTANTIATE_TEST_SUITE_P(LocalDate, Program, testing::ValuesIn(kLocalDateCases), row_name);

TEST(ProgramRun, IgnoresArguments) {
    Outcome ran = run_program(omer_at(kTenthOfApril, {"--help", "-v", "extra words"}));
    EXPECT_EQ(ran, (Outcome{kTenthOfAprilOutput, "", 0}));
}

class ProgramInput : public testing::TestWithParam<Input> {};

// A read of the silent pipe would wait until the time limit.
TEST_P(ProgramInput, IsNeverRead) {
    Command what = omer_at(kTenthOfApril);
    what.stdin_from = GetParam();
    what.time_limit_seconds = 5;
    Outcome ran = run_program(what);
    EXPECT_FALSE(ran.timed_out) << "omer waited for standard input";
    EXPECT_EQ(ran, (Outcome{kTenthOfAprilOutput, "", 0}));
}

INSTANTIATE_TEST_SUITE_P(Inputs, ProgramInput, testing::Values(Input::Closed, Input::SilentPipe),
                         testing::PrintToStringParamName());

// omer at the tenth of April with the fault shim preloaded, in the mode that setting names.
Command with_fault(const std::string& setting) {
    Command what = omer_at(kTenthOfApril);
    what.env = frozen_at(kTenthOfApril, true);
    what.env.push_back(setting);
    what.time_limit_seconds = 10;  // a write retried for ever would run past it
    return what;
}

struct FaultCase {
    const char* name;
    const char* setting;  // the fault shim's mode
    Outcome shown;
};

std::ostream& operator<<(std::ostream& os, const FaultCase& c) { return os << c.name; }

class ProgramFault : public testing::TestWithParam<FaultCase> {};

TEST_P(ProgramFault, IsCarriedOnOrReportedWithStatusOne) {
    Outcome ran = run_program(with_fault(GetParam().setting));
    EXPECT_FALSE(ran.timed_out);
    EXPECT_EQ(ran, GetParam().shown);
}

const char* const kEio = "omer: write error: Input/output error\n";

const FaultCase kProgramFaultCases[] = {
    // Each write takes one byte, or every other one is interrupted.
    {"ShortWrites", "OMER_TEST_WRITES=short", {kTenthOfAprilOutput, "", 0}},
    {"InterruptedWrites", "OMER_TEST_WRITES=interrupted", {kTenthOfAprilOutput, "", 0}},
    {"WriteTakesNothing", "OMER_TEST_WRITES=zero", {"", kEio, 1}},
    {"WriteFailsWithoutAReason", "OMER_TEST_WRITES=fails_silently", {"", kEio, 1}},
    // The count would wrap and the next write send what lies past the line.
    {"WriteClaimsMoreThanAsked", "OMER_TEST_WRITES=too_much", {OMER_TENTH_OF_APRIL, kEio, 1}},
    // A write that the file system took, and lost, is reported only here.
    {"CloseFails", "OMER_TEST_CLOSE=fails",
     {kTenthOfAprilOutput, "omer: write error: Disk quota exceeded\n", 1}},
    {"ClockUnreadable", "OMER_TEST_CLOCK=unreadable",
     {"", "omer: cannot read the local date: Invalid argument\n", 1}},
    {"NoLocalTimeAfterTheDate", "OMER_TEST_CLOCK=second_fails",
     {OMER_TENTH_OF_APRIL, "omer: cannot read the local time: Value too large for defined data type\n",
      1}},
    // The date and the time of day, read within one second, are one turn
    // of that second into a local time: a second turn would fail.
    {"OneTurnOfASecondForTheDateAndTheTime", "OMER_TEST_CLOCK=later_turns_fail", {kTenthOfAprilOutput, "", 0}},
};

INSTANTIATE_TEST_SUITE_P(Shim, ProgramFault, testing::ValuesIn(kProgramFaultCases), row_name);

// The clock ticks past midnight between the date and the time of day: the
// first line is the ninth's, and the second is read afresh, at midnight.
TEST(ProgramClock, ReadsTheTimeOfDayAfreshAfterTheDate) {
    const Stamp last_second_of_the_ninth{"2026-04-09 23:59:59.005", "UTC"};
    Command what = omer_at(last_second_of_the_ninth);
    what.env = frozen_at(last_second_of_the_ninth, true);
    what.env.push_back("OMER_TEST_CLOCK=ticks");
    EXPECT_EQ(run_program(what),
              (Outcome{"04-09-2026: Count Omer day 14 at night\r\nGive Tzadaka Today\r\n", "", 0}));
}

class ProgramWriteError : public testing::TestWithParam<WriteFailureCase> {};

// On the real clock: libfaketime opens files of its own, which would take
// the place of a closed standard output.
TEST_P(ProgramWriteError, IsReportedWithStatusOne) {
    Command what = target_command(OMER_BINARY);
    what.stdout_to = GetParam().stdout_to;
    EXPECT_EQ(run_program(what), (Outcome{"", GetParam().message, 1}));
}

const WriteFailureCase kProgramWriteErrorCases[] = {
    {Output::DevFull, "omer: write error: No space left on device\n"},
    {Output::Closed, "omer: write error: Bad file descriptor\n"},
    {Output::ReadOnly, "omer: write error: Bad file descriptor\n"},
};

INSTANTIATE_TEST_SUITE_P(Outputs, ProgramWriteError, testing::ValuesIn(kProgramWriteErrorCases),
                         testing::PrintToStringParamName());

// With nowhere left to say why, omer still ends, and with status 1.
TEST(ProgramWriteError, ToBothStreamsOnAFullDiskEndsWithStatusOne) {
    Command what = target_command(OMER_BINARY);
    what.stdout_to = Output::DevFull;
    what.stderr_on_dev_full = true;
    what.time_limit_seconds = 10;
    Outcome ran = run_program(what);
    EXPECT_FALSE(ran.timed_out);
    EXPECT_EQ(ran, (Outcome{"", "", 1}));
}

// A reader that has gone ends omer by SIGPIPE, as it ends other tools;
// where SIGPIPE is ignored, the write fails and says so.
TEST(ProgramWriteError, ToAPipeWithNoReaderEndsOnSigpipeOrSaysBrokenPipe) {
    Command what = target_command(OMER_BINARY);
    what.stdout_to = Output::NoReader;
    EXPECT_EQ(run_program(what), (Outcome{"", "", 128 + SIGPIPE}));

    what.sigpipe_ignored = true;
    EXPECT_EQ(run_program(what), (Outcome{"", "omer: write error: Broken pipe\n", 1}));
}

}  // namespace
