#include "frame/console.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr size_t kLineEndLength = 2;
constexpr size_t kTextCapacity = kLineCapacity - kLineEndLength;

void put_char(Console& out, char c) {
    if (out.length < kTextCapacity)
        out.line[out.length++] = c;
}

}  // namespace

void put_string(Console& out, const char* text) {
    while (*text != '\0')
        put_char(out, *text++);
}

void put_number(Console& out, int32_t value) {
    put_char(out, value < 0 ? '-' : ' ');
    // The magnitude as unsigned, so that even INT32_MIN has one.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char digits[10];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0)
        put_char(out, digits[--count]);
    put_char(out, ' ');
}

void end_line(Console& out) {
    for (size_t i = 0; i < kLineEndLength; ++i)
        out.line[out.length++] = kLineEnd[i];
    if (!out.failed && !out.sink(out.line, out.length))
        out.failed = true;
    out.length = 0;
}
