#include <gtest/gtest.h>

#include <string>

#include "frame/run.h"
#include "support/capture.h"
#include "support/rows.h"
#include "support/run.h"

namespace {

// A system whose clock and streams a case scripts.
struct Script {
    bool date_readable = true;
    bool time_readable = true;
    int stdout_fails_at = 0;  // 1-based write, which alone fails; 0 never
    bool close_fails = false;
    const char* reason = "the reason";  // or null, for the code alone
};

Script script;
int date_readings, time_readings, closes;

bool scripted_date(CalendarDate& date) {
    // Every reading after the first is the next day, as at midnight.
    date = ++date_readings == 1 ? CalendarDate{2026, 3, 31} : CalendarDate{2026, 4, 1};
    return script.date_readable;
}

bool scripted_time(ClockTime& time) {
    ++time_readings;
    time = ClockTime{10, 0, 0, 0};
    return script.time_readable;
}

bool scripted_close() {
    ++closes;
    return !script.close_fails;
}

const char* scripted_error() { return script.reason; }

// ERROR_DISK_FULL, as Windows' error code for a reason it has no words for.
uint32_t scripted_error_code() { return 112; }

// Error lines end in LF here, as on POSIX, to tell them from the two lines.
Outcome run_scripted(const Script& s) {
    script = s;
    date_readings = time_readings = closes = 0;
    Capture::reset(s.stdout_fails_at, true);
    CaptureErr::reset();
    const int status =
        run(System{scripted_date, scripted_time, Capture::sink, CaptureErr::sink, scripted_close, scripted_error,
                   scripted_error_code, "\n"});
    return Outcome{Capture::written, CaptureErr::written, status};
}

#define OMER_REPORT_LINE "03-31-2026: Count Omer day 5 at night\r\n"
constexpr const char* kReportLine = OMER_REPORT_LINE;
constexpr const char* kTwoLines = OMER_REPORT_LINE "Do one more Mitzva\r\n";

TEST(Run, WritesTheTwoLinesFromOneReadingOfEachClock) {
    EXPECT_EQ(run_scripted({}), (Outcome{kTwoLines, "", kExitSuccess}));
    EXPECT_EQ(date_readings, 1) << "month, day and text date come from one reading";
    EXPECT_EQ(time_readings, 1);
    EXPECT_EQ(closes, 1) << "standard output is closed once, at the end";
}

struct FailureCase {
    const char* name;
    Script script;
    const char* out;
    const char* err;
    int stdout_writes;  // tried, the failed one included
    int time_readings;
    int closes;
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c) { return os << c.name; }

class RunFailure : public testing::TestWithParam<FailureCase> {};

// The sink fails once and would work again, so a run that went on past
// the failure would show in the writes tried or the clock read.
TEST_P(RunFailure, StopsAtTheFailureAndSaysWhyOnStandardError) {
    const FailureCase& c = GetParam();
    EXPECT_EQ(run_scripted(c.script), (Outcome{c.out, c.err, kExitFailure}));
    EXPECT_EQ(Capture::writes, c.stdout_writes);
    EXPECT_EQ(time_readings, c.time_readings);
    EXPECT_EQ(closes, c.closes);
}

// As long as a system's own message may run, a German one among them.
#define OMER_LONG_REASON \
    "Auf dem Datentraeger ist nicht genug Speicherplatz vorhanden, um den Vorgang abzuschliessen (Laufwerk C:)"


const FailureCase kRunFailureCases[] = {
    {"DateUnreadable", {.date_readable = false}, "", "omer: cannot read the local date: the reason\n",
     0, 0, 0},
    {"TimeUnreadable", {.time_readable = false}, kReportLine,
     "omer: cannot read the local time: the reason\n", 1, 1, 0},
    {"FirstWriteFails", {.stdout_fails_at = 1}, "", "omer: write error: the reason\n", 1, 0, 0},
    {"SecondWriteFails", {.stdout_fails_at = 2}, kReportLine, "omer: write error: the reason\n", 2, 1,
     0},
    {"CloseFails", {.close_fails = true}, kTwoLines, "omer: write error: the reason\n", 2, 1, 1},
    {"CodeWithoutWords", {.stdout_fails_at = 1, .reason = nullptr}, "", "omer: write error: error 112\n",
     1, 0, 0},
    {"LongReasonIsWrittenWhole", {.stdout_fails_at = 1, .reason = OMER_LONG_REASON}, "",
     "omer: write error: " OMER_LONG_REASON "\n", 1, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunFailure, testing::ValuesIn(kRunFailureCases), row_name);

}  // namespace
