// The ports against the port table in facts.cmake: its reader,
// scripts/ports; the cross toolchain, which takes a port's row from it;
// and the README's rows of the ports, which users read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/cmake_script.h"
#include "support/rows.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// A tree of its own in this build, with a copy of each named file of the
// sources, at its path from the top, and a facts.cmake of the given lines.
class PortTree {
  public:
    PortTree(std::initializer_list<const char*> copied, const std::string& facts) {
        for (const char* path : copied) {
            const fs::path copy = fs::path(tree_.path()) / path;
            fs::create_directories(copy.parent_path());
            fs::copy_file(fs::path(SOURCE_DIR) / path, copy);
        }
        write_file(tree_.path() + "/facts.cmake", facts);
    }
    const std::string& path() const { return tree_.path(); }

  private:
    TempDir tree_;
};

// scripts/ports on a copy of the project's facts.cmake whose port table
// is table, in the place of its own.
Outcome ports_of(const std::string& table, const std::vector<std::string>& args = {}) {
    const PortTree tree({"scripts/ports", "cmake/ports.cmake", "cmake/epoch.cmake"},
                        read_file(SOURCE_DIR "/facts.cmake") + "unset(OMER_PORTS)\n" + table);
    std::vector<std::string> argv = {tree.path() + "/scripts/ports"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_tool(argv);
}

// Each port of facts.cmake's port table, in the order of its list, with
// its compiler; a row that the list lacks is no port.
TEST(PortsReader, ListsTheRowsOfTheTableInTheOrderOfItsList) {
    const std::string table = "set(OMER_PORTS zeta alpha beta gamma)\n"
                              "set(OMER_PORT_alpha \"alpha-linux-gnu;alpha;qemu-alpha\")\n"
                              "set(OMER_PORT_beta \"beta-linux-gnu;beta64;qemu-beta\")\n"
                              "set(OMER_PORT_gamma \"gamma-linux-gnuabi;gamma;qemu-gamma\")\n"
                              "set(OMER_PORT_omega \"omega-linux-gnu;omega;qemu-omega\")\n"
                              "set(OMER_PORT_zeta \"zeta-linux-gnu;zeta;qemu-zeta\")\n";
    EXPECT_EQ(ports_of(table), (Outcome{"zeta zeta-linux-gnu qemu-zeta\nalpha alpha-linux-gnu qemu-alpha\n"
                                        "beta beta-linux-gnu qemu-beta\ngamma gamma-linux-gnuabi qemu-gamma\n",
                                        "", 0}));
    EXPECT_EQ(ports_of(table, {"--compilers"}),
              (Outcome{"g++-zeta-linux-gnu\ng++-alpha-linux-gnu\ng++-beta-linux-gnu\ng++-gamma-linux-gnuabi\n", "", 0}));
    EXPECT_EQ(ports_of(table, {"--all"}), (Outcome{"", "usage: scripts/ports [--compilers]\n", 2}));
}

// A port table that could not be read would drop a port out of every
// list at once, or give a list that is not one: each port listed once,
// with its row of three words, TRIPLET;UNAME;QEMU.
struct UnreadablePort {
    const char* name;
    const char* table;  // after a row for alpha
    const char* why;
};

std::ostream& operator<<(std::ostream& os, const UnreadablePort& c) { return os << c.name; }

class PortsUnreadable : public testing::TestWithParam<UnreadablePort> {};

TEST_P(PortsUnreadable, StopAtThePortTableThatCannotBeRead) {
    const std::string table = std::string("set(OMER_PORT_alpha \"alpha-linux-gnu;alpha;qemu-alpha\")\n") + GetParam().table;
    const Outcome stop{"", std::string("scripts/ports: facts.cmake: ") + GetParam().why + "\n", 1};
    EXPECT_EQ(ports_of(table), stop);
    EXPECT_EQ(ports_of(table, {"--compilers"}), stop);
}

#define OMER_NOT_THREE(row) "OMER_PORT_beta is \"" row "\", not three words TRIPLET;UNAME;QEMU"

INSTANTIATE_TEST_SUITE_P(
    Tables, PortsUnreadable,
    testing::Values(
        UnreadablePort{"NoList", "", "OMER_PORTS lists no ports"},
        UnreadablePort{"EmptyList", "set(OMER_PORTS \"\")\n", "OMER_PORTS lists no ports"},
        UnreadablePort{"PortWithoutItsRow", "set(OMER_PORTS alpha beta)\n",
                       "OMER_PORTS lists beta, but no OMER_PORT_beta sets its row"},
        UnreadablePort{"PortListedTwice", "set(OMER_PORTS alpha beta alpha)\nset(OMER_PORT_beta \"b;b;b\")\n",
                       "OMER_PORTS lists alpha twice"},
        UnreadablePort{"PortOfTwoWords", "set(OMER_PORTS alpha \"be ta\")\n",
                       "OMER_PORTS lists 'be ta', which is not a word"},
        UnreadablePort{"RowWithoutEmulator", "set(OMER_PORTS alpha beta)\nset(OMER_PORT_beta \"beta-linux-gnu;beta\")\n",
                       OMER_NOT_THREE("beta-linux-gnu;beta")},
        UnreadablePort{"RowWithAFourthField",
                       "set(OMER_PORTS alpha beta)\nset(OMER_PORT_beta \"beta-linux-gnu;beta;qemu-beta;x\")\n",
                       OMER_NOT_THREE("beta-linux-gnu;beta;qemu-beta;x")},
        UnreadablePort{"RowWithAnEmptyField",
                       "set(OMER_PORTS alpha beta)\nset(OMER_PORT_beta \"beta-linux-gnu;;qemu-beta\")\n",
                       OMER_NOT_THREE("beta-linux-gnu;;qemu-beta")},
        UnreadablePort{"RowOfBlankSeparatedFields",
                       "set(OMER_PORTS alpha beta)\nset(OMER_PORT_beta \"beta-linux-gnu beta qemu-beta\")\n",
                       OMER_NOT_THREE("beta-linux-gnu beta qemu-beta")},
        UnreadablePort{"EmulatorWithArguments",
                       "set(OMER_PORTS alpha beta)\nset(OMER_PORT_beta \"beta-linux-gnu;beta;qemu-beta -L /\")\n",
                       OMER_NOT_THREE("beta-linux-gnu;beta;qemu-beta -L /")}),
    row_name);

// The cross toolchain as a configure reads it, for the port that the
// environment or the configure's -DOMER_PORT names, from a table of two
// ports whose every field differs: what it sets, one line each, or the
// message that stops the configure.  The host is one that runs no port's
// code itself, so that every port runs under its emulator.
struct CrossToolchainCase {
    const char* name;
    std::vector<std::string> env;
    std::vector<std::string> settings;
    Outcome expected;  // for a failure, words within the message
};

std::ostream& operator<<(std::ostream& os, const CrossToolchainCase& c) { return os << c.name; }

class CrossToolchain : public testing::TestWithParam<CrossToolchainCase> {};

TEST_P(CrossToolchain, TakesThePortsRowOfTheTable) {
    const PortTree tree({"cmake/toolchain-cross.cmake"}, "set(OMER_PORTS alpha zeta)\n"
                                                         "set(OMER_PORT_alpha \"alpha-linux-gnu;alpha;qemu-alpha\")\n"
                                                         "set(OMER_PORT_zeta \"zeta-linux-gnuabi;zeta64;qemu-z\")\n");
    write_file(tree.path() + "/read.cmake",
               "cmake_minimum_required(VERSION 3.25)\nset(CMAKE_HOST_SYSTEM_PROCESSOR none)\n"
               "include(${CMAKE_CURRENT_LIST_DIR}/cmake/toolchain-cross.cmake)\n"
               "foreach(set CMAKE_SYSTEM_NAME CMAKE_SYSTEM_PROCESSOR CMAKE_CXX_COMPILER CMAKE_LIBRARY_ARCHITECTURE\n"
               "    CMAKE_FIND_ROOT_PATH CMAKE_CROSSCOMPILING_EMULATOR CMAKE_TRY_COMPILE_PLATFORM_VARIABLES)\n"
               "  message(NOTICE \"${set}: ${${set}}\")\n"
               "endforeach()\n");
    std::vector<std::string> argv = {CMAKE_COMMAND};
    argv.insert(argv.end(), GetParam().settings.begin(), GetParam().settings.end());
    argv.insert(argv.end(), {"-P", tree.path() + "/read.cmake"});
    Outcome read = run_tool(argv, GetParam().env);
    // What message(NOTICE) says goes to stderr: the lines are the outcome.
    if (read.status == 0)
        read = Outcome{read.err, "", 0};
    expect_script_outcome(read, GetParam().expected);
}

#define OMER_ZETA                                                                                                        \
    "CMAKE_SYSTEM_NAME: Linux\nCMAKE_SYSTEM_PROCESSOR: zeta64\nCMAKE_CXX_COMPILER: zeta-linux-gnuabi-g++\n"             \
    "CMAKE_LIBRARY_ARCHITECTURE: zeta-linux-gnuabi\nCMAKE_FIND_ROOT_PATH: /usr/zeta-linux-gnuabi\n"                       \
    "CMAKE_CROSSCOMPILING_EMULATOR: qemu-z;-L;/usr/zeta-linux-gnuabi\nCMAKE_TRY_COMPILE_PLATFORM_VARIABLES: OMER_PORT\n"
#define OMER_NO_PORT "No port is named: set OMER_PORT to one of facts.cmake's ports, alpha zeta"

const CrossToolchainCase kCrossToolchainCases[] = {
    {"PortOfTheEnvironment", {"OMER_PORT=zeta"}, {}, {OMER_ZETA, "", 0}},
    {"PortGivenToTheConfigure", {}, {"-DOMER_PORT=zeta"}, {OMER_ZETA, "", 0}},
    {"ConfigureOverEnvironment", {"OMER_PORT=alpha"}, {"-DOMER_PORT=zeta"}, {OMER_ZETA, "", 0}},
    {"NoPort", {}, {}, {"", OMER_NO_PORT, 1}},
    {"EmptyPort", {"OMER_PORT="}, {}, {"", OMER_NO_PORT, 1}},
    {"UnknownPort", {"OMER_PORT=vax"}, {}, {"", "OMER_PORT is 'vax', which is not one of facts.cmake's ports, alpha zeta", 1}},
    {"PortOfTwoWords", {"OMER_PORT=alpha;x"}, {}, {"", "OMER_PORT is 'alpha;x', which is not one of facts.cmake's ports, alpha zeta", 1}},
    {"RowOfAPortNotListed", {}, {"-DOMER_PORT=beta", "-DOMER_PORT_beta=beta-linux-gnu;beta;qemu-beta"},
     {"", "OMER_PORT is 'beta', which is not one of facts.cmake's ports, alpha zeta", 1}},
};

INSTANTIATE_TEST_SUITE_P(Ports, CrossToolchain, testing::ValuesIn(kCrossToolchainCases), row_name);

// What facts.cmake prints of one of its facts, a list as its words.
std::vector<std::string> fact(const std::string& name) {
    const Outcome printed = run_tool({CMAKE_COMMAND, "-DFACT=" + name, "-P", SOURCE_DIR "/facts.cmake"});
    EXPECT_EQ(printed.status, 0) << printed;
    std::istringstream words(printed.out);
    std::vector<std::string> listed;
    for (std::string word; words >> word;)
        listed.push_back(word);
    return listed;
}

// The ports of the table, and what `uname -m` prints on each.
std::vector<std::string> table_ports() { return fact("OMER_PORTS"); }

std::vector<std::string> table_machines() {
    std::vector<std::string> machines;
    for (const std::string& port : table_ports()) {
        const std::vector<std::string> row = fact("OMER_PORT_" + port);
        machines.push_back(row.size() == 3 ? row[1] : "the row of " + port);
    }
    return machines;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The README's text from the first line that starts with from up to the
// first after it that starts with to; "" where there is none.
std::string readme_between(const std::string& from, const std::string& to) {
    const std::string readme = read_file(SOURCE_DIR "/README.md");
    const size_t start = readme.find("\n" + from);
    if (start == std::string::npos)
        return "";
    const size_t end = readme.find("\n" + to, start + 1);
    return readme.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

// Every match of pattern's first group in text, in order.
std::vector<std::string> matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto at = std::sregex_iterator(text.begin(), text.end(), re); at != std::sregex_iterator(); ++at)
        found.push_back((*at)[1]);
    return found;
}

// Under Download and install: amd64's .deb, "or" each port's by its name.
TEST(ReadmePorts, ListTheDebOfEachPortOfTheTable) {
    const std::string debs = readme_between("(`dpkg --print-architecture` tells it)", "`i386` package needs");
    EXPECT_THAT(debs, testing::HasSubstr("`omer_VERSION_amd64.deb`, or\n"));
    const std::string ports = debs.substr(std::min(debs.size(), debs.find(", or\n")));
    EXPECT_EQ(sorted(matches(ports, "`([^`]+)`")), sorted(table_ports())) << debs;
}

// The table of static archives by what `uname -m` prints: x86_64's, and a
// row for each port's machine that names it first and its archive.
TEST(ReadmePorts, ListTheArchiveOfEachPortsMachine) {
    const std::string rows = readme_between("| `uname -m` | archive |", "A processor older");
    std::vector<std::string> machines = table_machines();
    machines.push_back("x86_64");
    EXPECT_EQ(sorted(matches(rows, "\\| `([^`]+)`[^|]*\\| `omer-VERSION-linux-\\1\\.tar\\.gz`")), sorted(machines))
        << rows;
    EXPECT_EQ(sorted(matches(rows, "`omer-VERSION-linux-([^`]+)\\.tar\\.gz`")), sorted(machines)) << rows;
}

// Under Platforms: amd64 natively, and each port by the cross compilers.
TEST(ReadmePorts, ListEachPortOfTheTableUnderPlatforms) {
    const std::string platforms = readme_between("**POSIX.**", "**Windows.**");
    const std::vector<std::string> found =
        matches(platforms, "amd64 natively, and ((?:[a-z0-9]+(?:,\\s+|\\s+and\\s+))+[a-z0-9]+) by Debian's cross");
    ASSERT_EQ(found.size(), 1U) << platforms;
    std::vector<std::string> named = matches(found[0], "([a-z0-9]+)");
    std::erase(named, "and");
    EXPECT_EQ(sorted(named), sorted(table_ports())) << found[0];
}

}  // namespace
