#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "exhortations/exhortations.h"
#include "exhortations/random.h"
#include "support/capture.h"
#include "support/clock.h"
#include "support/lists.h"
#include "unit/slots.h"

namespace {

struct SlotCase {
    uint32_t state;
    int32_t slot;
};

std::ostream& operator<<(std::ostream& os, const SlotCase& c) { return os << c.state; }


class PickSlot : public testing::TestWithParam<SlotCase> {};

TEST_P(PickSlot, IsTheFloorOfTheCountTimesTheValuePlusOne) {
    EXPECT_EQ(pick_slot(GetParam().state), GetParam().slot);
}

// Each end of the first slot, of the second and of the last, and the
// middle; 1864136 is the second slot's first state for nine texts.
const SlotCase kPickSlotCases[] = {
    {0, 1},
    {first_state_of(2) - 1, 1},
    {first_state_of(2), 2},
    {first_state_of(kExhortationCount) - 1, kExhortationCount - 1},
    {first_state_of(kExhortationCount), kExhortationCount},
    {0x800000, kExhortationCount / 2 + 1},
    {0xFFFFFF, kExhortationCount},
};

INSTANTIATE_TEST_SUITE_P(Bounds, PickSlot, testing::ValuesIn(kPickSlotCases),
                         [](const testing::TestParamInfo<SlotCase>& instance) {
                             return "state" + std::to_string(instance.param.state);
                         });

// The program's table holds the list's texts, each whole, in its order.
TEST(Exhortations, AreTheListsTextsInItsOrder) {
    std::vector<std::string> held;
    for (int32_t slot = 1; slot <= kExhortationCount; ++slot)
        held.push_back(exhortation(slot));
    EXPECT_EQ(held, list_lines(OMER_TEXTS_LIST));
}

// A time of day, the state that seeding from it gives, the state that
// the one draw then gives, and the slot that the draw picks, whose text
// of the list is the line.
struct DrawCase {
    ClockTime time;
    uint32_t seeded;
    uint32_t drawn;
    int32_t slot;
};

std::ostream& operator<<(std::ostream& os, const DrawCase& c) { return os << c.time; }

class ExhortationDraw : public testing::TestWithParam<DrawCase> {};

// Asserted in the order of a run, so that a failure shows where it starts.
TEST_P(ExhortationDraw, SeedsDrawsAndWritesTheTextThatTheTimeOfDayPicks) {
    const DrawCase& c = GetParam();
    Random random{kRandomStart};
    seed_from_time(random, c.time);
    EXPECT_EQ(random.state, c.seeded) << "seeded";
    EXPECT_EQ(next_state(random), c.drawn) << "drawn";

    Capture::reset();
    Console out = Capture::console();
    write_exhortation_line(out, c.time);
    EXPECT_EQ(Capture::written, listed_text(c.slot) + "\r\n");
}

// Times that between them pick every slot in order, so that each text
// is checked whole, and one more.  The draws of midnight, ten
// o'clock, 12:34:56.78 and 23:59:59.99 are about 0.764, 0.035, 0.385 and
// 0.400; 23:59:59.99 and 23:59:59.81 round up to the next single, and
// truncating them instead picks other slots.
const DrawCase kExhortationDrawCases[] = {
    {{10, 0, 0, 0}, 0xD4E100, 0x08FBC3, 1},
    {{0, 7, 0, 0}, 0x007A00, 0x2A30C3, 2},
    {{1, 0, 0, 0}, 0x60AC00, 0x519AC3, 3},
    {{12, 34, 56, 78}, 0x5EFF00, 0x62A1C3, 4},
    {{0, 5, 0, 0}, 0x807200, 0x8A48C3, 5},
    {{0, 3, 0, 0}, 0xC06600, 0x9A6CC3, 6},
    {{0, 0, 0, 0}, 0x000000, 0xC39EC3, 7},
    {{23, 59, 59, 81}, 0x570800, 0xDE86C3, 8},
    {{0, 0, 0, 49}, 0x63F600, 0xEFBCC3, 9},
    {{23, 59, 59, 99}, 0x570A00, 0x6680C3, 4},
};

INSTANTIATE_TEST_SUITE_P(
    Times, ExhortationDraw, testing::ValuesIn(kExhortationDrawCases),
    [](const testing::TestParamInfo<DrawCase>& instance) {
        const ClockTime& t = instance.param.time;
        char name[16];
        std::snprintf(name, sizeof name, "at%02d%02d%02d%02d", t.hours, t.minutes, t.seconds, t.hundredths);
        return std::string(name);
    });

}  // namespace
