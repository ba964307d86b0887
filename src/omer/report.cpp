#include "omer/report.h"

namespace {

constexpr int32_t kFirstMonth = 3;       // the count starts in March
constexpr int32_t kMonthLength = 31;     // days added for each month after March
constexpr int32_t kDayOffset = 26;       // day 1 is 27 March
constexpr int32_t kCorrectedMonth = 5;   // May's numbers are one lower,
constexpr int32_t kCorrection = 1;       // since April has only 30 days

constexpr uint32_t kYearsPrinted = 10000;  // the text date has four digits of the year

}  // namespace

int32_t omer_day(int32_t M, int32_t D) {
    int32_t O = (M - kFirstMonth) * kMonthLength + (D - kDayOffset);
    if (M == kCorrectedMonth)
        O -= kCorrection;
    return O;
}

void write_report_line(Console& out, const CalendarDate& date) {
    // The text date, MM-DD-YYYY.  Four digits of the year always: a year
    // past 9999 keeps its last four.
    put_digits(out, static_cast<uint32_t>(date.month), 2);
    put_string(out, "-");
    put_digits(out, static_cast<uint32_t>(date.day), 2);
    put_string(out, "-");
    put_digits(out, date.year % kYearsPrinted, 4);

    put_string(out, ": Count Omer day");
    put_number(out, omer_day(date.month, date.day));
    put_string(out, "at night");
    end_line(out);
}
