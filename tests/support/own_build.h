// A build of its own of a project of this tree, configured by the test.
#ifndef OMER_TESTS_OWN_BUILD_H
#define OMER_TESTS_OWN_BUILD_H

#include <string>
#include <vector>

#include "support/run.h"

// Configures the project in source in build, by the compiler and the
// generator of the build under test (its group defines CMAKE_COMMAND,
// GENERATOR and CXX_COMPILER), without its tests unless settings turn
// them on, with env added to the environment; returns what cmake gave.
inline Outcome configure_own_project(const std::string& source, const std::string& build,
                                     const std::vector<std::string>& settings,
                                     const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = {CMAKE_COMMAND, "-S", source,         "-B", build, "-G", GENERATOR,
                                     "-DBUILD_TESTING=OFF", "-DCMAKE_CXX_COMPILER=" CXX_COMPILER};
    argv.insert(argv.end(), settings.begin(), settings.end());
    return run_tool(argv, env);
}

#endif
