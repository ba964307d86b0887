/*
 * Checks, byte for byte, what a console sends to its sink when a line is built from strings,
 * numbers and digit fields and then ended. Tables of rows drive the parameterised tests, and
 * single tests cover joining, empty lines, cutting and the choice of line end. What was written
 * and how often is held in static members of Capture, shared by all tests, so each test resets it
 * before it makes its console. The last group makes one write fail and checks that the console
 * stays failed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "frame/console.h"
#include "support/capture.h"
#include "support/rows.h"

namespace {

struct NumberCase {
    int32_t value;
    const char* field;
};

// GoogleTest prints a failing parameter through this; without it the message would show the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const NumberCase& c) { return os << c.value; }

class NumericField : public testing::TestWithParam<NumberCase> {};

TEST_P(NumericField, IsSignDigitsAndOneBlank) {
    Capture::reset();
    Console out = Capture::console();
    put_number(out, GetParam().value);
    end_line(out);
    EXPECT_EQ(Capture::written, std::string(GetParam().field) + "\r\n");
}

// The first column is the sign, a blank or a minus, and one blank follows the digits. INT32_MIN is
// here because its magnitude does not fit in an int32_t.
const NumberCase kNumericFieldCases[] = {
    {0, " 0 "},
    {1, " 1 "},
    {9, " 9 "},
    {10, " 10 "},
    {21, " 21 "},
    {284, " 284 "},
    {-1, "-1 "},
    {-87, "-87 "},
    {-100, "-100 "},
    {INT32_MAX, " 2147483647 "},
    {INT32_MIN, "-2147483648 "},
};

INSTANTIATE_TEST_SUITE_P(Values, NumericField, testing::ValuesIn(kNumericFieldCases),
                         [](const testing::TestParamInfo<NumberCase>& instance) {
                             // Widened first, since negating INT32_MIN as 32 bits would overflow.
                             // The sign is spelled out because a test name may not hold a minus:
                             // -87 becomes "minus87".
                             const int64_t v = instance.param.value;
                             return (v < 0 ? "minus" : "plus") + std::to_string(v < 0 ? -v : v);
                         });

struct DigitsCase {
    uint32_t value;
    int32_t width;
    const char* digits;
};

std::ostream& operator<<(std::ostream& os, const DigitsCase& c) { return os << c.value << " in " << c.width; }

class Digits : public testing::TestWithParam<DigitsCase> {};

TEST_P(Digits, AreZeroPaddedToTheWidthUpToTen) {
    Capture::reset();
    Console out = Capture::console();
    put_digits(out, GetParam().value, GetParam().width);
    end_line(out);
    EXPECT_EQ(Capture::written, std::string(GetParam().digits) + "\r\n");
}

// The width is a minimum, so 2026 in 2 keeps all four digits and 0 in 0 still gives one. Widths
// above ten pad no further, however large.
const DigitsCase kDigitsCases[] = {
    {7, 2, "07"},
    {2026, 2, "2026"},
    {999, 4, "0999"},
    {0, 0, "0"},
    {UINT32_MAX, 1, "4294967295"},
    {42, 10, "0000000042"},
    {42, 11, "0000000042"},
    {42, 12, "0000000042"},
    {42, INT32_MAX, "0000000042"},
};

INSTANTIATE_TEST_SUITE_P(Widths, Digits, testing::ValuesIn(kDigitsCases),
                         [](const testing::TestParamInfo<DigitsCase>& instance) {
                             return std::to_string(instance.param.value) + "in" + std::to_string(instance.param.width);
                         });

TEST(ConsoleLine, ItemsFollowEachOtherWithNothingBetween) {
    Capture::reset();
    Console out = Capture::console();
    put_string(out, "day");
    // Gives "-25 ", so the blank before "at" in the expected line is the number's own trailing
    // one.
    put_number(out, -25);
    put_string(out, "at");
    put_string(out, "");
    put_string(out, " night");
    end_line(out);
    EXPECT_EQ(Capture::written, "day-25 at night\r\n");
    EXPECT_EQ(Capture::writes, 1) << "a line goes out in one write";
}

TEST(ConsoleLine, EmptyLineIsJustTheLineEnd) {
    Capture::reset();
    Console out = Capture::console();
    end_line(out);
    end_line(out);
    EXPECT_EQ(Capture::written, "\r\n\r\n");
    EXPECT_FALSE(out.failed);
}

TEST(ConsoleLine, EndsWithTheConsolesOwnLineEnd) {
    Capture::reset();
    Console out = console_on(Capture::sink, "\n");
    put_string(out, "one");
    end_line(out);
    EXPECT_EQ(Capture::written, "one\n");
}

TEST(ConsoleLine, OverlongTextIsCutButTheLineStillEnds) {
    Capture::reset();
    Console out = Capture::console();
    const std::string long_text(3 * kLineCapacity, 'x');
    put_string(out, long_text.c_str());
    put_number(out, 5);
    end_line(out);
    // An assertion that ends the test, because substr below would throw if the text were shorter
    // than its start. The capacity includes the line end, so kLineCapacity - 2 bytes are left for
    // text.
    ASSERT_EQ(Capture::written.size(), kLineCapacity);
    EXPECT_EQ(Capture::written.substr(kLineCapacity - 2), "\r\n");
}

// Two lines, "first" and "second", with the write that fails: the first
// line's, after which nothing more is tried, or the second's, which keeps
// the first line whole.
struct LineFailureCase {
    const char* name;
    int fails_at;          // the write that fails, counted from 1
    bool failed_at_first;  // whether the first line has failed
    const char* written;
};

std::ostream& operator<<(std::ostream& os, const LineFailureCase& c) { return os << c.name; }

class ConsoleLineFailure : public testing::TestWithParam<LineFailureCase> {};

TEST_P(ConsoleLineFailure, WritesNothingAfterTheWriteThatFailed) {
    Capture::reset(GetParam().fails_at);
    Console out = Capture::console();
    put_string(out, "first");
    end_line(out);
    EXPECT_EQ(out.failed, GetParam().failed_at_first);
    put_string(out, "second");
    end_line(out);
    EXPECT_TRUE(out.failed);
    // With the first write failing, the count must stay at 1 although a second line is put and
    // ended.
    EXPECT_EQ(Capture::writes, GetParam().fails_at);
    EXPECT_EQ(Capture::written, GetParam().written);
}

const LineFailureCase kConsoleLineFailureCases[] = {
    {"FailsOnTheFirstLine", 1, true, ""},
    {"FailsOnTheSecondLine", 2, false, "first\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Writes, ConsoleLineFailure, testing::ValuesIn(kConsoleLineFailureCases), row_name);

}  // namespace
