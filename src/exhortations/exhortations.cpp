/*
 * Turns a time of day into one line of fixed text by way of a seed, a single draw and a table
 * lookup.
 */
#include "exhortations/exhortations.h"

#include "exhortations/random.h"

namespace {

// Slot 1 first.  The telephone number is one kept for fiction.
constexpr const char* kExhortations[] = {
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
static_assert(sizeof kExhortations / sizeof kExhortations[0] == kExhortationCount, "one text for each slot");

}  // namespace

int32_t pick_slot(uint32_t state) {
    // The product stays below 9 * 2^24, so it fits 32 bits; state 0x800000 gives 4.5, cut to 4,
    // hence slot 5.
    return static_cast<int32_t>(kExhortationCount * state >> kRandomBits) + 1;
}

const char* exhortation(int32_t slot) {
    return kExhortations[slot - 1];
}

void write_exhortation_line(Console& out, const ClockTime& time) {
    // A fresh generator on each call, so equal times pick equal texts.
    Random random{kRandomStart};
    seed_from_time(random, time);
    put_string(out, exhortation(pick_slot(next_state(random))));
    end_line(out);
}
