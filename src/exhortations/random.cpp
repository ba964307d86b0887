#include "exhortations/random.h"

namespace {

constexpr uint32_t kMultiplier = 0xFD43FD;
constexpr uint32_t kIncrement = 0xC39EC3;
constexpr uint32_t kStateMask = (1u << kRandomBits) - 1;

constexpr uint32_t kHundredthsPerSecond = 100;
constexpr uint32_t kSingleFractionBits = 23;
constexpr uint32_t kDoubleExponentBias = 1023;
constexpr uint32_t kDoubleExponentShift = 20;  // within the high word
// The high word holds the top 20 of the double's 52 fraction bits, so the
// single's 23 lose their lowest three.
constexpr uint32_t kFractionBitsDropped = 3;

}  // namespace

uint32_t hundredths_since_midnight(const ClockTime& time) {
    uint32_t seconds = (static_cast<uint32_t>(time.hours) * 60 + static_cast<uint32_t>(time.minutes)) * 60 +
                       static_cast<uint32_t>(time.seconds);
    return seconds * kHundredthsPerSecond + static_cast<uint32_t>(time.hundredths);
}

uint32_t seconds_high_word(uint32_t hundredths) {
    if (hundredths == 0)
        return 0;  // +0.0: every bit clear

    // Scale hundredths by 2^shift until the quotient by 100 has 24 bits:
    // then hundredths / 100 = quotient * 2^-shift, with 2^23 <= quotient.
    // The scaled value stays below 100 * 2^24, well inside 32 bits.
    const uint32_t low = kHundredthsPerSecond << kSingleFractionBits;
    uint32_t scaled = hundredths;
    int32_t shift = 0;
    while (scaled < low) {
        scaled <<= 1;
        ++shift;
    }
    uint32_t mantissa = scaled / kHundredthsPerSecond;
    const uint32_t remainder = scaled % kHundredthsPerSecond;

    // Round to nearest, as the division of two singles does.  Below 2^24
    // hundredths shift is at least 6, so scaled is a multiple of 64, which
    // never leaves 50 over a multiple of 100: there is no tie to break.
    // Nor does rounding carry into a 25th bit, which would take a scaled
    // value within 50 below 100 * 2^24, where no multiple of 64 lies.
    const uint32_t half = kHundredthsPerSecond / 2;
    if (remainder > half)
        ++mantissa;
    const int32_t exponent = static_cast<int32_t>(kSingleFractionBits) - shift;

    const uint32_t fraction = mantissa - (1u << kSingleFractionBits);
    const uint32_t biased = static_cast<uint32_t>(exponent + static_cast<int32_t>(kDoubleExponentBias));
    return biased << kDoubleExponentShift | fraction >> kFractionBitsDropped;
}

void seed_with_high_word(Random& random, uint32_t high_word) {
    const uint32_t wa = high_word & 0xFFFF;  // bytes 4 and 5
    const uint32_t wb = high_word >> 16;     // bytes 6 and 7
    random.state = (random.state & 0xFF) | (wa ^ wb) << 8;
}

void seed_from_time(Random& random, const ClockTime& time) {
    seed_with_high_word(random, seconds_high_word(hundredths_since_midnight(time)));
}

uint32_t next_state(Random& random) {
    // 32-bit arithmetic wraps modulo 2^32, which keeps the low 24 bits exact.
    random.state = (random.state * kMultiplier + kIncrement) & kStateMask;
    return random.state;
}
