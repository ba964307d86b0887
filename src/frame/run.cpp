#include "frame/run.h"

#include "exhortations/exhortations.h"
#include "omer/report.h"

namespace {

constexpr char kWriteError[] = OMER_ERROR_WRITE;  // of two failures

// Says on standard error what failed, the start of the line up to the
// system's reason, and why: in the system's words, or by the code where
// it has none for it.
int fail(const System& system, const char* what) {
    Console err = console_on(system.write_stderr, system.error_line_end);
    put_string(err, what);
    if (const char* reason = system.last_error()) {
        put_string(err, reason);
    } else {
        put_string(err, "error ");
        put_digits(err, system.last_error_code(), 1);
    }
    end_line(err);  // nowhere left to complain if this fails too
    return kExitFailure;
}

}  // namespace

int run(const System& system) {
    Console out = console_on(system.write_stdout);

    // One reading of the date, so that a run at midnight cannot mix two days.
    CalendarDate date;
    if (!system.local_date(date))
        return fail(system, OMER_ERROR_DATE);
    write_report_line(out, date);
    if (out.failed)
        return fail(system, kWriteError);

    ClockTime time;
    if (!system.local_time(time))
        return fail(system, OMER_ERROR_TIME);
    write_exhortation_line(out, time);
    if (out.failed || !system.close_stdout())
        return fail(system, kWriteError);
    return kExitSuccess;
}
