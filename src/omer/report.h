// The report line: the date and the day of the Omer to be counted that night.
#ifndef OMER_OMER_REPORT_H
#define OMER_OMER_REPORT_H

#include <stdint.h>

#include "frame/console.h"
#include "platform/os.h"

// The day of the count O for the month M (1 to 12) and the day of the
// month D (1 to 31), whatever the year: 1 on 27 March, 49 on 14 May, and
// the same formula, unchecked, outside it.
int32_t omer_day(int32_t M, int32_t D);

// Writes the report line for date; for 10 April,
// "04-10-2026: Count Omer day 15 at night".
void write_report_line(Console& out, const CalendarDate& date);

#endif
