// The run: the report line, then the exhortation line, on the services given.
#ifndef OMER_FRAME_RUN_H
#define OMER_FRAME_RUN_H

#include "frame/console.h"
#include "platform/os.h"

// OMER_EXIT_SUCCESS, OMER_EXIT_FAILURE and the error lines' starts,
// OMER_ERROR_DATE and the others, of src/frame/messages.txt.
#include "frame/messages.h"

constexpr int kExitSuccess = OMER_EXIT_SUCCESS;
constexpr int kExitFailure = OMER_EXIT_FAILURE;

// Writes the two lines, closes standard output and returns kExitSuccess.
// If the clock cannot be read or standard output cannot be written or
// closed, writes nothing more to it, says why in one line on standard
// error and returns kExitFailure.
int run(const System& system);

#endif
