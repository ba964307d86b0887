#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "exhortations/exhortations.h"
#include "exhortations/random.h"

namespace {

constexpr double kTwoTo24 = 16777216.0;

double value_of(uint32_t state) { return state / kTwoTo24; }

TEST(Random, FirstValuesFromTheStartingState) {
    Random random{kRandomStart};
    EXPECT_NEAR(value_of(next_state(random)), 0.706, 0.0005);
    EXPECT_NEAR(value_of(next_state(random)), 0.533, 0.0005);
    EXPECT_NEAR(value_of(next_state(random)), 0.580, 0.0005);
}

TEST(Random, SeedingKeepsTheLowByteAndReplacesTheRest) {
    Random random{0xABCDEF};
    seed_with_high_word(random, 0x40E19400);
    EXPECT_EQ(random.state, 0xD4E1EFu);
}

struct SeedCase {
    ClockTime time;
    uint32_t seeded_state;
    double value;
    int32_t slot;
};

std::ostream& operator<<(std::ostream& os, const SeedCase& c) {
    return os << c.time.hours << ':' << c.time.minutes << ':' << c.time.seconds << '.' << c.time.hundredths;
}

class NamedSeed : public testing::TestWithParam<SeedCase> {};

TEST_P(NamedSeed, GivesItsStateDrawAndSlot) {
    const SeedCase& c = GetParam();
    Random random{kRandomStart};
    seed_from_time(random, c.time);
    EXPECT_EQ(random.state, c.seeded_state);
    const uint32_t drawn = next_state(random);
    EXPECT_NEAR(value_of(drawn), c.value, 0.0005);
    EXPECT_EQ(pick_slot(drawn), c.slot);
}

INSTANTIATE_TEST_SUITE_P(Times, NamedSeed,
                         testing::Values(SeedCase{{0, 0, 0, 0}, 0x000000, 0.764, 7},
                                         SeedCase{{10, 0, 0, 0}, 0xD4E100, 0.035, 1},
                                         SeedCase{{12, 34, 56, 78}, 0x5EFF00, 0.385, 4},
                                         SeedCase{{23, 59, 59, 99}, 0x570A00, 0.400, 4}));

TEST(Random, TenOClockHasTheDoubleBytesOfThirtySixThousand) {
    // b4 to b7 of 36000.0 are 00 94 E1 40.
    EXPECT_EQ(seconds_high_word(hundredths_since_midnight({10, 0, 0, 0})), 0x40E19400u);
}

uint32_t high_word_of_float_division(uint32_t hundredths) {
    const double widened = static_cast<double>(static_cast<float>(hundredths) / 100.0f);
    uint64_t bits;
    std::memcpy(&bits, &widened, sizeof bits);
    return static_cast<uint32_t>(bits >> 32);
}

TEST(Random, SeedWordMatchesTheFloatingPointUnitAtEveryHundredthOfTheDay) {
    constexpr uint32_t kHundredthsPerDay = 8640000;
    uint32_t mismatches = 0, first_mismatch = 0;
    for (uint32_t n = 0; n < kHundredthsPerDay; ++n)
        if (seconds_high_word(n) != high_word_of_float_division(n) && mismatches++ == 0)
            first_mismatch = n;
    EXPECT_EQ(mismatches, 0u) << "first at " << first_mismatch << " hundredths";
}

TEST(Random, FullPeriodReachesEveryStateAndSlotOneOnceMore) {
    Random random{0};
    std::array<uint32_t, kExhortationCount + 1> per_slot{};
    uint32_t steps = 0, largest = 0;
    do {
        const uint32_t state = next_state(random);
        ++per_slot[pick_slot(state)];
        largest = std::max(largest, state);
        ++steps;
    } while (random.state != 0 && steps <= (1u << kRandomBits));
    EXPECT_EQ(steps, 1u << kRandomBits);
    EXPECT_EQ(largest, (1u << kRandomBits) - 1);
    EXPECT_EQ(per_slot[1], 1864136u);
    for (int32_t slot = 2; slot <= kExhortationCount; ++slot)
        EXPECT_EQ(per_slot[slot], 1864135u) << "slot " << slot;
}

}  // namespace
