// Console sinks for tests: each keeps every line written, or fails on demand.
#ifndef OMER_TESTS_CAPTURE_H
#define OMER_TESTS_CAPTURE_H

#include <string>

#include "frame/console.h"

// One sink per Stream, since a sink is a plain function.
template <int Stream>
struct CaptureOf {
    static inline std::string written;
    static inline int writes = 0;
    static inline int fail_from_write = 0;  // 1-based; 0 never fails
    static inline bool fail_once = false;   // and the writes after it work again

    static void reset(int fail_from = 0, bool once = false) {
        written.clear();
        writes = 0;
        fail_from_write = fail_from;
        fail_once = once;
    }

    static bool sink(const char* bytes, size_t count) {
        ++writes;
        if (fail_from_write != 0 && (fail_once ? writes == fail_from_write : writes >= fail_from_write))
            return false;
        written.append(bytes, count);
        return true;
    }

    static Console console() { return console_on(sink); }
};

using Capture = CaptureOf<1>;
using CaptureErr = CaptureOf<2>;

#endif
