#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "exhortations/exhortations.h"
#include "exhortations/random.h"
#include "unit/slots.h"

namespace {

TEST(Random, FirstStatesFromTheStartingState) {
    // About 0.706, 0.533 and 0.580 as values.
    Random random{kRandomStart};
    EXPECT_EQ(next_state(random), 0xB49EC3u);
    EXPECT_EQ(next_state(random), 0x888E7Au);
    EXPECT_EQ(next_state(random), 0x945B55u);
}

struct JoinCase {
    uint32_t state;
    uint32_t high_word;
    uint32_t seeded;
};

std::ostream& operator<<(std::ostream& os, const JoinCase& c) {
    return os << std::hex << "state " << c.state << ", high word " << c.high_word;
}

class Seeding : public testing::TestWithParam<JoinCase> {};

TEST_P(Seeding, XorsTheHalvesIntoTheTopTwoBytesAndKeepsTheLowByte) {
    Random random{GetParam().state};
    seed_with_high_word(random, GetParam().high_word);
    EXPECT_EQ(random.state, GetParam().seeded);
}

// Halves that share bits tell XOR from OR and from addition.
const JoinCase kSeedingCases[] = {
    {0xABCDEF, 0x40E19400, 0xD4E1EF},
    {0x000012, 0xFFFF00FF, 0xFF0012},
    {0x123456, 0xF0F00FF0, 0xFF0056},
    {0xFFFFFF, 0x40F517FF, 0x570AFF},
};

INSTANTIATE_TEST_SUITE_P(Words, Seeding, testing::ValuesIn(kSeedingCases),
                         [](const testing::TestParamInfo<JoinCase>& instance) {
                             char name[32];
                             std::snprintf(name, sizeof name, "state%06X_word%08X", instance.param.state,
                                           instance.param.high_word);
                             return std::string(name);
                         });

TEST(Random, TenOClockHasTheDoubleBytesOfThirtySixThousand) {
    // b4 to b7 of 36000.0 are 00 94 E1 40.
    EXPECT_EQ(seconds_high_word(hundredths_since_midnight({10, 0, 0, 0})), 0x40E19400u);
}

uint32_t high_word_of_float_division(uint32_t hundredths) {
    // Stored, so that a unit that divides in a wider format (the x87)
    // rounds the quotient to single as the rule does.
    volatile float quotient = static_cast<float>(hundredths) / 100.0f;
    const double widened = quotient;
    uint64_t bits;
    std::memcpy(&bits, &widened, sizeof bits);
    return static_cast<uint32_t>(bits >> 32);
}

// Every count below 2^24 is exact as a single, so the floating-point
// unit's one rounded division is the reference over the whole domain.
TEST(Random, SeedWordMatchesTheFloatingPointUnitForEveryCountBelowTwoTo24) {
    uint32_t mismatches = 0, first_mismatch = 0;
    for (uint32_t n = 0; n < 1u << 24; ++n)
        if (seconds_high_word(n) != high_word_of_float_division(n) && mismatches++ == 0)
            first_mismatch = n;
    EXPECT_EQ(mismatches, 0u) << "first at " << first_mismatch << " hundredths";
}

TEST(Random, FullPeriodReachesEveryStateAndEachSlotAsOftenAsItHasStates) {
    Random random{0};
    std::array<uint32_t, kExhortationCount + 1> per_slot{};
    uint32_t steps = 0, largest = 0;
    do {
        const uint32_t state = next_state(random);
        ++per_slot.at(static_cast<size_t>(pick_slot(state)));
        largest = std::max(largest, state);
        ++steps;
    } while (random.state != 0 && steps <= (1u << kRandomBits));
    EXPECT_EQ(steps, 1u << kRandomBits);
    EXPECT_EQ(largest, (1u << kRandomBits) - 1);
    EXPECT_EQ(per_slot.at(0), 0u);
    for (int32_t slot = 1; slot <= kExhortationCount; ++slot)
        EXPECT_EQ(per_slot.at(static_cast<size_t>(slot)), first_state_of(slot + 1) - first_state_of(slot))
            << "slot " << slot;
}

}  // namespace
