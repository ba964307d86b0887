/*
 * Seeds a generator from the time of day, scales its first draw to a slot and writes that slot's
 * text.
 */
#include "exhortations/exhortations.h"

#include "exhortations/random.h"
#include "exhortations/texts.h"  // kExhortations, of src/exhortations/texts.txt

namespace {

static_assert(sizeof kExhortations / sizeof kExhortations[0] == kExhortationCount, "one text for each slot");

}  // namespace

int32_t pick_slot(uint32_t state) {
    // A state below 2^24 keeps the product within 32 bits for up to 256 texts; state 0 gives slot
    // 1.
    return static_cast<int32_t>(kExhortationCount * state >> kRandomBits) + 1;
}

const char* exhortation(int32_t slot) {
    return kExhortations[slot - 1];
}

void write_exhortation_line(Console& out, const ClockTime& time) {
    Random random{kRandomStart};
    seed_from_time(random, time);
    put_string(out, exhortation(pick_slot(next_state(random))));
    end_line(out);
}
