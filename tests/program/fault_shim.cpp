// Preloaded into omer by the end-to-end tests, to bring about faults and
// clocks that a real system gives only now and then.
//
// OMER_TEST_WRITES=short: each write to standard output takes one byte.
// OMER_TEST_WRITES=interrupted: every other one fails with EINTR.
// OMER_TEST_WRITES=zero: each one writes nothing and gives no error.
// OMER_TEST_WRITES=fails_silently: each one fails and leaves errno at 0.
// OMER_TEST_WRITES=too_much: each one writes all and says one byte more.
// OMER_TEST_CLOSE=fails: closing standard output closes it and fails
// with EDQUOT, as a network file system reports a write it has lost.
// OMER_TEST_CLOCK=ticks: each reading of the clock is a second later than
// the one before, as where a run starts at the end of a second.
// OMER_TEST_CLOCK=second_fails: the clock ticks so, and its second turn
// into a local time fails, as for a clock set past what a struct tm holds.
// OMER_TEST_CLOCK=later_turns_fail: every turn after the first fails so,
// on a clock that does not tick.
// OMER_TEST_CLOCK=fails_silently: every turn fails and leaves errno alone.
// OMER_TEST_CLOCK=unreadable: the clock itself cannot be read (EINVAL).
// OMER_TEST_CLOCK=overruns: the first turn writes on past the struct tm,
// over its caller's stack, as a C library with a larger struct would.
// OMER_TEST_NOW=SECONDS[.FRACTION]: the clock stands still at that many
// seconds from the epoch, which may be far past 2038 or before year 0,
// where libfaketime cannot go, and on targets whose 64-bit clock calls
// libfaketime does not replace.
//
// Built with a 64-bit time_t, as omer is: on a 32-bit target the C
// library's headers then name its 64-bit calls, which are the ones that
// these replace.
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {

bool mode_is(const char* variable, const char* mode) {
    const char* value = getenv(variable);
    return value != nullptr && strcmp(value, mode) == 0;
}

// The C library's own call behind a name that these replace.
template <typename Call>
Call next(const char* name) {
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

#if defined(__TIMESIZE) && __TIMESIZE == 32
constexpr const char* kClockGettime = "__clock_gettime64";
constexpr const char* kLocaltimeR = "__localtime64_r";
#else
constexpr const char* kClockGettime = "clock_gettime";
constexpr const char* kLocaltimeR = "localtime_r";
#endif

// Past the caller's guard and return address, and short of the top of
// the stack, where the environment lies.
constexpr size_t kOverrun = 256;

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    static unsigned calls;
    if (fd == STDOUT_FILENO) {
        if (mode_is("OMER_TEST_WRITES", "short") && count > 1)
            count = 1;
        if (mode_is("OMER_TEST_WRITES", "interrupted") && calls++ % 2 == 0) {
            errno = EINTR;
            return -1;
        }
        if (mode_is("OMER_TEST_WRITES", "zero"))
            return 0;
        if (mode_is("OMER_TEST_WRITES", "fails_silently")) {
            errno = 0;
            return -1;
        }
        if (mode_is("OMER_TEST_WRITES", "too_much")) {
            const long written = syscall(SYS_write, fd, bytes, count);
            return written < 0 ? written : written + 1;
        }
    }
    return syscall(SYS_write, fd, bytes, count);
}

extern "C" int close(int fd) {
    const long closed = syscall(SYS_close, fd);
    if (fd == STDOUT_FILENO && closed == 0 && mode_is("OMER_TEST_CLOSE", "fails")) {
        errno = EDQUOT;
        return -1;
    }
    return static_cast<int>(closed);
}

// The clock as it reads before a tick moves it on.
static int read_clock(clockid_t clock, struct timespec* now) {
    if (clock == CLOCK_REALTIME && mode_is("OMER_TEST_CLOCK", "unreadable")) {
        errno = EINVAL;
        return -1;
    }
    const char* seconds = getenv("OMER_TEST_NOW");
    if (clock == CLOCK_REALTIME && seconds != nullptr) {
        char* fraction = nullptr;
        now->tv_sec = static_cast<time_t>(strtoll(seconds, &fraction, 10));
        now->tv_nsec = 0;
        if (*fraction == '.')
            for (long scale = 100000000; scale > 0 && *++fraction >= '0' && *fraction <= '9'; scale /= 10)
                now->tv_nsec += (*fraction - '0') * scale;
        return 0;
    }
    static const auto real = next<int (*)(clockid_t, struct timespec*)>(kClockGettime);
    return real(clock, now);
}

extern "C" int clock_gettime(clockid_t clock, struct timespec* now) {
    static time_t ticks;
    const int read = read_clock(clock, now);
    if (read == 0 && clock == CLOCK_REALTIME &&
        (mode_is("OMER_TEST_CLOCK", "ticks") || mode_is("OMER_TEST_CLOCK", "second_fails")))
        now->tv_sec += ticks++;
    return read;
}

extern "C" struct tm* localtime_r(const time_t* clock, struct tm* local) {
    static unsigned calls;
    ++calls;
    if (mode_is("OMER_TEST_CLOCK", "fails_silently"))
        return nullptr;
    if ((mode_is("OMER_TEST_CLOCK", "second_fails") && calls == 2) ||
        (mode_is("OMER_TEST_CLOCK", "later_turns_fail") && calls > 1)) {
        errno = EOVERFLOW;
        return nullptr;
    }
    static const auto real = next<struct tm* (*)(const time_t*, struct tm*)>(kLocaltimeR);
    struct tm* result = real(clock, local);
    if (mode_is("OMER_TEST_CLOCK", "overruns") && calls == 1)
        memset(local + 1, 0x41, kOverrun);
    return result;
}
