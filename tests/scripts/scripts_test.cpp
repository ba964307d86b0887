// The program's scripts against stand-ins for the tools they call, which
// log what they are asked: scripts/install-packages against dpkg-query,
// apt-get, sudo and id; scripts/check and scripts/build, each run from a
// tree of its own that holds nothing of the kit, against cmake, ctest and
// the installer; and the windows group's tests/windows/wine-prefix
// against wine64 and wineserver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/rows.h"
#include "support/run.h"
#include "support/script_tree.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

// install-packages against the stand-ins of tests/scripts/standins/install-packages,
// which append their names and arguments to the log, one line a call,
// and the real apt-cache, which reads the package list that apt-get
// update would have fetched into a root of its own (APT_CONFIG).
class InstallPackages : public testing::Test {
  protected:
    void SetUp() override {
        tools_.add_all("tests/scripts/standins/install-packages");
        for (const char* tool : {"sed", "grep", "cat", "env", "apt-cache", "sleep"}) {
            const std::string found = find_tool(tool);
            ASSERT_NE(found, "") << tool << " is not on " << kBarePath;
            fs::create_symlink(found, tools_.path() + "/" + tool);
        }
        apt_root();
        tools_.write("installed", "cmake:amd64 install ok installed\n"
                                  // for two architectures, as multiarch packages may be
                                  "libfaketime:amd64 install ok installed\n"
                                  "libfaketime:i386 install ok installed\n"
                                  "dosbox:amd64 deinstall ok config-files\n");
        tools_.write("log", "");
    }

    // install-packages with packages, as root or as another user with or without sudo.
    Outcome install(std::vector<std::string> packages, bool root, bool with_sudo = true) {
        return run_program(install_command(std::move(packages), root, with_sudo));
    }
    Command install_command(std::vector<std::string> packages, bool root, bool with_sudo = true) {
        if (!with_sudo)
            fs::remove(tools_.path() + "/sudo");
        Command what;
        what.argv = {SOURCE_DIR "/scripts/install-packages"};
        what.argv.insert(what.argv.end(), packages.begin(), packages.end());
        what.env = {"PATH=" + tools_.path(), "STANDINS=" + tools_.path(), "APT_CONFIG=" + apt_.path() + "/apt.conf",
                    root ? "UID_OF_USER=0" : "UID_OF_USER=1000"};
        return what;
    }

    std::string log() const { return tools_.log(); }

    // The archive's packages: those that the tests install, two whose
    // names hold "bzip2" and more, and mawk, which provides awk.
    void apt_root() {
        const std::string root = apt_.path();
        for (const char* folder : {"/etc/apt/apt.conf.d", "/etc/apt/preferences.d", "/etc/apt/sources.list.d",
                                   "/var/lib/apt/lists/partial", "/var/cache/apt", "/var/lib/dpkg"})
            fs::create_directories(root + folder);
        write_file(root + "/var/lib/dpkg/status", "");
        write_file(root + "/etc/apt/sources.list", "deb [trusted=yes] http://deb.example/debian stable main\n");
        write_file(root + "/apt.conf", "Dir \"" + root + "/\";\nAPT::Architecture \"amd64\";\n"
                                       "APT::Architectures { \"amd64\"; };\n");
        std::string packages;
        for (const char* name : {"dosbox", "lintian", "g++-aarch64-linux-gnu", "g++-12", "libstdc++6", "a0.b-c",
                                 "bzip2-doc", "libbzip2-dev", "mawk"})
            packages += std::string("Package: ") + name + "\nVersion: 1.0\nArchitecture: all\n" +
                        (name == std::string("mawk") ? "Provides: awk\n" : "") + "Description: a package\n\n";
        write_file(root + "/var/lib/apt/lists/deb.example_debian_dists_stable_main_binary-all_Packages", packages);
    }

    StandIns tools_;
    TempDir apt_;
};

// A run of install-packages: the packages asked for, as root or as
// another user, with sudo or without; a file that the stand-ins heed,
// with its text; what it prints, and the calls that the stand-ins log.
struct InstallCase {
    const char* name;
    std::vector<std::string> packages;
    bool root;
    bool with_sudo;
    const char* standin_file;  // "in_the_way": what apt-get would remove; "update_fails"; or "" for none
    const char* standin_text;
    Outcome printed;
    std::string log;
};

std::ostream& operator<<(std::ostream& os, const InstallCase& c) { return os << c.name; }

class InstallPackagesRun : public InstallPackages, public testing::WithParamInterface<InstallCase> {};

TEST_P(InstallPackagesRun, InstallsWhatIsMissingOrSaysWhyNot) {
    const InstallCase& row = GetParam();
    if (*row.standin_file != '\0')
        tools_.write(row.standin_file, row.standin_text);
    EXPECT_EQ(install(row.packages, row.root, row.with_sudo), row.printed);
    EXPECT_EQ(log(), row.log);
}

