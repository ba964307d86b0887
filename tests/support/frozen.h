// Freezing omer's clock at a chosen instant: libfaketime's clock where
// it freezes this build's, the fault shim's own elsewhere.  A group that
// includes this defines LIBFAKETIME, FAULT_SHIM and OMER_BINARY.
#ifndef OMER_TESTS_FROZEN_H
#define OMER_TESTS_FROZEN_H

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/run.h"

struct Stamp {
    const char* faketime;  // local time in tz; a third digit keeps the fraction inside its hundredth
    const char* tz;
};

// The environment that preloads libraries, in order, into a program.
// ld.so splits LD_PRELOAD at blanks as well as colons, so a library whose
// path holds a blank (a build in "My Projects") goes in by its file name,
// from its folder on LD_LIBRARY_PATH, which only colons split.
inline std::vector<std::string> preloading(const std::vector<std::string>& libraries) {
    std::string preload, folders;
    for (const std::string& library : libraries) {
        const size_t slash = library.rfind('/');
        const bool by_name = library.find(' ') != std::string::npos && slash != std::string::npos;
        if (by_name)
            folders.append(folders.empty() ? "" : ":").append(library, 0, slash);
        preload.append(preload.empty() ? "" : ":").append(library, by_name ? slash + 1 : 0);
    }
    std::vector<std::string> env = {"LD_PRELOAD=" + preload};
    if (!folders.empty())
        env.push_back("LD_LIBRARY_PATH=" + folders);
    return env;
}

// The environment in which libfaketime freezes the clock at stamp, with
// another library preloaded before it where one is named.
inline std::vector<std::string> libfaketime_at(const Stamp& stamp, const std::string& preload_first = "") {
    std::vector<std::string> env = preloading(
        preload_first.empty() ? std::vector<std::string>{LIBFAKETIME} : std::vector<std::string>{preload_first, LIBFAKETIME});
    env.insert(env.end(), {std::string("FAKETIME=") + stamp.faketime, std::string("TZ=") + stamp.tz});
    return env;
}

// The seconds from the epoch of stamp, with its fraction: its local time read
// in its zone.  An offset far out ("+N") stands for that many seconds.
inline std::string epoch_seconds_of(const Stamp& stamp) {
    const std::string text = stamp.faketime;
    if (text[0] == '+')
        return text.substr(1);
    struct tm local {};
    int fraction_at = 0;
    std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%n", &local.tm_year, &local.tm_mon, &local.tm_mday, &local.tm_hour,
                &local.tm_min, &local.tm_sec, &fraction_at);
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;
    const char* zone = std::getenv("TZ");
    const std::string saved = zone != nullptr ? zone : "";
    setenv("TZ", stamp.tz, 1);
    tzset();
    const time_t seconds = mktime(&local);
    zone != nullptr ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
    tzset();
    return std::to_string(static_cast<long long>(seconds)) + text.substr(fraction_at);
}

// The environment in which the fault shim's own clock stands still at
// seconds from the epoch, read in zone tz: this build's shim, or another
// built for the program's architecture.
inline std::vector<std::string> shim_clock_at(const std::string& seconds, const char* tz,
                                              const std::string& shim = FAULT_SHIM) {
    std::vector<std::string> env = preloading({shim});
    env.insert(env.end(), {"OMER_TEST_NOW=" + seconds, std::string("TZ=") + tz});
    return env;
}

// Whether libfaketime freezes this build's clock at stamp, found by
// trying it there: the program must print the stamp's own date.  A
// target whose 64-bit clock calls it does not replace reads the real
// clock, and a libfaketime whose time_t is 32 bits (i386's own) cannot
// reach past 2038.  A stamp far out ("+N") is the shim's alone.
inline bool libfaketime_freezes_omer_at(const Stamp& stamp) {
    const std::string text = stamp.faketime;
    if (std::string(LIBFAKETIME).empty() || text[0] == '+')
        return false;
    static std::map<std::string, bool> tried;
    const std::string key = text + " " + stamp.tz;
    if (tried.count(key) == 0) {
        Command probe = target_command(OMER_BINARY);
        probe.env = libfaketime_at(stamp);
        const std::string date = text.substr(5, 2) + "-" + text.substr(8, 2) + "-" + text.substr(0, 4) + ": ";
        tried[key] = run_program(probe).out.rfind(date, 0) == 0;
    }
    return tried[key];
}

// The environment that freezes omer's clock at stamp: libfaketime's, or
// the fault shim's own clock where libfaketime cannot; with the fault
// shim preloaded for its faults where asked.
inline std::vector<std::string> frozen_at(const Stamp& stamp, bool with_fault_shim = false) {
    if (libfaketime_freezes_omer_at(stamp))
        return libfaketime_at(stamp, with_fault_shim ? FAULT_SHIM : "");
    return shim_clock_at(epoch_seconds_of(stamp), stamp.tz);
}

// A command that runs program, a build of this target's, with args, under the clock frozen at stamp.
inline Command frozen_run(const std::string& program, const Stamp& stamp, std::vector<std::string> args = {}) {
    Command what = target_command(program, std::move(args));
    what.env = frozen_at(stamp);
    return what;
}

#endif
