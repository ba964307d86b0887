// The run: the report line, then the exhortation line, on the services given.
#ifndef OMER_FRAME_RUN_H
#define OMER_FRAME_RUN_H

#include "frame/console.h"
#include "platform/os.h"

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;

// Writes the two lines, closes standard output and returns kExitSuccess.
// If the clock cannot be read or standard output cannot be written or
// closed, writes nothing more to it, says why in one line on standard
// error and returns kExitFailure.
int run(const System& system);

#endif
