// Preloaded into omer by the end-to-end tests: its writes to standard
// output come back short or interrupted by a signal, as a pipe or a
// terminal may give them.  OMER_TEST_WRITES=short writes one byte a call;
// OMER_TEST_WRITES=interrupted fails every other call with EINTR.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    static const char* const mode = getenv("OMER_TEST_WRITES");
    static unsigned calls;
    if (fd == STDOUT_FILENO && mode != nullptr) {
        if (strcmp(mode, "short") == 0 && count > 1)
            count = 1;
        if (strcmp(mode, "interrupted") == 0 && calls++ % 2 == 0) {
            errno = EINTR;
            return -1;
        }
    }
    return syscall(SYS_write, fd, bytes, count);
}
