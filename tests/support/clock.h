// How the tests show a time of day: 12:34:56.78.
#ifndef OMER_TESTS_CLOCK_H
#define OMER_TESTS_CLOCK_H

#include <iomanip>
#include <ostream>

#include "platform/os.h"

// Pads each field to two digits, so 9:5:3.7 prints as 09:05:03.07.
inline std::ostream& operator<<(std::ostream& os, const ClockTime& t) {
    const char fill = os.fill('0');
    os << std::setw(2) << t.hours << ':' << std::setw(2) << t.minutes << ':' << std::setw(2) << t.seconds << '.'
       << std::setw(2) << t.hundredths;
    // Unlike setw, the fill would persist into later output.
    os.fill(fill);
    return os;
}

#endif
