// omer: print the day of the Omer to be counted tonight, and an exhortation.
#include "exhortations/exhortations.h"
#include "frame/console.h"
#include "omer/report.h"
#include "platform/os.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitWriteError = 1;

void report_write_error() {
    Console err = console_on(os_write_stderr);
    put_string(err, "omer: write error: ");
    put_string(err, os_write_error());
    end_line(err);  // nowhere left to complain if this fails too
}

}  // namespace

// Arguments and standard input are ignored.
int main() {
    Console out = console_on(os_write_stdout);
    write_report_line(out, os_local_date);
    write_exhortation_line(out, os_local_time);
    if (out.failed) {
        report_write_error();
        return kExitWriteError;
    }
    return kExitSuccess;
}
