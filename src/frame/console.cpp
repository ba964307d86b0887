/*
 * Gathers a line's characters in the console's buffer, dropping those past 126 so that the line
 * end still fits, and hands the whole line to the sink in one call.
 */
#include "frame/console.h"

namespace {

constexpr size_t kTextCapacity = kLineCapacity - kLineEndCapacity;
constexpr int32_t kMaxDigits = 10;  // enough for 2^32 - 1

void put_char(Console& out, char c) {
    if (out.length < kTextCapacity)
        out.line[out.length++] = c;
}

}  // namespace

void put_string(Console& out, const char* text) {
    while (*text != '\0')
        put_char(out, *text++);
}

void put_digits(Console& out, uint32_t value, int32_t width) {
    char digits[kMaxDigits];
    if (width > kMaxDigits)
        width = kMaxDigits;
    int32_t count = 0;
    // Digits come lowest first, so 7 with width 2 is stored as 7, 0 and put in reverse; the body
    // runs once even for 0.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 || count < width);
    while (count > 0)
        put_char(out, digits[--count]);
}

void put_number(Console& out, int32_t value) {
    put_char(out, value < 0 ? '-' : ' ');
    // The magnitude as unsigned, so that even INT32_MIN has one.
    put_digits(out, value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value), 1);
    put_char(out, ' ');
}

void end_line(Console& out) {
    // put_char kept room for it.
    for (const char* end = out.line_end; *end != '\0'; ++end)
        out.line[out.length++] = *end;
    if (!out.failed && !out.sink(out.line, out.length))
        out.failed = true;
    // Emptied even after a failure, so the next line starts at the front of the buffer.
    out.length = 0;
}
