// The run: the report line, then the exhortation line, on the services given.
#ifndef OMER_FRAME_RUN_H
#define OMER_FRAME_RUN_H

#include "frame/console.h"
#include "platform/os.h"

// What a run needs of the system; main hands it the real one.
struct System {
    bool (*local_date)(CalendarDate& date);
    bool (*local_time)(ClockTime& time);
    ConsoleSink write_stdout;
    ConsoleSink write_stderr;
    bool (*close_stdout)();
    const char* (*last_error)();  // or null, for "error N" with the code
    uint32_t (*last_error_code)();
    const char* error_line_end;  // of the error line: the system's own, as other tools' lines end
};

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;

// Writes the two lines, closes standard output and returns kExitSuccess.
// If the clock cannot be read or standard output cannot be written or
// closed, writes nothing more to it, says why in one line on standard
// error and returns kExitFailure.
int run(const System& system);

#endif