#define OMER_APT_INSTALL "apt-get install -y --no-remove --no-install-recommends"

const InstallCase kInstallCases[] = {
    {"AsksForNothingWhenEveryPackageIsInstalled", {"cmake", "libfaketime"}, true, true, "", "", {"", "", 0}, ""},
    {"AsRootInstallsExactlyTheMissingOnesWithoutSudo", {"cmake", "dosbox", "libfaketime", "lintian"}, true, true, "", "",
     {"Installing dosbox lintian\n", "", 0},
     "apt-get update --error-on=any\n" OMER_APT_INSTALL " dosbox lintian\n"},
    {"AsAnotherUserGoesThroughSudo", {"lintian"}, false, true, "", "", {"Installing lintian\n", "", 0},
     "sudo apt-get update --error-on=any\napt-get update --error-on=any\n"
     "sudo env DEBIAN_FRONTEND=noninteractive " OMER_APT_INSTALL " lintian\n" OMER_APT_INSTALL " lintian\n"},
    {"AsAnotherUserWithoutSudoSaysItNeedsRoot", {"cmake", "lintian"}, false, false, "", "",
     {"", "install-packages: installing lintian needs root: run this as root\n", 1}, ""},
    // A package that the user installed is never removed for one of ours.
    {"StopsWhereAnInstalledPackageWouldBeRemoved", {"g++-aarch64-linux-gnu"}, true, true, "in_the_way",
     "g++-multilib gcc-multilib",
     {"Installing g++-aarch64-linux-gnu\nThe following packages will be REMOVED:\n  g++-multilib gcc-multilib\n",
      "E: Packages need to be removed but remove is disabled.\n", 100},
     "apt-get update --error-on=any\n" OMER_APT_INSTALL " g++-aarch64-linux-gnu\n"},
    // An install from old package lists could fetch what is no longer
    // there; apt-get itself only warns of a list it could not fetch.
    {"StopsWhenTheListsCannotBeUpdated", {"lintian"}, true, true, "update_fails", "",
     {"Installing lintian\n", "E: Failed to fetch http://deb.example/dists/stable/InRelease\n" OMER_UPDATE_FAILED, 100},
     "apt-get update --error-on=any\n"},
};

INSTANTIATE_TEST_SUITE_P(Runs, InstallPackagesRun, testing::ValuesIn(kInstallCases), row_name);

// apt-get would take these as an option, a pattern or a release.
TEST_F(InstallPackages, RefusesWhatIsNotAPackageName) {
    for (const char* name : {"-o", "*.md", "Lintian", "lintian/sid", "lintian=2.1", "lintian:amd64", "", "x"}) {
        Outcome ran = install({"cmake", name}, true);
        EXPECT_EQ(ran, (Outcome{"", std::string("install-packages: '") + name + "' is not the name of a Debian package\n",
                                2}));
    }
    EXPECT_EQ(log(), "");
    EXPECT_EQ(install({"g++-12", "libstdc++6", "a0.b-c"}, true).status, 0);
}

// Where no package has the name exactly, apt-get would take it as a
// pattern, or a virtual package, and install what matches or provides it.
struct UnknownName {
    const char* name;
    std::vector<std::string> packages;
    std::string err;
};

std::ostream& operator<<(std::ostream& os, const UnknownName& c) { return os << c.name; }

class InstallPackagesUnknown : public InstallPackages, public testing::WithParamInterface<UnknownName> {};

TEST_P(InstallPackagesUnknown, InstallsNothingWhereAPackageHasNotTheName) {
    Outcome ran = install(GetParam().packages, true);
    std::string installing = "Installing";
    for (const std::string& package : GetParam().packages)
        installing += package == "cmake" ? "" : " " + package;
    EXPECT_EQ(ran, (Outcome{installing + "\n", GetParam().err, 100}));
    EXPECT_EQ(log(), "apt-get update --error-on=any\n");
}

#define OMER_NO_PACKAGE(name) "install-packages: no package named '" name "': nothing installed\n"

const UnknownName kUnknownNames[] = {
    {"Pattern", {"bzip2.+"}, OMER_NO_PACKAGE("bzip2.+")},
    {"Prefix", {"libbzip2"}, OMER_NO_PACKAGE("libbzip2")},
    {"Virtual", {"awk"}, OMER_NO_PACKAGE("awk")},
    {"Misspelt", {"lintain"}, OMER_NO_PACKAGE("lintain")},
    {"RemoveSuffix", {"lintian-"}, OMER_NO_PACKAGE("lintian-")},
    {"AmongOthers", {"cmake", "lintian", "lib.+-dev", "dosbox", "g++-1"},
     OMER_NO_PACKAGE("lib.+-dev") OMER_NO_PACKAGE("g++-1")},
};

