// Running a Windows program under Wine, in a prefix of the tests' own.
#ifndef OMER_TESTS_WINE_H
#define OMER_TESTS_WINE_H

#include <string>
#include <vector>

#include "support/run.h"

// Wine 10 aborts at start-up ("free(): invalid pointer") wherever TMPDIR
// is set, so it has none; it keeps its temporary files in its prefix.
inline std::vector<std::string> wine_env(const std::string& prefix, std::vector<std::string> extra = {}) {
    extra.insert(extra.end(), {"WINEPREFIX=" + prefix, "HOME=" + prefix, "WINEDEBUG=-all",
                               "WINEDLLOVERRIDES=mscoree,mshtml=", "TMPDIR"});
    return extra;
}

// exe with args under wine, in prefix, with the settings env.
inline Command wine_command(const std::string& wine, const std::string& prefix, const std::string& exe,
                            std::vector<std::string> env, std::vector<std::string> args = {}) {
    Command what;
    what.argv = {wine, exe};
    what.argv.insert(what.argv.end(), args.begin(), args.end());
    what.env = wine_env(prefix, std::move(env));
    return what;
}

#endif
