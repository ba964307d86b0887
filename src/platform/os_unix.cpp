// POSIX: the clock through clock_gettime and localtime_r, output through write(2).
//
// Built with a 64-bit time_t on every target, so that a 32-bit build
// reads its clock past 2038.
#include <errno.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "platform/os.h"

namespace {

constexpr long kNanosecondsPerHundredth = 10000000;
constexpr uint32_t kTmYearBase = 1900;

int last_error_code;
bool zone_known;

// Keeps error as the reason for a failure, or fallback where the system
// gave none, and returns false.
bool failed_with(int error, int fallback) {
    last_error_code = error != 0 ? error : fallback;
    return false;
}

// The last second turned into a local time, and that time.  The time of
// day is read a moment after the date, nearly always within the same
// second, which musl's localtime_r would turn again only after one more
// scan of the whole environment for TZ.
time_t turned_second;
struct tm turned_local;
bool turned_any;

// The local time now, and its nanoseconds where asked for.  POSIX does
// not promise that localtime_r reads TZ; tzset does.
bool local_now(struct tm& local, long* nanoseconds = nullptr) {
    if (!zone_known) {
        tzset();
        zone_known = true;
    }
    struct timespec now {};
    errno = 0;
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return failed_with(errno, EOVERFLOW);
    if (!turned_any || now.tv_sec != turned_second) {
        // localtime_r need not say why; a clock too far out is the usual cause.
        if (localtime_r(&now.tv_sec, &local) == nullptr)
            return failed_with(errno, EOVERFLOW);
        turned_second = now.tv_sec;
        turned_local = local;
        turned_any = true;
    }
    local = turned_local;
    if (nanoseconds != nullptr)
        *nanoseconds = now.tv_nsec;
    return true;
}

// tm_year + 1900 may not fit an int, but its magnitude always fits 32
// unsigned bits, where the sum is exact.
uint32_t year_of(int tm_year) {
    const uint32_t since_base = static_cast<uint32_t>(tm_year);
    return tm_year >= -static_cast<int>(kTmYearBase) ? since_base + kTmYearBase : 0u - since_base - kTmYearBase;
}

bool write_all(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        // Nothing written and no reason given is no progress to wait for;
        // more than was asked would run the count past the line.
        if (written <= 0 || static_cast<size_t>(written) > count)
            return failed_with(written < 0 ? errno : 0, EIO);
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

const char os_line_end[] = "\n";

bool os_local_date(CalendarDate& date) {
    struct tm local {};
    if (!local_now(local))
        return false;
    date = CalendarDate{year_of(local.tm_year), local.tm_mon + 1, local.tm_mday};
    return true;
}

bool os_local_time(ClockTime& time) {
    struct tm local {};
    long nanoseconds = 0;
    if (!local_now(local, &nanoseconds))
        return false;
    time = ClockTime{local.tm_hour, local.tm_min, local.tm_sec,
                     static_cast<int32_t>(nanoseconds / kNanosecondsPerHundredth)};
    return true;
}

bool os_write_stdout(const char* bytes, size_t count) {
    return write_all(STDOUT_FILENO, bytes, count);
}

bool os_write_stderr(const char* bytes, size_t count) {
    return write_all(STDERR_FILENO, bytes, count);
}

// Not tried again after EINTR: Linux has let the descriptor go either way.
bool os_close_stdout() {
    if (close(STDOUT_FILENO) == 0)
        return true;
    return failed_with(errno, EIO);
}

// strerror has words, or a line of its own, for every code.
const char* os_last_error() {
    return strerror(last_error_code);
}

// Never called here, since strerror has words for every code; the run
// asks for the number only where the OS layer has none.
uint32_t os_last_error_code() { return static_cast<uint32_t>(last_error_code); }  // GCOVR_EXCL_LINE

}  // namespace

constexpr System kSystem{os_local_date, os_local_time, os_write_stdout, os_write_stderr, os_close_stdout,
                         os_last_error, os_last_error_code, os_line_end};