INSTANTIATE_TEST_SUITE_P(Names, InstallPackagesUnknown, testing::ValuesIn(kUnknownNames), row_name);

// A signal sent to install-packages alone, as a check passes one on,
// while apt-get runs: it passes it on to apt-get at once, and both end,
// with the signal's status.
struct InstallSignal {
    const char* name;
    int signal;
    bool root;
    Outcome ran;
    const char* log;
};

std::ostream& operator<<(std::ostream& os, const InstallSignal& c) { return os << c.name; }

class InstallPackagesSignalled : public InstallPackages, public testing::WithParamInterface<InstallSignal> {};

TEST_P(InstallPackagesSignalled, EndsAtOnceWithAptGet) {
    tools_.write("block", "");
    Command what = install_command({"lintian"}, GetParam().root);
    what.interrupt_when = tools_.path() + "/blocked";
    what.interrupt_signal = GetParam().signal;
    what.interrupt_alone = true;
    what.time_limit_seconds = 20;
    EXPECT_EQ(run_program(what), GetParam().ran);
    EXPECT_EQ(log(), GetParam().log);
    const pid_t apt_get = std::stoi(tools_.read("apt-get.pid"));
    const bool still_runs = kill(apt_get, 0) == 0;
    EXPECT_FALSE(still_runs) << "apt-get was left running";
    if (still_runs)
        kill(apt_get, SIGKILL);
}

const InstallSignal kInstallSignals[] = {
    {"InterruptedAsRoot", SIGINT, true, {"Installing lintian\n", "", 130}, "apt-get update --error-on=any\n"},
    {"TerminatedAsRoot", SIGTERM, true, {"Installing lintian\n", "", 143}, "apt-get update --error-on=any\n"},
    {"InterruptedThroughSudo", SIGINT, false, {"Installing lintian\n", "", 130},
     "sudo apt-get update --error-on=any\napt-get update --error-on=any\n"},
    {"HungUpThroughSudo", SIGHUP, false, {"Installing lintian\n", "", 129},
     "sudo apt-get update --error-on=any\napt-get update --error-on=any\n"},
};

INSTANTIATE_TEST_SUITE_P(Signals, InstallPackagesSignalled, testing::ValuesIn(kInstallSignals), row_name);

// The program's check, in a tree that holds nothing of the kit.
class Check : public CheckTree {};

// Every workflow of the program, and nothing of the kit, which the tree
// does not hold.
TEST_F(Check, RunsEveryWorkflowAndEndsWithALineForEach) {
    Outcome ran = run_script({"scripts/check"}, {"FAIL_PRESET=none"});
    EXPECT_EQ(ran, (Outcome{OMER_SEVEN OMER_SEVEN OMER_SEVEN OMER_SEVEN OMER_SEVEN
                                   "\nscripts/check:\n"
                                   "  default: 7/7 passed\n  sanitize: 7/7 passed\n"
                                   "  clang: 7/7 passed\n  clang-sanitize: 7/7 passed\n  coverage: 7/7 passed\n",
                                   "", 0}));
    EXPECT_EQ(tools_.log(), "cmake --workflow --preset default --fresh\ncmake --workflow --preset sanitize --fresh\n"
                            "cmake --workflow --preset clang --fresh\n"
                            "cmake --workflow --preset clang-sanitize --fresh\n"
                            "cmake --workflow --preset coverage --fresh\n");
    EXPECT_FALSE(fs::exists(tree_.path() + "/packaging"));
}

// Started through a link from another folder, a tool works on the tree
// that it belongs to, and makes no build/ beside the link.
TEST_F(Check, WorksOnItsOwnTreeWhenStartedThroughALink) {
    TempDir elsewhere;
    fs::create_directories(elsewhere.path() + "/bin");
    fs::create_symlink(tree_.path() + "/scripts/check", elsewhere.path() + "/bin/check");
    Command what = script_command({"scripts/check", "--native"}, {"FAIL_PRESET=none"});
    what.argv[0] = elsewhere.path() + "/bin/check";
    Outcome ran = run_program(what);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(ran.out.ends_with("\nscripts/check:\n  native: 7/7 passed\n  scripts: 7/7 passed\n")) << ran.out;
    EXPECT_FALSE(fs::exists(elsewhere.path() + "/build"));
    EXPECT_TRUE(fs::exists(tree_.path() + "/build/check-native.log"));
}

