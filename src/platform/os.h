// The operating system, as omer sees it: the local clock and two output streams.
//
// One implementation per target, chosen by the build, defines kSystem:
// os_unix.cpp, os_win.cpp, os_dos.cpp.  Only <stdint.h> and <stddef.h> are
// used here so that the free-standing core can share these types.
#ifndef OMER_PLATFORM_OS_H
#define OMER_PLATFORM_OS_H

#include <stddef.h>
#include <stdint.h>

struct CalendarDate {
    uint32_t year;  // e.g. 2026; a year before 0 by its distance from 0, as it is printed
    int32_t month;  // 1 to 12
    int32_t day;    // 1 to 31
};

struct ClockTime {
    int32_t hours;       // 0 to 23
    int32_t minutes;     // 0 to 59
    int32_t seconds;     // 0 to 59
    int32_t hundredths;  // 0 to 99
};

// What a run needs of the system.
struct System {
    // The local calendar date and time of day, read afresh on each call, or
    // false where the system cannot turn its clock into a local date.
    bool (*local_date)(CalendarDate& date);
    bool (*local_time)(ClockTime& time);

    // Each writes all count bytes or returns false, as a console's sink
    // does.  Where the system allows, a short or interrupted write is
    // carried on before it counts as failed.
    bool (*write_stdout)(const char* bytes, size_t count);
    bool (*write_stderr)(const char* bytes, size_t count);

    // Closes standard output once the program's lines are out: some file
    // systems report the loss of a write they had taken only then.  False
    // where the system reports a failure.
    bool (*close_stdout)();

    // Why the last failed call above failed: in the system's own words, or
    // null where the system has none for its code, which last_error_code
    // gives, for the run to write as "error N".
    const char* (*last_error)();
    uint32_t (*last_error_code)();

    // How the system's own text lines end, as the lines of other tools do on
    // standard error: LF on POSIX, CR LF on Windows and DOS.
    const char* error_line_end;
};

// This target's system, which main hands to the run.
extern const System kSystem;

#endif
