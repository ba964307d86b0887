#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "exhortations/exhortations.h"
#include "support/capture.h"

namespace {

TEST(Exhortations, TableHoldsTheNineTextsInSlotOrder) {
    const char* const expected[kExhortationCount] = {
        "Do one more Mitzva",
        "Rebbe updates at (555) 555 - 0142",
        "Stop Telling Loshem Hora Now",
        "We want Moshiach Now",
        "Do an act of kindness today",
        "Learn Torah Now",
        "Give Tzadaka Today",
        "Quibblefrost for Governor of New York",
        "<this space for rent>",
    };
    for (int32_t slot = 1; slot <= kExhortationCount; ++slot)
        EXPECT_STREQ(exhortation(slot), expected[slot - 1]) << "slot " << slot;
    EXPECT_EQ(std::strlen(exhortation(2)), 33u);
}

struct SlotCase {
    uint32_t state;
    int32_t slot;
};

std::ostream& operator<<(std::ostream& os, const SlotCase& c) { return os << c.state; }

class PickSlot : public testing::TestWithParam<SlotCase> {};

TEST_P(PickSlot, IsTheFloorOfNineTimesTheValuePlusOne) {
    EXPECT_EQ(pick_slot(GetParam().state), GetParam().slot);
}

// 1864136 is the first state with 9 * state >= 2^24.
INSTANTIATE_TEST_SUITE_P(Bounds, PickSlot,
                         testing::Values(SlotCase{0, 1}, SlotCase{1864135, 1}, SlotCase{1864136, 2},
                                         SlotCase{0x800000, 5}, SlotCase{0xFFFFFF, 9}));

ClockTime scripted_time;
ClockTime read_scripted_time() { return scripted_time; }

struct TimeCase {
    ClockTime time;
    const char* line;
};

std::ostream& operator<<(std::ostream& os, const TimeCase& c) { return os << c.line; }

class ExhortationLine : public testing::TestWithParam<TimeCase> {};

TEST_P(ExhortationLine, IsTheTextAloneAtTheNamedTimes) {
    scripted_time = GetParam().time;
    Capture::reset();
    Console out = Capture::console();
    write_exhortation_line(out, read_scripted_time);
    EXPECT_EQ(Capture::written, std::string(GetParam().line) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Times, ExhortationLine,
                         testing::Values(TimeCase{{0, 0, 0, 0}, "Give Tzadaka Today"},
                                         TimeCase{{10, 0, 0, 0}, "Do one more Mitzva"},
                                         TimeCase{{12, 34, 56, 78}, "We want Moshiach Now"},
                                         TimeCase{{23, 59, 59, 99}, "We want Moshiach Now"}));

}  // namespace
