// POSIX: the clock through clock_gettime and localtime_r, output through write(2).
#include <errno.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "platform/os.h"

namespace {

constexpr long kNanosecondsPerHundredth = 10000000;

int last_write_errno;

struct tm local_now(long* nanoseconds) {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local {};
    localtime_r(&now.tv_sec, &local);
    if (nanoseconds != nullptr)
        *nanoseconds = now.tv_nsec;
    return local;
}

bool write_all(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            last_write_errno = written < 0 ? errno : EIO;
            return false;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

CalendarDate os_local_date() {
    struct tm local = local_now(nullptr);
    return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

ClockTime os_local_time() {
    long nanoseconds = 0;
    struct tm local = local_now(&nanoseconds);
    return ClockTime{local.tm_hour, local.tm_min, local.tm_sec,
                     static_cast<int32_t>(nanoseconds / kNanosecondsPerHundredth)};
}

bool os_write_stdout(const char* bytes, size_t count) {
    return write_all(STDOUT_FILENO, bytes, count);
}

bool os_write_stderr(const char* bytes, size_t count) {
    return write_all(STDERR_FILENO, bytes, count);
}

const char* os_write_error() {
    return strerror(last_write_errno);
}
