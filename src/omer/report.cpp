#include "omer/report.h"

namespace {

constexpr int32_t kFirstMonth = 3;       // the count starts in March
constexpr int32_t kMonthLength = 31;     // days added for each month after March
constexpr int32_t kDayOffset = 26;       // day 1 is 27 March
constexpr int32_t kCorrectedMonth = 5;   // May's numbers are one lower,
constexpr int32_t kCorrection = 1;       // since April has only 30 days

}  // namespace

int32_t omer_day(int32_t M, int32_t D) {
    int32_t O = (M - kFirstMonth) * kMonthLength + (D - kDayOffset);
    if (M == kCorrectedMonth)
        O -= kCorrection;
    return O;
}

void write_report_line(Console& out, const CalendarDate& date) {
    // The text date, MM-DD-YYYY.  Four digits of the year always: a year
    // past 9999 or before 0 keeps its last four.
    const int32_t year = date.year % 10000;
    put_digits(out, static_cast<uint32_t>(date.month), 2);
    put_string(out, "-");
    put_digits(out, static_cast<uint32_t>(date.day), 2);
    put_string(out, "-");
    put_digits(out, static_cast<uint32_t>(year < 0 ? -year : year), 4);

    put_string(out, ": Count Omer day");
    put_number(out, omer_day(date.month, date.day));
    put_string(out, "at night");
    end_line(out);
}
