// Preloaded into omer by the end-to-end tests, to bring about faults that
// a real system gives only now and then.
//
// OMER_TEST_WRITES=short: each write to standard output takes one byte.
// OMER_TEST_WRITES=interrupted: every other one fails with EINTR.
// OMER_TEST_CLOCK=second_fails: the second turn of the clock into a local
// time fails, as for a clock set past what a struct tm holds.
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
    }
    return syscall(SYS_write, fd, bytes, count);
}

extern "C" struct tm* localtime_r(const time_t* clock, struct tm* local) {
    using Localtime = struct tm* (*)(const time_t*, struct tm*);
    static unsigned calls;
    if (mode_is("OMER_TEST_CLOCK", "second_fails") && ++calls == 2) {
        errno = EOVERFLOW;
        return nullptr;
    }
    static const auto real = reinterpret_cast<Localtime>(dlsym(RTLD_NEXT, "localtime_r"));
    return real(clock, local);
}
