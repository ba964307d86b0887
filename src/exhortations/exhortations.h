// The exhortation line: one of kExhortationCount short texts, picked at random.
#ifndef OMER_EXHORTATIONS_EXHORTATIONS_H
#define OMER_EXHORTATIONS_EXHORTATIONS_H

#include <stdint.h>

#include "frame/console.h"
#include "platform/os.h"

// kExhortationCount: one for each line of src/exhortations/texts.txt.
#include "exhortations/count.h"

// Slot 1 to kExhortationCount for a generator state:
// floor(state / 2^24 * kExhortationCount) + 1.
int32_t pick_slot(uint32_t state);

// The text in a slot from 1 to kExhortationCount.
const char* exhortation(int32_t slot);

// Seeds the generator from the time of day, draws once and writes the
// text that the draw picks as a line of its own.
void write_exhortation_line(Console& out, const ClockTime& time);

#endif