// The release is the kit's leg now, and no leg is guessed from a flag.
TEST_F(Check, RefusesAFlagThatIsNotALeg) {
    for (const char* flag : {"--release", "--native=yes", "-x", "native"})
        EXPECT_EQ(run_script({"scripts/check", flag}),
                  (Outcome{"", "usage: scripts/check [--native | --ports]\n", 2}))
            << flag;
    EXPECT_EQ(tools_.log(), "");
}

TEST_F(Check, StopsAtTheFirstWorkflowThatFailsAndGivesItsCountAndStatus) {
    Outcome ran = run_script({"scripts/check"}, {"FAIL_PRESET=sanitize"});
    EXPECT_EQ(ran, (Outcome{OMER_SEVEN "86% tests passed, 1 tests failed out of 7\n"
                                   "cmake: the sanitize step failed\n"
                                   "\nscripts/check:\n"
                                   "  default: 7/7 passed\n  sanitize: 6/7 passed, failed with status 8\n",
                                   "", 8}));
    EXPECT_EQ(tools_.log(), "cmake --workflow --preset default --fresh\ncmake --workflow --preset sanitize --fresh\n");
}

// The program's groups of tests, by their labels: the folders of tests/
// but support/, in name order.
std::vector<std::string> test_groups() {
    std::vector<std::string> groups;
    for (const std::string& name : sorted_names(SOURCE_DIR "/tests"))
        if (fs::is_directory(SOURCE_DIR "/tests/" + name) && name != "support")
            groups.push_back(name);
    return groups;
}

// The groups that doc/testing.md's table of scripts/check's legs names,
// each as `GROUP`, in the row of the command leg.
std::vector<std::string> groups_the_doc_names_for(const std::string& leg) {
    const std::string row = "| `" + leg + "` | ";
    std::vector<std::string> named;
    for (const std::string& line : lines_of(read_file(SOURCE_DIR "/doc/testing.md")))
        if (line.rfind(row, 0) == 0)
            for (const std::string& group : test_groups())
                if (line.find("`" + group + "`", row.size()) != std::string::npos)
                    named.push_back(group);
    return named;
}

// --native tests the groups that doc/testing.md names for it, and no
// other: ctest's -L patterns of the program's build, each tried on each
// of its groups' labels.
TEST_F(Check, NativeRunsTheGroupsThatTheTestingDocNames) {
    Outcome ran = run_script({"scripts/check", "--native"}, {"FAIL_PRESET=none"});
    EXPECT_EQ(ran, (Outcome{OMER_SEVEN OMER_SEVEN "\nscripts/check:\n  native: 7/7 passed\n  scripts: 7/7 passed\n", "",
                            0}));
    const std::vector<std::string> log = lines_of(tools_.log());
    const std::string ctest = "ctest --preset default -L ";
    ASSERT_EQ(log.size(), 4u) << tools_.log();
    EXPECT_EQ(log[0], "cmake --preset default --fresh");
    EXPECT_EQ(log[1], "cmake --build --preset default");
    std::vector<std::string> tested;
    for (const std::string& line : {log[2], log[3]}) {
        ASSERT_EQ(line.rfind(ctest, 0), 0u) << line;
        try {
            const std::regex labels(line.substr(ctest.size()));
            for (const std::string& group : test_groups())
                if (std::regex_search(group, labels))
                    tested.push_back(group);
        } catch (const std::regex_error&) {
            FAIL() << "not a pattern: " << line;
        }
    }
    std::sort(tested.begin(), tested.end());
    EXPECT_EQ(tested, groups_the_doc_names_for("scripts/check --native"));
}

// Each step's output is kept at build/check-NAME.log, a file of its
// own: a link that stood at that name is replaced, never written through.
TEST_F(Check, KeepsEachStepsOutputInItsLogThroughNoLinkAtItsName) {
    const std::string outside = tree_.path() + "/outside";
    write_file(outside, "the user's own\n");
    fs::create_directories(tree_.path() + "/build");
    fs::create_symlink(outside, tree_.path() + "/build/check-native.log");
    ASSERT_EQ(run_script({"scripts/check", "--native"}, {"FAIL_PRESET=none"}).status, 0);
    EXPECT_EQ(read_file(outside), "the user's own\n");
    for (const char* step : {"native", "scripts"}) {
        const std::string log = tree_.path() + "/build/check-" + step + ".log";
        EXPECT_FALSE(fs::is_symlink(log)) << log;
        EXPECT_EQ(read_file(log), OMER_SEVEN) << log;
    }
}

TEST_F(Check, NativeStopsAtTheFirstStepThatFails) {
    Outcome ran = run_script({"scripts/check", "--native"}, {"FAIL_PRESET=default"});
    EXPECT_EQ(ran, (Outcome{"cmake: the default step failed\n"
                                   "\nscripts/check:\n  native: failed with status 8\n",
                                   "", 8}));
    EXPECT_EQ(tools_.log(), "cmake --preset default --fresh\n");
}

