#include "omer/report.h"

namespace {

constexpr int32_t kFirstMonth = 3;       // the count starts in March
constexpr int32_t kMonthLength = 31;     // days added for each month after March
constexpr int32_t kDayOffset = 26;       // day 1 is 27 March
constexpr int32_t kCorrectedMonth = 5;   // May's numbers are one lower,
constexpr int32_t kCorrection = 1;       // since April has only 30 days

void put_digits(char* text, uint32_t value, int32_t width) {
    for (int32_t i = width - 1; i >= 0; --i) {
        text[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

}  // namespace

int32_t omer_day(int32_t M, int32_t D) {
    int32_t O = (M - kFirstMonth) * kMonthLength + (D - kDayOffset);
    if (M == kCorrectedMonth)
        O -= kCorrection;
    return O;
}

void format_text_date(const CalendarDate& date, char* text) {
    put_digits(text, static_cast<uint32_t>(date.month), 2);
    text[2] = '-';
    put_digits(text + 3, static_cast<uint32_t>(date.day), 2);
    text[5] = '-';
    // Four digits always: a year past 9999 or before 0 keeps its last four.
    int32_t year = date.year % 10000;
    put_digits(text + 6, static_cast<uint32_t>(year < 0 ? -year : year), 4);
}

void write_report_line(Console& out, DateSource read_date) {
    // One reading, so that a run at midnight cannot mix two days.
    const CalendarDate date = read_date();
    char text_date[kTextDateLength + 1];
    format_text_date(date, text_date);
    text_date[kTextDateLength] = '\0';

    put_string(out, text_date);
    put_string(out, ": Count Omer day");
    put_number(out, omer_day(date.month, date.day));
    put_string(out, "at night");
    end_line(out);
}
