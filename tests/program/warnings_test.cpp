// The compile lines of this build's own code, each with the project's
// warnings; code of others built here keeps its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/text.h"

namespace {

// Looks up the compile command of each source in the table at the end and counts three warning
// flags among its words. The path is SOURCE_DIR joined to source, while name only labels the case.
struct WarnedCase {
    const char* name;
    const char* source;
};

std::ostream& operator<<(std::ostream& os, const WarnedCase& c) { return os << c.source; }

class Warnings : public testing::TestWithParam<WarnedCase> {};

TEST_P(Warnings, CompileLineHoldsEachOfTheProjectsWarningsOnce) {
    std::vector<std::string> line;
    // The loop has no break, so a file compiled more than once is judged by its last entry.
    for (const CompileLine& each : compile_lines(COMPILE_COMMANDS_DIR))
        if (each.file == SOURCE_DIR "/" + std::string(GetParam().source))
            line = each.words;
    // Stops here on a missing entry, which would otherwise show up as three counts of 0.
    ASSERT_FALSE(line.empty()) << "no compile line for " << GetParam().source;
    std::vector<std::string> counted;
    // Whole words are compared: -Wextra-semi does not count as -Wextra, and a doubled -Wall gives
    // "-Wall 2".
    for (const std::string flag : {"-Wall", "-Wextra", "-Wpedantic"})
        counted.push_back(flag + " " + std::to_string(std::count(line.begin(), line.end(), flag)));
    EXPECT_EQ(counted, (std::vector<std::string>{"-Wall 1", "-Wextra 1", "-Wpedantic 1"}));
}

// Names must be unique, of letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Sources, Warnings,
                         testing::Values(WarnedCase{"Main", "src/frame/main.cpp"},
                                         WarnedCase{"OsUnix", "src/platform/os_unix.cpp"},
                                         WarnedCase{"Core", "src/omer/report.cpp"},
                                         WarnedCase{"TestSupport", "tests/support/run.cpp"},
                                         WarnedCase{"FaultShim", "tests/program/fault_shim.cpp"},
                                         WarnedCase{"UnitTests", "tests/unit/report_test.cpp"},
                                         WarnedCase{"ProgramTests", "tests/program/warnings_test.cpp"}),
                         [](const testing::TestParamInfo<WarnedCase>& row) { return std::string(row.param.name); });

}  // namespace
