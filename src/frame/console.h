// Console output: lines built from string and number items, each written
// with one call to the console's sink.
#ifndef OMER_FRAME_CONSOLE_H
#define OMER_FRAME_CONSOLE_H

#include <stddef.h>
#include <stdint.h>

// Writes all count bytes, or returns false.
using ConsoleSink = bool (*)(const char* bytes, size_t count);

// Longer than any line the program writes, system error text included.
constexpr size_t kLineCapacity = 128;

// The program's two lines end in CR LF on every system; no line end is
// longer.
constexpr char kCrLf[] = "\r\n";
constexpr size_t kLineEndCapacity = 2;

struct Console {
    ConsoleSink sink;
    const char* line_end;  // at most kLineEndCapacity characters
    bool failed;           // a write failed: nothing more is written
    size_t length;
    char line[kLineCapacity];
};

// A console with an empty line; the line's bytes are set as they are put.
inline Console console_on(ConsoleSink sink, const char* line_end = kCrLf) {
    Console out;
    out.sink = sink;
    out.line_end = line_end;
    out.failed = false;
    out.length = 0;
    return out;
}

// Appends text as it stands.
void put_string(Console& out, const char* text);

// Appends the decimal digits of value, with leading zeros to make at
// least width digits, at most 10: 7 with width 2 is "07".
void put_digits(Console& out, uint32_t value, int32_t width);

// Appends value as a numeric field: a blank or a minus sign, the digits,
// then one blank, so 21 is " 21 " and -87 is "-87 ".
void put_number(Console& out, int32_t value);

// Ends the line with the console's line end and writes it.  After the
// first failed write the console writes nothing more, and failed stays set.
void end_line(Console& out);

#endif
