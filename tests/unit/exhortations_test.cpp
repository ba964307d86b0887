#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "exhortations/exhortations.h"
#include "support/capture.h"

namespace {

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

struct TimeCase {
    ClockTime time;
    const char* line;
};

std::ostream& operator<<(std::ostream& os, const TimeCase& c) {
    return os << c.time.hours << ':' << c.time.minutes << ':' << c.time.seconds << '.' << c.time.hundredths;
}

class ExhortationLine : public testing::TestWithParam<TimeCase> {};

TEST_P(ExhortationLine, IsTheTextThatTheTimeOfDayPicks) {
    Capture::reset();
    Console out = Capture::console();
    write_exhortation_line(out, GetParam().time);
    EXPECT_EQ(Capture::written, std::string(GetParam().line) + "\r\n");
}

// Times that between them pick every slot, 1 to 9 in order, so that each
// text is checked whole, seeded, drawn and picked as in a run.
INSTANTIATE_TEST_SUITE_P(
    EverySlot, ExhortationLine,
    testing::Values(TimeCase{{10, 0, 0, 0}, "Do one more Mitzva"},
                    TimeCase{{0, 7, 0, 0}, "Rebbe updates at (555) 555 - 0142"},
                    TimeCase{{1, 0, 0, 0}, "Stop Telling Loshem Hora Now"},
                    TimeCase{{12, 34, 56, 78}, "We want Moshiach Now"},
                    TimeCase{{0, 5, 0, 0}, "Do an act of kindness today"},
                    TimeCase{{0, 3, 0, 0}, "Learn Torah Now"},
                    TimeCase{{0, 0, 0, 0}, "Give Tzadaka Today"},
                    TimeCase{{23, 59, 59, 81}, "Quibblefrost for Governor of New York"},
                    TimeCase{{0, 0, 0, 49}, "<this space for rent>"},
                    TimeCase{{23, 59, 59, 99}, "We want Moshiach Now"}),
    [](const testing::TestParamInfo<TimeCase>& instance) {
        const ClockTime& t = instance.param.time;
        char name[16];
        std::snprintf(name, sizeof name, "at%02d%02d%02d%02d", t.hours, t.minutes, t.seconds, t.hundredths);
        return std::string(name);
    });

}  // namespace