// ^C at a terminal reaches the whole process group; a service manager's
// SIGTERM may too, or reach the check's own process alone.  The check
// passes it on at once to the run under way, the install of its packages
// or a workflow, which would otherwise block for good, stops there,
// names that run, and stops the Wine servers that the tests' own cleanup
// would have.
struct InterruptCase {
    const char* name;
    int signal;
    bool alone;  // sent to the check's process alone, not to its group
    std::vector<std::string> blocks;  // the settings that make a stand-in wait
    const char* out;
    const char* log;
    int status;
    const char* kept = "";  // what build/check-sanitize.log holds at the end, where the run was that step
};

std::ostream& operator<<(std::ostream& os, const InterruptCase& c) { return os << c.name; }

class CheckInterrupted : public Check, public testing::WithParamInterface<InterruptCase> {};

TEST_P(CheckInterrupted, StopsAtOnceWithTheSignalsStatusAndNamesTheRun) {
    fs::create_directories(tree_.path() + "/build/default");
    write_file(tree_.path() + "/build/default/CTestTestfile.cmake", "");
    std::vector<std::string> env = GetParam().blocks;
    env.push_back("FAIL_PRESET=none");
    Command what = script_command({"scripts/check"}, env);
    what.interrupt_when = tools_.path() + "/blocked";
    what.interrupt_signal = GetParam().signal;
    what.interrupt_alone = GetParam().alone;
    Outcome ran = run_program(what);
    EXPECT_EQ(ran, (Outcome{GetParam().out, "", GetParam().status}));
    EXPECT_EQ(tools_.log(), std::string(GetParam().log) + "ctest --test-dir build/default/ -R [.]wine[.]stop$\n");
    if (*GetParam().kept != '\0') {
        EXPECT_EQ(read_file(tree_.path() + "/build/check-sanitize.log"), GetParam().kept);
    }
    for (const auto& entry : fs::directory_iterator(tree_.path() + "/build"))
        EXPECT_NE(entry.path().filename().string().rfind("check.", 0), 0u) << "left behind: " << entry.path();
    // A blocked apt-get that gave its process ID has ended with the check.
    const std::string blocked = read_file(tools_.path() + "/blocked");
    if (!blocked.empty()) {
        const pid_t apt = std::stoi(blocked);
        for (int tries = 0; tries < 50 && kill(apt, 0) == 0; ++tries)
            usleep(100000);
        if (kill(apt, 0) == 0) {
            ADD_FAILURE() << "apt-get still runs after the check";
            kill(apt, SIGKILL);
        }
    }
}

// The step's last words, which it says once the signal has reached it,
// are kept, whatever the signal did to the check's own process group.
#define OMER_SANITIZE_STOPPED "cmake: the sanitize step was stopped by a signal\n"
#define OMER_AT_SANITIZE OMER_SEVEN OMER_SANITIZE_STOPPED "\nscripts/check:\n  default: 7/7 passed\n  sanitize: interrupted\n"
#define OMER_SANITIZE_LOG "cmake --workflow --preset default --fresh\ncmake --workflow --preset sanitize --fresh\n"
#define OMER_AT_INSTALL                                                                                      \
    "Installing cmake ninja-build g++ libgtest-dev libfaketime clang libclang-rt-dev g++-mingw-w64-x86-64 " \
    "wine64 locales dosbox dpkg-dev file groff-base gcovr mtools\n"                                          \
    "\nscripts/check:\n  install-packages: interrupted\n"

const InterruptCase kCheckInterruptedCases[] = {
    {"Interrupt", SIGINT, false, {"BLOCK_PRESET=sanitize"}, OMER_AT_SANITIZE, OMER_SANITIZE_LOG, 130,
     OMER_SANITIZE_STOPPED},
    {"Terminate", SIGTERM, false, {"BLOCK_PRESET=sanitize"}, OMER_AT_SANITIZE, OMER_SANITIZE_LOG, 143,
     OMER_SANITIZE_STOPPED},
    {"InterruptTheCheckAlone", SIGINT, true, {"BLOCK_PRESET=sanitize"}, OMER_AT_SANITIZE,
     OMER_SANITIZE_LOG, 130, OMER_SANITIZE_STOPPED},
    {"TerminateTheCheckAlone", SIGTERM, true, {"BLOCK_PRESET=sanitize"}, OMER_AT_SANITIZE,
     OMER_SANITIZE_LOG, 143, OMER_SANITIZE_STOPPED},
    {"InterruptTheInstall", SIGINT, false, {"NOT_INSTALLED=yes", "BLOCK_APT=yes"}, OMER_AT_INSTALL,
     "apt-get update --error-on=any\n", 130},
    {"TerminateTheCheckAloneAtTheInstall", SIGTERM, true, {"NOT_INSTALLED=yes", "BLOCK_APT=yes"},
     OMER_AT_INSTALL, "apt-get update --error-on=any\n", 143},
    // A hangup, as a closed terminal sends it, ends the check as the others do.
    {"HangUp", SIGHUP, false, {"BLOCK_PRESET=sanitize"}, OMER_AT_SANITIZE, OMER_SANITIZE_LOG, 129,
     OMER_SANITIZE_STOPPED},
    {"HangUpTheCheckAloneAtTheInstall", SIGHUP, true, {"NOT_INSTALLED=yes", "BLOCK_APT=yes"}, OMER_AT_INSTALL,
     "apt-get update --error-on=any\n", 129},
};

