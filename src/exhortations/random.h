// A 24-bit linear congruential generator, seeded from the time of day.
//
// The seed is built from the bit pattern of the time of day in seconds as
// a single-precision number widened to a double; that pattern is formed
// here with integer arithmetic, so no floating-point unit is needed.
#ifndef OMER_EXHORTATIONS_RANDOM_H
#define OMER_EXHORTATIONS_RANDOM_H

#include <stdint.h>

#include "platform/os.h"

// The state at start.  Seeding replaces bits 8 to 23 and keeps the low
// byte, so in this program, which seeds before it draws, only that 00
// byte of the start state reaches the draw.
constexpr uint32_t kRandomStart = 0x050000;
constexpr uint32_t kRandomBits = 24;

struct Random {
    uint32_t state;  // 24 bits
};

// Hundredths of a second since midnight.
uint32_t hundredths_since_midnight(const ClockTime& time);

// Bytes 4 to 7 (least significant first) of the double that holds the
// single nearest to hundredths / 100: its sign, exponent and top twenty
// fraction bits.  hundredths must be below 2^24.
uint32_t seconds_high_word(uint32_t hundredths);

// Replaces bits 8 to 23 of the state with the two 16-bit halves of a
// double's high word XORed together, keeping bits 0 to 7.
void seed_with_high_word(Random& random, uint32_t high_word);

void seed_from_time(Random& random, const ClockTime& time);

// Advances the state one step and returns it; the value it stands for is
// state / 2^24, from 0 up to 1 - 2^-24.
uint32_t next_state(Random& random);

#endif
