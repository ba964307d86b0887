// POSIX: the clock through clock_gettime and localtime_r, output through write(2).
#include <errno.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "platform/os.h"

namespace {

constexpr long kNanosecondsPerHundredth = 10000000;
constexpr int64_t kTmYearBase = 1900;
constexpr int64_t kYearsKept = 10000;  // the date prints four digits of the year

int last_errno;

bool failed_with(int error) {
    // localtime_r need not say why; a clock too far out is the usual cause.
    last_errno = error != 0 ? error : EOVERFLOW;
    return false;
}

bool local_now(struct tm& local, long& nanoseconds) {
    struct timespec now {};
    errno = 0;
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 || localtime_r(&now.tv_sec, &local) == nullptr)
        return failed_with(errno);
    nanoseconds = now.tv_nsec;
    return true;
}

bool write_all(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return failed_with(written < 0 ? errno : EIO);
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

bool os_local_date(CalendarDate& date) {
    struct tm local {};
    long nanoseconds;
    if (!local_now(local, nanoseconds))
        return false;
    // In 64 bits: tm_year may lie within 1900 of INT_MAX.
    const int64_t year = (local.tm_year + kTmYearBase) % kYearsKept;
    date = CalendarDate{static_cast<int32_t>(year), local.tm_mon + 1, local.tm_mday};
    return true;
}

bool os_local_time(ClockTime& time) {
    struct tm local {};
    long nanoseconds;
    if (!local_now(local, nanoseconds))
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

const char* os_last_error() {
    return strerror(last_errno);
}