INSTANTIATE_TEST_SUITE_P(Signals, CheckInterrupted, testing::ValuesIn(kCheckInterruptedCases), row_name);

// A hangup closes the terminal, where every write fails from then on: the
// check's summary is lost with it, but not the hangup's status.
TEST_F(Check, EndsWithTheHangupsStatusWhereItsTerminalIsGone) {
    Command what = script_command({"scripts/check"}, {"BLOCK_PRESET=sanitize", "FAIL_PRESET=none"});
    what.stdout_to = Output::DevFull;
    what.stderr_on_dev_full = true;
    what.interrupt_when = tools_.path() + "/blocked";
    what.interrupt_signal = SIGHUP;
    Outcome ran = run_program(what);
    EXPECT_EQ(ran, (Outcome{"", "", 129}));
}

// Whatever the shell's own settings: a suite run on what happens to be
// installed could pass without the tools it was meant to have.
TEST_F(Check, StopsWhenItsPackagesCannotBeInstalled) {
    Outcome ran = run_script({"scripts/check", "--native"}, {"FAIL_PRESET=none", "NOT_INSTALLED=yes"});
    EXPECT_EQ(ran, (Outcome{"Installing cmake ninja-build g++ libgtest-dev libfaketime dpkg-dev\n",
                                   "E: the archive is out of reach\n" OMER_UPDATE_FAILED, 100}));
    EXPECT_EQ(tools_.log(), "apt-get update --error-on=any\n");
}

// Each leg installs the packages that facts.cmake lists for it, read by
// cmake, which is installed alone first where it is missing; a list that
// facts.cmake does not name stops it before it installs anything.
struct CheckPackagesCase {
    const char* name;
    const char* leg;
    const char* facts;  // CMake lines after the tree's own facts
    bool without_cmake;
    Outcome ran;
    const char* log;
};

std::ostream& operator<<(std::ostream& os, const CheckPackagesCase& c) { return os << c.name; }

class CheckPackages : public Check, public testing::WithParamInterface<CheckPackagesCase> {};

TEST_P(CheckPackages, AreThoseThatFactsListForTheLeg) {
    const CheckPackagesCase& row = GetParam();
    write_facts("1.0.0", kZetaPort + row.facts);
    EXPECT_EQ(run_leg_uninstalled("scripts/check", row.leg, row.without_cmake), row.ran);
    EXPECT_EQ(tools_.log(), row.log);
}

const CheckPackagesCase kCheckPackagesCases[] = {
    {"Native", "--native", "set(OMER_CHECK_NATIVE_PACKAGES for-native)\n", false,
     {"Installing for-native\n", OMER_ARCHIVE_OUT_OF_REACH, 100}, OMER_UPDATE_LOG},
    {"Default", "", "set(OMER_CHECK_PACKAGES for-all one-more)\n", false,
     {"Installing for-all one-more\n", OMER_ARCHIVE_OUT_OF_REACH, 100}, OMER_UPDATE_LOG},
    {"Ports", "--ports", "set(OMER_CHECK_PORTS_PACKAGES for-ports)\n", false,
     {"Installing for-ports g++-zeta-linux-gnu\n", OMER_ARCHIVE_OUT_OF_REACH, 100}, OMER_UPDATE_LOG},
    {"CmakeMissing", "--native", "", true, {"Installing cmake\n", OMER_ARCHIVE_OUT_OF_REACH, 100}, OMER_UPDATE_LOG},
    {"CmakeMissingForThePortTable", "--ports", "", true, {"Installing cmake\n", OMER_ARCHIVE_OUT_OF_REACH, 100},
     OMER_UPDATE_LOG},
    {"ListNotNamed", "--native", "unset(OMER_CHECK_NATIVE_PACKAGES)\n", false,
     {"", "scripts/check: facts.cmake names no OMER_CHECK_NATIVE_PACKAGES\n", 1}, ""},
};

INSTANTIATE_TEST_SUITE_P(Legs, CheckPackages, testing::ValuesIn(kCheckPackagesCases), row_name);

