// Where each slot's states begin, as the pick defines them: slot k takes
// the states s with (k - 1) * 2^24 <= count * s < k * 2^24.
#ifndef OMER_TESTS_UNIT_SLOTS_H
#define OMER_TESTS_UNIT_SLOTS_H

#include <stdint.h>

#include "exhortations/exhortations.h"
#include "exhortations/random.h"

// The first state of a slot from 1 to kExhortationCount + 1 (2^24, past
// the last): the least s with count * s >= (slot - 1) * 2^24.
constexpr uint32_t first_state_of(int32_t slot) {
    const uint64_t floor = static_cast<uint64_t>(slot - 1) << kRandomBits;
    return static_cast<uint32_t>((floor + kExhortationCount - 1) / kExhortationCount);
}

#endif
