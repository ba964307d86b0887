// omer: print the day of the Omer count that a fixed rule gives for tonight, and an exhortation.
#include "frame/run.h"
#include "platform/os.h"

namespace {

constexpr System kSystem{os_local_date, os_local_time, os_write_stdout, os_write_stderr, os_close_stdout,
                          os_last_error, os_last_error_code, os_line_end};

}  // namespace

// Arguments and standard input are ignored.
int main() {
    return run(kSystem);
}