// Each port of the table, in the order of its list, with its compiler,
// built and tested by the cross workflow with the port in OMER_PORT; a
// table that cannot be read stops the leg before it builds anything.
TEST_F(Check, PortsBuildEachPortOfTheTableByTheCrossWorkflow) {
    write_facts("1.0.0", "set(OMER_PORTS zeta alpha)\n"
                         "set(OMER_PORT_alpha \"alpha-linux-gnu;alpha;qemu-alpha\")\n"
                         "set(OMER_PORT_zeta \"zeta-linux-gnu;zeta;qemu-zeta\")\n");
    Outcome ran = run_script({"scripts/check", "--ports"}, {"FAIL_PRESET=none", "NOT_INSTALLED=yes"});
    EXPECT_EQ(ran.status, 100) << ran.err;
    EXPECT_EQ(ran.out, "Installing cmake ninja-build g++ libgtest-dev qemu-user g++-zeta-linux-gnu g++-alpha-linux-gnu\n");

    tools_.write("log", "");
    Outcome checked = run_script({"scripts/check", "--ports"}, {"FAIL_PRESET=none"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(tools_.log(), "OMER_PORT=zeta cmake --workflow --preset cross --fresh\n"
                            "OMER_PORT=alpha cmake --workflow --preset cross --fresh\n");

    tools_.write("log", "");
    write_facts("1.0.0", "set(OMER_PORTS zeta alpha)\nset(OMER_PORT_zeta \"zeta-linux-gnu;zeta;qemu-zeta\")\n");
    EXPECT_EQ(run_script({"scripts/check", "--ports"}, {"FAIL_PRESET=none"}),
              (Outcome{"", "scripts/ports: facts.cmake: OMER_PORTS lists alpha, but no OMER_PORT_alpha sets its row\n", 1}));
    EXPECT_EQ(tools_.log(), "");
}

// A CDPATH exported by the user, one of whose folders holds a scripts/
// too, leads no cd of scripts/ports elsewhere, nor has it print a
// folder among the ports.
TEST_F(Check, PortsTakeNoFolderFromCdpath) {
    write_facts("1.0.0", "set(OMER_PORTS zeta)\nset(OMER_PORT_zeta \"zeta-linux-gnu;zeta;qemu-zeta\")\n");
    const TempDir elsewhere;
    fs::create_directories(elsewhere.path() + "/scripts");
    for (const std::string& cdpath : {elsewhere.path(), ".:" + elsewhere.path()}) {
        tools_.write("log", "");
        EXPECT_EQ(run_script({"scripts/check", "--ports"}, {"FAIL_PRESET=none", "CDPATH=" + cdpath}),
                  (Outcome{OMER_SEVEN "\nscripts/check:\n  zeta: 7/7 passed\n", "", 0}))
            << cdpath;
        EXPECT_EQ(tools_.log(), "OMER_PORT=zeta cmake --workflow --preset cross --fresh\n") << cdpath;
    }
}

// The README's first command in a tree of its own, against the
// stand-ins of tests/scripts/standins/build.
class Build : public ScriptTree {
  protected:
    void SetUp() override {
        tools_.add_all("tests/scripts/standins/build");
        tools_.write("log", "");
        copy_scripts({"scripts/build", "scripts/install-packages"});
        write_facts("1.0.0");
    }
};

// It installs what the build needs, builds omer alone, and runs it.
TEST_F(Build, BuildsTheProgramAloneAndRunsIt) {
    EXPECT_EQ(run_script({"scripts/build"}), (Outcome{"configured\nthe program ran\n", "", 0}));
    EXPECT_EQ(tools_.log(), "cmake --preset default\ncmake --build --preset default --target omer\n");
}

// Through a link, it builds the tree that it belongs to.
TEST_F(Build, StartedThroughALinkBuildsItsOwnTree) {
    TempDir elsewhere;
    fs::create_symlink(tree_.path() + "/scripts/build", elsewhere.path() + "/build-omer");
    Command what = script_command({"scripts/build"});
    what.argv[0] = elsewhere.path() + "/build-omer";
    EXPECT_EQ(run_program(what), (Outcome{"configured\nthe program ran\n", "", 0}));
    EXPECT_EQ(sorted_names(elsewhere.path()), std::vector<std::string>{"build-omer"});
}

// It installs the packages that facts.cmake lists for it, and on a
// machine without cmake, which reads that list, cmake alone first.
TEST_F(Build, InstallsThePackagesThatFactsListAndCmakeFirst) {
    write_file(tools_.path() + "/dpkg-query", "#!/bin/sh\nexit 1\n", true);
    write_file(tools_.path() + "/id", "#!/bin/sh\necho 0\n", true);
    write_file(tools_.path() + "/apt-get",
               "#!/bin/sh\necho \"apt-get $*\" >>\"$STANDINS/log\"\necho 'E: the archive is out of reach' >&2\nexit 100\n",
               true);
    write_facts("1.0.0", "set(OMER_BUILD_PACKAGES for-the-build and-more)\n");
    tools_.write("log", "");
    EXPECT_EQ(run_script({"scripts/build"}),
              (Outcome{"Installing for-the-build and-more\n", OMER_ARCHIVE_OUT_OF_REACH, 100}));
    EXPECT_EQ(tools_.log(), OMER_UPDATE_LOG);

    fs::remove(tools_.path() + "/cmake");
    Command what = script_command({"scripts/build"});
    what.env[0] = path_without_cmake();
    tools_.write("log", "");
    EXPECT_EQ(run_program(what), (Outcome{"Installing cmake\n", OMER_ARCHIVE_OUT_OF_REACH, 100}));
    EXPECT_EQ(tools_.log(), OMER_UPDATE_LOG);
}

// The start of the windows group's Wine prefix, its steps in order, by
// what its messages call them.
struct WineStep {
    const char* what;
    const char* tool;
    const char* args;
};

constexpr WineStep kWineSteps[] = {{"the server that makes the prefix", "wineserver", "-p0"},
                                   {"wineboot", "wine64", "wineboot --init"},
                                   {"the end of that server", "wineserver", "-w"},
                                   {"the tests' server", "wineserver", "-p300"},
                                   {"a first process", "wine64", "cmd /c exit"}};

struct WinePrefixCase {
    const char* name;
    std::vector<std::string> env;  // for the stand-ins, and the start's time
    size_t steps;                  // of kWineSteps that ran
    const char* went_wrong;        // with the last of them; "" where none did
};

std::ostream& operator<<(std::ostream& os, const WinePrefixCase& c) { return os << c.name; }

class WinePrefix : public testing::TestWithParam<WinePrefixCase> {
  protected:
    void SetUp() override {
        for (const char* tool : {"wine64", "wineserver"})
            fs::create_symlink(SOURCE_DIR "/tests/scripts/standins/wine/standin", tool_path(tool));
    }

    std::string tool_path(const std::string& tool) const { return tools_.path() + "/" + tool; }

    StandIns tools_;
    TempDir work_;
};

// What Wine writes is kept in the log beside the prefix, and shown
// whole where a step fails or does not end in time, after which the
// prefix's server is ended.
TEST_P(WinePrefix, StartsInStepsAndShowsTheirLogWhereOneGoesWrong) {
    const std::string prefix = work_.path() + "/prefix";
    Command what;
    what.argv = {SOURCE_DIR "/tests/windows/wine-prefix", "start", prefix, tool_path("wine64"),
                 tool_path("wineserver")};
    what.env = {"PATH=/usr/bin:/bin", "STANDINS=" + tools_.path()};
    what.env.insert(what.env.end(), GetParam().env.begin(), GetParam().env.end());
    what.time_limit_seconds = 20;  // a step waited for with no end would run past it
    const Outcome ran = run_program(what);

    std::string calls, log;
    for (size_t i = 0; i < GetParam().steps; ++i) {
        const WineStep& step = kWineSteps[i];
        const std::string call = std::string(step.tool) + " " + step.args;
        calls += call + "\n";
        log += std::string("wine-prefix: ") + step.what + ": " + tool_path(step.tool) + " " + step.args + "\n" +
               call + ": its output\n" + call + ": its errors\n";
    }
    const std::string went_wrong = GetParam().went_wrong;
    if (went_wrong.empty()) {
        EXPECT_EQ(ran, (Outcome{"", "", 0}));
    } else {
        calls += "wineserver -k\n";
        EXPECT_EQ(ran, (Outcome{"",
                                std::string("wine-prefix: ") + kWineSteps[GetParam().steps - 1].what + " " +
                                    went_wrong + "; " + prefix + ".log holds:\n" + log,
                                1}));
    }
    EXPECT_EQ(tools_.log(), calls);
    EXPECT_EQ(read_file(prefix + ".log"), log);
}

const WinePrefixCase kWinePrefixCases[] = {
    {"BootsThenStartsATestsServerThatEndsByItself", {}, 5, ""},
    {"BootFails", {"FAIL_CALL=wine64 wineboot --init"}, 2, "failed with status 3"},
    {"ServerThatMadeThePrefixDoesNotEnd",
     {"HANG_CALL=wineserver -w", "WINE_PREFIX_WAIT=2"}, 3,
     "had not ended 2 seconds after the start began"},
};

INSTANTIATE_TEST_SUITE_P(Start, WinePrefix, testing::ValuesIn(kWinePrefixCases), row_name);

}  // namespace
