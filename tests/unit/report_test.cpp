/*
 * Checks the day number computed from a month and day, then the whole report line written for a
 * date. The number is tested by a table of dates, by a walk through the season and by its extremes
 * over the year. The line tests reset the shared Capture, write one date to a console on it and
 * compare every byte, line end included.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "omer/report.h"
#include "support/capture.h"

namespace {

struct DayCase {
    int32_t month;
    int32_t day;
    int32_t omer;
};

std::ostream& operator<<(std::ostream& os, const DayCase& c) { return os << c.month << '/' << c.day; }

class OmerDay : public testing::TestWithParam<DayCase> {};

TEST_P(OmerDay, FollowsTheFixedFormula) {
    EXPECT_EQ(omer_day(GetParam().month, GetParam().day), GetParam().omer);
}

// All rows fit 31 * month + day - 119, less one in May: 4/10 gives 124 + 10 - 119 = 15, and 5/14
// gives 155 + 14 - 119 - 1 = 49. Hence the step from 66 on 5/31 to 68 on 6/1.
const DayCase kOmerDayCases[] = {
    {3, 26, 0},
    {3, 27, 1},
    {3, 31, 5},
    {4, 1, 6},
    {4, 10, 15},
    {4, 30, 35},
    {5, 1, 36},
    // May is lowered by one
    {5, 14, 49},
    {5, 15, 50},
    {5, 31, 66},
    {6, 1, 68},
    // June is not
    {1, 1, -87},
    {12, 31, 284},
};

INSTANTIATE_TEST_SUITE_P(Dates, OmerDay, testing::ValuesIn(kOmerDayCases),
                         [](const testing::TestParamInfo<DayCase>& instance) {
                             return "month" + std::to_string(instance.param.month) + "day" +
                                    std::to_string(instance.param.day);
                         });

// 27 March to 14 May, every date once: the count itself, 1 to 49 in order.
TEST(OmerDay, CountsTheSeasonOneToFortyNine) {
    const DayCase first{3, 27, 1}, last{5, 14, 49};
    // Indexed by month number; the walk reads only entries 3 to 5, so the zeros merely fill the
    // places before March.
    constexpr int32_t kDaysIn[] = {0, 0, 0, 31, 30, 31};
    int32_t expected = first.omer;
    // The day counts only once the last month is reached, so the walk stops at 5/15, with expected
    // already one past the final count.
    for (int32_t month = first.month, day = first.day; month < last.month || day <= last.day; ++expected) {
        EXPECT_EQ(omer_day(month, day), expected) << DayCase{month, day, expected};
        if (++day > kDaysIn[month]) {
            ++month;
            day = 1;
        }
    }
    EXPECT_EQ(expected - 1, last.omer) << "days in the season";
}

TEST(OmerDay, StaysWithinItsRangeAllYear) {
    int32_t lowest = omer_day(1, 1), highest = lowest;
    // Each month is given 31 days, so dates that do not exist, such as 2/31, must stay in range
    // too.
    for (int32_t month = 1; month <= 12; ++month)
        for (int32_t day = 1; day <= 31; ++day) {
            lowest = std::min(lowest, omer_day(month, day));
            highest = std::max(highest, omer_day(month, day));
        }
    EXPECT_EQ(lowest, -87);
    EXPECT_EQ(highest, 284);
}

struct LineCase {
    CalendarDate date;
    const char* line;
};

std::ostream& operator<<(std::ostream& os, const LineCase& c) {
    return os << c.date.year << '-' << c.date.month << '-' << c.date.day;
}

class ReportLine : public testing::TestWithParam<LineCase> {};

TEST_P(ReportLine, HasTheExactBytes) {
    Capture::reset();
    Console out = Capture::console();
    write_report_line(out, GetParam().date);
    EXPECT_EQ(Capture::written, std::string(GetParam().line) + "\r\n");
    EXPECT_FALSE(out.failed);
}

// The blanks around the number belong to its field, so a minus sign stands right against "day".
// The year shows its last four digits, zero-padded: 999 gives 0999 and 12026 gives 2026.
const LineCase kReportLineCases[] = {
    {{2026, 4, 10}, "04-10-2026: Count Omer day 15 at night"},
    {{2026, 3, 27}, "03-27-2026: Count Omer day 1 at night"},
    {{2026, 5, 14}, "05-14-2026: Count Omer day 49 at night"},
    {{2026, 3, 26}, "03-26-2026: Count Omer day 0 at night"},
    {{2026, 1, 1}, "01-01-2026: Count Omer day-87 at night"},
    {{2026, 12, 31}, "12-31-2026: Count Omer day 284 at night"},
    // The year is printed but plays no part in the number.
    {{1999, 4, 10}, "04-10-1999: Count Omer day 15 at night"},
    {{2000, 9, 9}, "09-09-2000: Count Omer day 169 at night"},
    {{2100, 4, 10}, "04-10-2100: Count Omer day 15 at night"},
    {{999, 1, 2}, "01-02-0999: Count Omer day-86 at night"},
    {{12026, 4, 10}, "04-10-2026: Count Omer day 15 at night"},
    {{4294967295u, 4, 10}, "04-10-7295: Count Omer day 15 at night"},
};

INSTANTIATE_TEST_SUITE_P(
    Dates, ReportLine, testing::ValuesIn(kReportLineCases),
    [](const testing::TestParamInfo<LineCase>& instance) {
        const CalendarDate& d = instance.param.date;
        char name[32];
        // The full year keeps names distinct where the printed lines are alike: 2026 and 12026
        // give on20260410 and on120260410.
        std::snprintf(name, sizeof name, "on%04u%02d%02d", d.year, d.month, d.day);
        return std::string(name);
    });

}  // namespace
