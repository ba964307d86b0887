// The scripts against stand-ins for the tools they call, which log what
// they are asked: scripts/install-packages against dpkg-query, apt-get,
// sudo and id; scripts/check and packaging/scripts/reproducible, each run
// from a tree of its own, against cmake, ctest and cpack; and the windows
// group's tests/windows/wine-prefix against wine64 and wineserver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/keyring.h"
#include "support/rows.h"
#include "support/run.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

// A folder of stand-ins, each a shell script of standins/SET, copied in;
// they log to its file "log".
class StandIns {
  public:
    void add_all(const std::string& set) {
        for (const auto& entry : fs::directory_iterator(std::string(SOURCE_DIR "/packaging/tests/scripts/standins/") + set))
            fs::copy_file(entry.path(), path() + "/" + entry.path().filename().string());
    }
    void write(const std::string& name, const std::string& text) { write_file(path() + "/" + name, text); }
    std::string log() const { return read_file(path() + "/log"); }
    std::string read(const std::string& name) const {
        return fs::exists(path() + "/" + name) ? read_file(path() + "/" + name) : "";
    }
    const std::string& path() const { return dir_.path(); }

  private:
    TempDir dir_;
};

// install-packages against the stand-ins of standins/install-packages,
// which append their names and arguments to the log, one line a call,
// and the real apt-cache, which reads the package list that apt-get
// update would have fetched into a root of its own (APT_CONFIG).
class InstallPackages : public testing::Test {
  protected:
    void SetUp() override {
        tools_.add_all("install-packages");
        for (const char* tool : {"sed", "grep", "cat", "env", "apt-cache"}) {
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
        if (!with_sudo)
            fs::remove(tools_.path() + "/sudo");
        Command what;
        what.argv = {SOURCE_DIR "/scripts/install-packages"};
        what.argv.insert(what.argv.end(), packages.begin(), packages.end());
        what.env = {"PATH=" + tools_.path(), "STANDINS=" + tools_.path(), "APT_CONFIG=" + apt_.path() + "/apt.conf",
                    root ? "UID_OF_USER=0" : "UID_OF_USER=1000"};
        return run_program(what);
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

#define OMER_UPDATE_FAILED \
    "install-packages: apt-get could not update its package lists: the archive is out of reach or refused them\n"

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

// A copy of the named scripts in a tree of their own, where their logs
// and builds go, run with the stand-ins first on PATH.
// The port table of the fake trees: one port, zeta.
const std::string kZetaPort = "set(OMER_PORTS zeta)\nset(OMER_PORT_zeta \"zeta-linux-gnu;zeta;qemu-zeta\")\n";

class ScriptTree : public testing::Test {
  protected:
    // Each at its path from the top of the tree, as "packaging/scripts/release".
    void copy_scripts(std::initializer_list<const char*> paths) {
        for (const char* path : paths) {
            const std::string copy = tree_.path() + "/" + path;
            fs::create_directories(fs::path(copy).parent_path());
            fs::copy_file(std::string(SOURCE_DIR "/") + path, copy);
        }
    }

    // The tree's facts.cmake, which gives the version, the release's date
    // in seconds and the packages of each step to the builds and the
    // scripts, and prints one as the project's own does, by its lines;
    // the CMake lines of more, where given, set others or set these again.
    void write_facts(const std::string& version, const std::string& more = "") {
        const std::string facts = read_file(SOURCE_DIR "/facts.cmake");
        write_file(tree_.path() + "/facts.cmake",
                   "set(OMER_VERSION " + version + ")\nset(OMER_RELEASE_DATE 2026-12-23)\nset(OMER_RELEASE_EPOCH 1797984000)\n"
                   "set(OMER_RELEASE_SOURCE omer-${OMER_VERSION})\nset(OMER_RELEASE_LINUX omer-${OMER_VERSION}-linux)\n"
                   "set(OMER_RELEASE_WINDOWS omer-${OMER_VERSION}-windows)\nset(OMER_RELEASE_DOS omer-${OMER_VERSION}-dos)\n"
                   "set(OMER_BUILD_PACKAGES cmake ninja-build g++ libgtest-dev)\n"
                   "set(OMER_CHECK_NATIVE_PACKAGES cmake ninja-build g++ libgtest-dev libfaketime dpkg-dev "
                   "shellcheck gpg gpg-agent git)\n"
                   "set(OMER_CHECK_PACKAGES cmake ninja-build g++ libgtest-dev libfaketime clang libclang-rt-dev "
                   "g++-mingw-w64-x86-64 wine64 locales dosbox dpkg-dev file groff-base lintian git gcovr mtools "
                   "shellcheck gpg gpg-agent)\n"
                   "set(OMER_CHECK_PORTS_PACKAGES cmake ninja-build g++ libgtest-dev qemu-user)\n"
                   "set(OMER_CHECK_RELEASE_PACKAGES cmake ninja-build g++ libgtest-dev libfaketime wine64 dosbox "
                   "dpkg-dev lintian mtools unzip qemu-user apt-utils gpg gpg-agent g++-mingw-w64-x86-64 file zip)\n"
                   "set(OMER_RELEASE_PACKAGES cmake ninja-build g++ g++-mingw-w64-x86-64 dpkg-dev file mtools zip)\n"
                   "set(OMER_RELEASE_SIGNING_PACKAGES gpg gpg-agent apt-utils)\n" +
                       more + "\n" + facts.substr(facts.find("if(CMAKE_SCRIPT_MODE_FILE")));
    }

    // The stand-ins, then a folder of links to each program of the bare
    // PATH but cmake, as on a machine where cmake is not installed yet.
    std::string path_without_cmake() const {
        const std::string bare = tree_.path() + "/bare-path";
        fs::create_directories(bare);
        for (const std::string& folder : path_folders())
            if (fs::is_directory(folder))
                for (const auto& entry : fs::directory_iterator(folder)) {
                    const fs::path link = bare / entry.path().filename();
                    if (entry.path().filename() != "cmake" && !fs::is_symlink(link))
                        fs::create_symlink(entry.path(), link);
                }
        return "PATH=" + tools_.path() + ":" + bare;
    }

    Outcome run_script(std::vector<std::string> argv, std::vector<std::string> env = {}) {
        return run_program(script_command(std::move(argv), std::move(env)));
    }

    // The script of the tree that argv[0] names by its path from the top
    // of the tree, with env on top of the stand-ins' settings.
    Command script_command(std::vector<std::string> argv, std::vector<std::string> env = {}) {
        Command what;
        what.argv = std::move(argv);
        what.argv[0] = tree_.path() + "/" + what.argv[0];
        what.env = {"PATH=" + tools_.path() + ":" + kBarePath, "STANDINS=" + tools_.path(),
                    // A tree inside the project's own work tree is not its git tree.
                    "GIT_CEILING_DIRECTORIES=" + fs::path(tree_.path()).parent_path().string()};
        what.env.insert(what.env.end(), env.begin(), env.end());
        return what;
    }

    StandIns tools_;
    TempDir tree_;
};

// cmake's workflows and ctest pass with seven tests, but where
// FAIL_PRESET names the preset: there one of them fails, and a configure
// or build fails before any test.  The packages are all installed but
// where NOT_INSTALLED is set, and then apt-get cannot reach the archive.
class Check : public ScriptTree {
  protected:
    void SetUp() override {
        tools_.add_all("check");
        tools_.write("log", "");
        copy_scripts({"scripts/check", "scripts/install-packages", "scripts/ports", "cmake/ports.cmake"});
        // The kit's folder, where the check runs the kit's workflow.
        fs::create_directory(tree_.path() + "/packaging");
        write_facts("1.0.0");
    }

    // standins/release/release in the place of packaging/scripts/release, in a tree
    // of version 1.0.0 with one port: a tarball that holds it, and sums
    // that are the same from any tree, or name the tree where SUMS_DIFFER
    // is set.
    void release_stand_in() {
        fs::create_directories(tree_.path() + "/packaging/scripts");
        fs::copy_file(SOURCE_DIR "/packaging/tests/scripts/standins/release/release", tree_.path() + "/packaging/scripts/release");
        write_facts("1.0.0", kZetaPort);
    }
};

#define OMER_SEVEN "100% tests passed, 0 tests failed out of 7\n"

TEST_F(Check, RunsEveryWorkflowThenThePackagedProgramAndEndsWithALineForEach) {
    Outcome ran = run_script({"scripts/check"}, {"FAIL_PRESET=none"});
    EXPECT_EQ(ran, (Outcome{OMER_SEVEN OMER_SEVEN OMER_SEVEN OMER_SEVEN OMER_SEVEN OMER_SEVEN OMER_SEVEN
                                   "\nscripts/check:\n"
                                   "  default: 7/7 passed\n  sanitize: 7/7 passed\n"
                                   "  clang: 7/7 passed\n  clang-sanitize: 7/7 passed\n  coverage: 7/7 passed\n"
                                   "  packaging: 7/7 passed\n  packaged: 7/7 passed\n",
                                   "", 0}));
    EXPECT_EQ(tools_.log(), "cmake --workflow --preset default --fresh\ncmake --workflow --preset sanitize --fresh\n"
                            "cmake --workflow --preset clang --fresh\n"
                            "cmake --workflow --preset clang-sanitize --fresh\n"
                            "cmake --workflow --preset coverage --fresh\n"
                            "in packaging: cmake --workflow --preset default --fresh\n"
                            "cpack --config build/packaging/default/CPackConfig.cmake -G DEB -B build/packaged/deb\n"
                            "dpkg-deb -x build/packaged/deb/omer_*.deb build/packaged/root\n"
                            "cmake --workflow --preset packaged --fresh\n");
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

// The groups of tests, by their labels: the folders of tests/ but
// support/, the program's, or of packaging/tests/, the kit's.
std::vector<std::string> test_groups(const std::string& tests) {
    std::vector<std::string> groups;
    for (const std::string& name : sorted_names(SOURCE_DIR "/" + tests))
        if (fs::is_directory(SOURCE_DIR "/" + tests + "/" + name) && name != "support")
            groups.push_back(name);
    return groups;
}

// The program's groups and the kit's, in name order.
std::vector<std::string> test_groups() {
    std::vector<std::string> groups = test_groups("tests");
    for (const std::string& group : test_groups("packaging/tests"))
        groups.push_back(group);
    std::sort(groups.begin(), groups.end());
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
// other: ctest's -L pattern of the program's build, tried on each of its
// groups' labels, then that of the kit's build, on each of the kit's.
TEST_F(Check, NativeRunsTheGroupsThatTheTestingDocNames) {
    Outcome ran = run_script({"scripts/check", "--native"}, {"FAIL_PRESET=none"});
    EXPECT_EQ(ran, (Outcome{OMER_SEVEN OMER_SEVEN "\nscripts/check:\n  native: 7/7 passed\n  scripts: 7/7 passed\n", "",
                            0}));
    const std::vector<std::string> log = lines_of(tools_.log());
    const std::string ctest = "ctest --preset default -L ";
    const std::string kit_ctest = "ctest --test-dir build/packaging/default -L ";
    const std::string kit_tail = " --output-on-failure";
    ASSERT_EQ(log.size(), 6u) << tools_.log();
    EXPECT_EQ(log[0], "cmake --preset default --fresh");
    EXPECT_EQ(log[1], "cmake --build --preset default");
    ASSERT_EQ(log[2].rfind(ctest, 0), 0u) << log[2];
    EXPECT_EQ(log[3], "cmake -S packaging --preset default --fresh");
    EXPECT_EQ(log[4], "cmake --build build/packaging/default");
    ASSERT_EQ(log[5].rfind(kit_ctest, 0), 0u) << log[5];
    ASSERT_TRUE(log[5].ends_with(kit_tail)) << log[5];
    std::vector<std::string> tested;
    try {
        const std::regex labels(log[2].substr(ctest.size()));
        for (const std::string& group : test_groups("tests"))
            if (std::regex_search(group, labels))
                tested.push_back(group);
        const std::regex kit_labels(log[5].substr(kit_ctest.size(), log[5].size() - kit_ctest.size() - kit_tail.size()));
        for (const std::string& group : test_groups("packaging/tests"))
            if (std::regex_search(group, kit_labels))
                tested.push_back(group);
    } catch (const std::regex_error&) {
        FAIL() << "not a pattern: " << log[2] << " or " << log[5];
    }
    std::sort(tested.begin(), tested.end());
    EXPECT_EQ(tested, groups_the_doc_names_for("scripts/check --native"));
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
    for (const auto& entry : fs::directory_iterator(tree_.path() + "/build"))
        EXPECT_NE(entry.path().filename().string().rfind("check.", 0), 0u) << "left behind: " << entry.path();
}

#define OMER_AT_SANITIZE OMER_SEVEN "\nscripts/check:\n  default: 7/7 passed\n  sanitize: interrupted\n"
#define OMER_SANITIZE_LOG "cmake --workflow --preset default --fresh\ncmake --workflow --preset sanitize --fresh\n"
#define OMER_AT_INSTALL                                                                                      \
    "Installing cmake ninja-build g++ libgtest-dev libfaketime clang libclang-rt-dev g++-mingw-w64-x86-64 " \
    "wine64 locales dosbox dpkg-dev file groff-base lintian git gcovr mtools shellcheck gpg gpg-agent\n"     \
    "\nscripts/check:\n  install-packages: interrupted\n"

const InterruptCase kCheckInterruptedCases[] = {
    {"Interrupt", SIGINT, false, {"BLOCK_PRESET=sanitize"}, OMER_AT_SANITIZE, OMER_SANITIZE_LOG, 130},
    {"Terminate", SIGTERM, false, {"BLOCK_PRESET=sanitize"}, OMER_AT_SANITIZE, OMER_SANITIZE_LOG, 143},
    {"InterruptTheCheckAlone", SIGINT, true, {"BLOCK_PRESET=sanitize"}, OMER_AT_SANITIZE,
     OMER_SANITIZE_LOG, 130},
    {"TerminateTheCheckAlone", SIGTERM, true, {"BLOCK_PRESET=sanitize"}, OMER_AT_SANITIZE,
     OMER_SANITIZE_LOG, 143},
    {"InterruptTheInstall", SIGINT, false, {"NOT_INSTALLED=yes", "BLOCK_APT=yes"}, OMER_AT_INSTALL,
     "apt-get update --error-on=any\n", 130},
    {"TerminateTheCheckAloneAtTheInstall", SIGTERM, true, {"NOT_INSTALLED=yes", "BLOCK_APT=yes"},
     OMER_AT_INSTALL, "apt-get update --error-on=any\n", 143},
};

INSTANTIATE_TEST_SUITE_P(Signals, CheckInterrupted, testing::ValuesIn(kCheckInterruptedCases), row_name);

// Whatever the shell's own settings: a suite run on what happens to be
// installed could pass without the tools it was meant to have.
TEST_F(Check, StopsWhenItsPackagesCannotBeInstalled) {
    Outcome ran = run_script({"scripts/check", "--native"}, {"FAIL_PRESET=none", "NOT_INSTALLED=yes"});
    EXPECT_EQ(ran, (Outcome{"Installing cmake ninja-build g++ libgtest-dev libfaketime dpkg-dev shellcheck gpg gpg-agent git\n",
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
    Command what = script_command({"scripts/check", row.leg}, {"FAIL_PRESET=none", "NOT_INSTALLED=yes"});
    if (std::string(row.leg).empty())
        what.argv.pop_back();
    if (row.without_cmake) {
        fs::remove(tools_.path() + "/cmake");
        what.env[0] = path_without_cmake();
    }
    EXPECT_EQ(run_program(what), row.ran);
    EXPECT_EQ(tools_.log(), row.log);
}

#define OMER_ARCHIVE_OUT_OF_REACH "E: the archive is out of reach\n" OMER_UPDATE_FAILED
#define OMER_UPDATE_LOG "apt-get update --error-on=any\n"

const CheckPackagesCase kCheckPackagesCases[] = {
    {"Native", "--native", "set(OMER_CHECK_NATIVE_PACKAGES for-native)\n", false,
     {"Installing for-native\n", OMER_ARCHIVE_OUT_OF_REACH, 100}, OMER_UPDATE_LOG},
    {"Default", "", "set(OMER_CHECK_PACKAGES for-all one-more)\n", false,
     {"Installing for-all one-more\n", OMER_ARCHIVE_OUT_OF_REACH, 100}, OMER_UPDATE_LOG},
    {"Ports", "--ports", "set(OMER_CHECK_PORTS_PACKAGES for-ports)\n", false,
     {"Installing for-ports g++-zeta-linux-gnu\n", OMER_ARCHIVE_OUT_OF_REACH, 100}, OMER_UPDATE_LOG},
    {"Release", "--release", "set(OMER_CHECK_RELEASE_PACKAGES for-release)\n", false,
     {"Installing for-release g++-zeta-linux-gnu\n", OMER_ARCHIVE_OUT_OF_REACH, 100}, OMER_UPDATE_LOG},
    {"CmakeMissing", "--native", "", true, {"Installing cmake\n", OMER_ARCHIVE_OUT_OF_REACH, 100}, OMER_UPDATE_LOG},
    {"CmakeMissingForThePortTable", "--ports", "", true, {"Installing cmake\n", OMER_ARCHIVE_OUT_OF_REACH, 100},
     OMER_UPDATE_LOG},
    {"ListNotNamed", "--ports", "unset(OMER_CHECK_PORTS_PACKAGES)\n", false,
     {"", "scripts/check: facts.cmake names no OMER_CHECK_PORTS_PACKAGES\n", 1}, ""},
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

// The check's releases go in build/check-release, its own: those of an
// earlier run, of an older version too, go first; a release in
// build/release, the release's own folder, is left.
TEST_F(Check, ReleaseIsMadeAgainFromItsTarballAndThenTested) {
    release_stand_in();
    fs::create_directories(tree_.path() + "/build/check-release/git/omer-0.9.0");
    fs::create_directories(tree_.path() + "/build/release/omer-1.0.0");
    write_file(tree_.path() + "/build/release/omer-1.0.0/SHA256SUMS", "the user's\n");
    const std::string log = "release from  into /build/check-release/git, libc6 from \n"
                            "release from /build/check-release/tarball/omer-1.0.0 into /build/check-release/from-tarball, "
                            "libc6 from /build/libc6\n"
                            "cmake -S packaging --preset release --fresh -DOMER_RELEASE_DIR=" + tree_.path() +
                            "/build/check-release/git\n"
                            "cmake --build build/packaging/release-tests\n"
                            "ctest --test-dir build/packaging/release-tests -L ^release$ --output-on-failure\n";
    for (int run = 0; run < 2; ++run) {
        tools_.write("log", "");
        Outcome ran = run_script({"scripts/check", "--release"}, {"FAIL_PRESET=none", "TREE=" + tree_.path()});
        EXPECT_EQ(ran, (Outcome{"The release from its tarball has the same bytes\n" OMER_SEVEN
                                "\nscripts/check:\n  release: done\n  release-from-tarball: done\n"
                                "  release-tests: 7/7 passed\n",
                                "", 0}));
        EXPECT_EQ(tools_.log(), log);
    }
    EXPECT_FALSE(fs::exists(tree_.path() + "/build/check-release/git/omer-0.9.0"));
    EXPECT_EQ(read_file(tree_.path() + "/build/release/omer-1.0.0/SHA256SUMS"), "the user's\n");
}

TEST_F(Check, ReleaseStopsWhereItsTarballGivesOtherBytes) {
    release_stand_in();
    Outcome ran = run_script({"scripts/check", "--release"}, {"FAIL_PRESET=none", "TREE=" + tree_.path(), "SUMS_DIFFER=1"});
    EXPECT_EQ(ran.status, 1) << ran.out << ran.err;
    EXPECT_THAT(ran.out, testing::HasSubstr("\n  release: done\n  release-from-tarball: failed with status 1\n"));
    EXPECT_EQ(tools_.log(), "release from  into /build/check-release/git, libc6 from \n"
                            "release from /build/check-release/tarball/omer-1.0.0 into /build/check-release/from-tarball, "
                            "libc6 from /build/libc6\n");
}

// Outside git, as unpacked from the tarball: every file of the tree but
// those of build/ and of any build within it, such as debhelper's.
TEST_F(ScriptTree, SourcesOutsideGitLeaveEveryBuildOut) {
    copy_scripts({"packaging/scripts/sources"});
    for (const char* file : {"CMakeLists.txt", "debian/rules", "build/default/omer", "obj-x86_64-linux-gnu/CMakeCache.txt",
                             "obj-x86_64-linux-gnu/tests/tmp/a.s", "src/b/CMakeCache.txt", "src/b/omer", "src/main.cpp"}) {
        fs::create_directories(fs::path(tree_.path() + "/" + file).parent_path());
        write_file(tree_.path() + "/" + file, "x\n");
    }
    EXPECT_EQ(run_script({"packaging/scripts/sources"}),
              (Outcome{"CMakeLists.txt\ndebian/rules\npackaging/scripts/sources\nsrc/main.cpp\n", "", 0}));
}

// A git that cannot list the files stops it with git's own status, and
// nothing listed: an empty list would pass for a tree without sources.
TEST_F(ScriptTree, SourcesStopWhereGitFails) {
    copy_scripts({"packaging/scripts/sources"});
    write_file(tree_.path() + "/.git", "not a repository\n");
    Outcome listed = run_script({"packaging/scripts/sources"});
    EXPECT_EQ(listed.out, "");
    EXPECT_THAT(listed.err, testing::HasSubstr("fatal: "));
    EXPECT_EQ(listed.status, 128);
}

// Unpacked from the tarball: the files that its MANIFEST lists, and no
// other that the tree holds.
TEST_F(ScriptTree, SourcesOfAnUnpackedTarballAreItsManifests) {
    copy_scripts({"packaging/scripts/sources"});
    write_file(tree_.path() + "/MANIFEST", "src/main.cpp\nMANIFEST\npackaging/scripts/sources\n");
    fs::create_directories(tree_.path() + "/src");
    for (const char* file : {"src/main.cpp", "src/notes-private.txt"})
        write_file(tree_.path() + "/" + file, "x\n");
    EXPECT_EQ(run_script({"packaging/scripts/sources"}), (Outcome{"MANIFEST\npackaging/scripts/sources\nsrc/main.cpp\n", "", 0}));
}

// The README's first command: it installs what the build needs, builds
// omer alone, and runs it.
TEST_F(ScriptTree, BuildBuildsTheProgramAloneAndRunsIt) {
    tools_.add_all("build");
    tools_.write("log", "");
    copy_scripts({"scripts/build", "scripts/install-packages"});
    write_facts("1.0.0");
    EXPECT_EQ(run_script({"scripts/build"}), (Outcome{"configured\nthe program ran\n", "", 0}));
    EXPECT_EQ(tools_.log(), "cmake --preset default\ncmake --build --preset default --target omer\n");
}

// It installs the packages that facts.cmake lists for it, and on a
// machine without cmake, which reads that list, cmake alone first.
TEST_F(ScriptTree, BuildInstallsThePackagesThatFactsListAndCmakeFirst) {
    tools_.add_all("build");
    copy_scripts({"scripts/build", "scripts/install-packages"});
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

// cmake writes the four artifacts; the program holds the folder it was
// built in, where the tree has a file embeds-folder.
class Reproducible : public ScriptTree {
  protected:
    void SetUp() override {
        tools_.add_all("reproducible");
        copy_scripts({"packaging/scripts/reproducible", "packaging/scripts/sources"});
        write_file(tree_.path() + "/source.txt", "the same sources\n");
        fs::create_directory(tmp_.path() + "/tmp");
    }

    Outcome reproducible() { return run_script({"packaging/scripts/reproducible"}, {"TMPDIR=" + tmp_.path() + "/tmp"}); }

    bool tmp_is_empty() const { return fs::is_empty(tmp_.path() + "/tmp"); }

    TempDir tmp_;
};

TEST_F(Reproducible, FindsTheSameBytesAndLeavesNothingBehind) {
    EXPECT_EQ(reproducible(), (Outcome{"same bytes: build/packaging/default/program/omer\n"
                                       "same bytes: build/packaging/windows/program/omer.exe\n"
                                       "same bytes: build/packaging/dos/program/OMER.COM\n"
                                       "same bytes: build/packaging/default/omer_1.0.0_amd64.deb\n",
                                       "", 0}));
    EXPECT_TRUE(tmp_is_empty());
}

// Outside git, a build folder configured in the tree stays behind.
TEST_F(Reproducible, CopiesNoBuildFolder) {
    fs::create_directories(tree_.path() + "/build/packaging/default");
    write_file(tree_.path() + "/build/packaging/default/CMakeCache.txt", "CMAKE_HOME_DIRECTORY:INTERNAL=elsewhere\n");
    EXPECT_EQ(reproducible(), (Outcome{"same bytes: build/packaging/default/program/omer\n"
                                       "same bytes: build/packaging/windows/program/omer.exe\n"
                                       "same bytes: build/packaging/dos/program/OMER.COM\n"
                                       "same bytes: build/packaging/default/omer_1.0.0_amd64.deb\n",
                                       "", 0}));
}

TEST_F(Reproducible, FailsOnAProgramThatHoldsItsFolderAndLeavesNothingBehind) {
    write_file(tree_.path() + "/embeds-folder", "");
    EXPECT_EQ(reproducible(), (Outcome{"same bytes: build/packaging/windows/program/omer.exe\n"
                                       "same bytes: build/packaging/dos/program/OMER.COM\n"
                                       "same bytes: build/packaging/default/omer_1.0.0_amd64.deb\n",
                                       "differs: build/packaging/default/program/omer\n", 1}));
    EXPECT_TRUE(tmp_is_empty());
}

// packaging/scripts/release in a tree of its own with one port, zeta, against the
// stand-ins of standins/release-tools, into a folder of the user's that
// already holds files of its own and an older release.  The tree is as
// the source tarball unpacks, with its MANIFEST, and a file beside it
// that the MANIFEST does not list.
class Release : public ScriptTree {
  protected:
    void SetUp() override {
        const std::string standin = SOURCE_DIR "/packaging/tests/scripts/standins/release-tools/standin";
        for (const char* tool : {"cmake", "cpack", "dpkg", "apt-get", "zip", "mformat", "mcopy", "tar", "gzip",
                                 "sha256sum", "git", "dpkg-query", "apt-cache", "id"})
            fs::create_symlink(standin, tools_.path() + "/" + tool);
        copy_scripts({"packaging/scripts/release", "packaging/scripts/sources", "scripts/ports", "cmake/ports.cmake",
                      "scripts/install-packages"});
        for (const char* script : {"apt-repository", "archive-keyring"})
            fs::copy_file(std::string(SOURCE_DIR "/packaging/tests/scripts/standins/apt/") + script,
                          tree_.path() + "/packaging/scripts/" + script);
        write_facts("1.2.3", kZetaPort);
        write_file(tree_.path() + "/README.md", "omer\n");
        write_file(tree_.path() + "/LICENSE", "MIT\n");
        write_file(tree_.path() + "/cmake/toolchain-cross.cmake", "# the ports' toolchain\n");
        std::string manifest;
        for (const std::string name : kSources)
            manifest += name + "\n";
        write_file(tree_.path() + "/MANIFEST", manifest);
        write_file(tree_.path() + "/notes-private.txt", "not listed\n");
        write_file(folder() + "/notes.txt", "the user's own\n");
        write_file(folder() + "/omer-0.9.0.tar.gz", "an older release\n");
        write_file(folder() + "/SHA256SUMS", "the older release's sums\n");
        before_ = listing();
    }

    // The tree's files, as its MANIFEST lists them.
    static constexpr const char* kSources[] = {
        "LICENSE",
        "MANIFEST",
        "README.md",
        "cmake/ports.cmake",
        "cmake/toolchain-cross.cmake",
        "facts.cmake",
        "packaging/scripts/apt-repository",
        "packaging/scripts/archive-keyring",
        "packaging/scripts/release",
        "packaging/scripts/sources",
        "scripts/install-packages",
        "scripts/ports"};

    std::string folder() const { return user_.path(); }
    std::string made() const { return folder() + "/omer-1.2.3"; }

    Outcome release(std::vector<std::string> env = {}, std::vector<std::string> args = {}) {
        std::vector<std::string> argv = {"packaging/scripts/release"};
        const std::vector<std::string> given = args.empty() ? std::vector<std::string>{folder()} : args;
        argv.insert(argv.end(), given.begin(), given.end());
        env.push_back("OMER_LIBC6_CACHE=" + tools_.path() + "/libc6");
        return run_script(argv, env);
    }

    // Each file of the folder and of the folders within, with its bytes;
    // each folder and link by its name.
    std::string listing() const {
        std::string text;
        for (const std::string& name : sorted_paths(folder())) {
            const fs::path path = folder() + "/" + name;
            if (fs::is_symlink(path))
                text += name + " -> " + fs::read_symlink(path).string() + "\n";
            else if (fs::is_directory(path))
                text += name + "/\n";
            else
                text += name + ": " + read_file(path) + "\n";
        }
        return text;
    }

    // The names in the release's tarball.
    std::string tarball_names(const std::string& release) const {
        return run_tool({"/bin/sh", "-c", "tar -tzf \"$0\" | sort", release + "/omer-1.2.3.tar.gz"}).out;
    }

    TempDir user_;
    std::string before_;
};

// In the order of their names, as the release lists them.
constexpr const char* kReleaseFiles[] = {"omer-1.2.3-dos.img",
                                         "omer-1.2.3-dos.zip",
                                         "omer-1.2.3-linux-amd64.tar.gz",
                                         "omer-1.2.3-linux-zeta.tar.gz",
                                         "omer-1.2.3-windows.zip",
                                         "omer-1.2.3.tar.gz",
                                         "omer_1.2.3_amd64.deb",
                                         "omer_1.2.3_zeta.deb"};

// The names in the source tarball of the release, under omer-1.2.3/.
std::string tarball_listing(std::initializer_list<const char*> names) {
    std::string text;
    for (const char* name : names)
        text += std::string("omer-1.2.3/") + name + "\n";
    return text;
}

TEST_F(Release, PutsTheReleaseInAFolderOfItsVersionAndKeepsEveryOtherFile) {
    Outcome ran = release();
    std::string said = "packaging/scripts/release: the release of omer 1.2.3 is in " + made() + ":\n";
    for (const std::string name : kReleaseFiles) {
        const std::string bytes = read_file(made() + "/" + name);
        std::string size = std::to_string(bytes.size());
        said += std::string(10 - size.size(), ' ') + size + "  " + name + "\n";
    }
    const std::string listed = read_file(made() + "/SHA256SUMS");
    said += std::string(10 - std::to_string(listed.size()).size(), ' ') + std::to_string(listed.size()) + "  SHA256SUMS\n";
    said += "No apt repository: apt takes only a signed one, and OMER_SIGNING_KEY names no key to sign it.\n";
    EXPECT_EQ(ran, (Outcome{said, "", 0}));

    std::vector<std::string> expected(std::begin(kReleaseFiles), std::end(kReleaseFiles));
    expected.push_back("SHA256SUMS");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted_names(made()), expected);
    EXPECT_EQ(listing().substr(0, before_.size()), before_);
    EXPECT_EQ(listing().find("omer-1.2.3/", before_.size()), before_.size()) << listing();
    EXPECT_EQ(names_summed(listed), std::vector<std::string>(std::begin(kReleaseFiles), std::end(kReleaseFiles)));
    EXPECT_EQ(run_tool({"/bin/sh", "-c", "cd \"$0\" && sha256sum --check --quiet SHA256SUMS", made()}),
              (Outcome{"", "", 0}));
    // The files that the MANIFEST lists, and no other.
    std::string sources;
    for (const std::string name : kSources)
        sources += "omer-1.2.3/" + name + "\n";
    EXPECT_EQ(tarball_names(made()), sources);
}

// A folder named through a link is the folder it names.
TEST_F(Release, KeepsTheFilesOfAFolderNamedThroughALink) {
    const std::string link = tree_.path() + "/downloads";
    fs::create_directory_symlink(folder(), link);
    EXPECT_EQ(release({}, {link}).status, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_file(folder() + "/notes.txt"), "the user's own\n");
    EXPECT_TRUE(fs::exists(made() + "/omer-1.2.3-dos.img"));
}

// Relative paths are taken from the folder that the release was started
// in, once, whatever their names end with: the release into the tree itself, from the unpacked tarball,
// takes the MANIFEST's files alone, not the first release; the second
// stops at the first one's name.
TEST_F(Release, TakesRelativePathsFromWhereItWasStarted) {
    fs::create_directory(tree_.path() + "/work");
    Command what = script_command({"packaging/scripts/release", "out folder\n"}, {"OMER_LIBC6_CACHE=../libc6 cache"});
    what.argv.insert(what.argv.begin(), {"/bin/sh", "-c", "cd \"$0/work\" && exec \"$@\"", tree_.path()});
    Outcome ran = run_program(what);
    EXPECT_EQ(ran.status, 0) << ran.err;
    const std::string out = tree_.path() + "/work/out folder\n/omer-1.2.3";
    EXPECT_EQ(ran.out.substr(0, ran.out.find(":\n") + 2), "packaging/scripts/release: the release of omer 1.2.3 is in " + out + ":\n");
    EXPECT_TRUE(fs::exists(tree_.path() + "/libc6 cache/libc6_2.36-9_zeta.deb"));
    const std::string first = read_file(out + "/SHA256SUMS");
    EXPECT_EQ(run_program(what), (Outcome{"", "packaging/scripts/release: " + out + " is there already; move it away to make the release again\n", 1}));
    EXPECT_EQ(read_file(out + "/SHA256SUMS"), first);
    fs::rename(out, tree_.path() + "/work/out folder\n/first");
    ASSERT_EQ(run_program(what).status, 0);
    EXPECT_EQ(read_file(out + "/SHA256SUMS"), first) << "the first release went into the second";
}

// Where the release's name is taken, it stops before it installs
// anything, and names it; what has the name is left as it is.
TEST_F(Release, StopsWhereItsNameIsTaken) {
    fs::create_directory_symlink(tree_.path() + "/nowhere", made());
    const std::string kept = listing();
    EXPECT_EQ(release({"NOT_INSTALLED=1"}),
              (Outcome{"", "packaging/scripts/release: " + made() + " is there already; move it away to make the release again\n", 1}));
    EXPECT_EQ(listing(), kept);
    EXPECT_FALSE(fs::exists(tree_.path() + "/nowhere"));
    EXPECT_EQ(tools_.read("apt-get.log"), "") << "installed before it refused";
}

// A run killed outright leaves its work folder; the next run removes it,
// and leaves that of a run under way, which holds its lock, and that of
// another user.
TEST_F(Release, RemovesTheWorkFolderOfAKilledRunAndLeavesOneUnderWay) {
    Command what = script_command({"packaging/scripts/release", folder()}, {"OMER_LIBC6_CACHE=" + tools_.path() + "/libc6", "BLOCK_TOOL=cpack"});
    what.interrupt_when = tools_.path() + "/blocked";
    what.interrupt_signal = SIGKILL;
    EXPECT_EQ(run_program(what).status, 128 + SIGKILL);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder()))
        if (entry.path().filename().string().rfind(".omer-release-work.", 0) == 0)
            left.push_back(entry.path().string());
    ASSERT_EQ(left.size(), 1u) << listing();
    const std::string killed = left[0];
    const std::string under_way = folder() + "/.omer-release-work.zzzzzz";
    fs::create_directory(under_way);
    // Another user's, in a folder that both may write, is never touched.
    const std::string anothers = folder() + "/.omer-release-work.another";
    fs::create_directory(anothers);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(anothers.c_str(), 12345, 12345), 0);
    }
    const int lock = open(under_way.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    Outcome ran = release();
    close(lock);
    EXPECT_EQ(ran.err, "packaging/scripts/release: removed " + killed + ", which a release that was killed left\n"
                       "packaging/scripts/release: " + under_way + " is the work folder of a release under way\n");
    EXPECT_EQ(ran.status, 0);
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::is_directory(under_way));
    EXPECT_EQ(fs::is_directory(anothers), geteuid() == 0);
}

// Each step that fails, or is interrupted, ends the release: the folder
// is as it was, but for what took the release's name meanwhile, and no
// work folder is left.
struct ReleaseFailure {
    const char* name;
    std::vector<std::string> env;
    Outcome ran;  // FOLDER stands for the folder
    int signal = 0;  // sent once the stand-in that BLOCK_TOOL names waits
    const char* taken = "";  // what is left in the folder beside what it held
};

std::ostream& operator<<(std::ostream& os, const ReleaseFailure& c) { return os << c.name; }

class ReleaseFails : public Release, public testing::WithParamInterface<ReleaseFailure> {};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST_P(ReleaseFails, LeavesTheFolderAsItWas) {
    std::vector<std::string> env = GetParam().env;
    env.push_back("OMER_LIBC6_CACHE=" + tools_.path() + "/libc6");
    env.push_back("TAKEN=" + made());
    Command what = script_command({"packaging/scripts/release", folder()}, env);
    if (GetParam().signal != 0) {
        what.interrupt_when = tools_.path() + "/blocked";
        what.interrupt_signal = GetParam().signal;
    }
    Outcome expected = GetParam().ran;
    expected.err = replaced(expected.err, "FOLDER", folder());
    EXPECT_EQ(run_program(what), expected);
    EXPECT_EQ(listing(), before_ + GetParam().taken);
}

const ReleaseFailure kReleaseFailsCases[] = {
    {"Tar", {"FAIL_TOOL=tar"}, {"", "tar: failed as asked\n", 1}},
    {"Gzip", {"FAIL_TOOL=gzip"}, {"", "gzip: failed as asked\n", 1}},
    {"Build", {"FAIL_TOOL=cmake"}, {"", "cmake: failed as asked\n", 1}},
    {"Package", {"FAIL_TOOL=cpack"}, {"", "cpack: failed as asked\n", 1}},
    {"Zip", {"FAIL_TOOL=zip"}, {"", "zip: failed as asked\n", 1}},
    {"Floppy", {"FAIL_TOOL=mformat"}, {"", "mformat: failed as asked\n", 1}},
    {"ShortWriteOnTheFloppy",
     {"SHORT_WRITE=1"},
     {"", "Short write\npackaging/scripts/release: LICENSE.TXT is not whole on the floppy image\n", 1}},
    {"Sums", {"FAIL_TOOL=sha256sum"}, {"", "sha256sum: failed as asked\n", 1}},
    {"NoLibc6Anywhere",
     {"LACKS_LIBC6=zeta", "LACKS_LIBC6_EVERYWHERE=1"},
     {"", "packaging/scripts/release: found no libc6 package for zeta\n", 1}},
    {"NameTakenMeanwhile",
     {"TAKEN_BY=sha256sum"},
     {"",
      "packaging/scripts/release: FOLDER/omer-1.2.3 was made by another while this release was; "
      "this one is not kept\n",
      1},
     0,
     "omer-1.2.3/\nomer-1.2.3/file: another's\n\n"},
    {"InterruptedInAPackage", {"BLOCK_TOOL=cpack"}, {"", "", 130}, SIGINT},
    {"TerminatedInAZip", {"BLOCK_TOOL=zip"}, {"", "Terminated\n", 143}, SIGTERM},
};

INSTANTIATE_TEST_SUITE_P(Steps, ReleaseFails, testing::ValuesIn(kReleaseFailsCases), row_name);

// From a bare clone: it installs what it needs first, as the build does.
TEST_F(Release, InstallsWhatItNeeds) {
    Outcome ran = release({"NOT_INSTALLED=1"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    const std::string log = tools_.read("apt-get.log");
    EXPECT_EQ(log.substr(0, log.find('\n', log.find('\n') + 1) + 1),
              "apt-get update --error-on=any\napt-get install -y --no-remove --no-install-recommends cmake ninja-build "
              "g++ g++-mingw-w64-x86-64 dpkg-dev file mtools zip g++-zeta-linux-gnu\n");
}

// Every file of the release carries the release's date in seconds as
// facts.cmake gives it, but where SOURCE_DATE_EPOCH is set; and a
// release whose facts lack it stops before it installs anything.
TEST_F(Release, TakesItsTimeFromFactsButForSourceDateEpoch) {
    write_facts("1.2.3", kZetaPort + "set(OMER_RELEASE_EPOCH 1234567890)\n");
    const std::string times = "TZ=UTC tar --full-time -tvzf \"$0\" | awk '{ print $4, $5 }' | sort -u";
    ASSERT_EQ(release().status, 0);
    EXPECT_EQ(run_tool({"/bin/sh", "-c", times, made() + "/omer-1.2.3.tar.gz"}).out, "2009-02-13 23:31:30\n");
    fs::remove_all(made());
    ASSERT_EQ(release({"SOURCE_DATE_EPOCH=86400"}).status, 0);
    EXPECT_EQ(run_tool({"/bin/sh", "-c", times, made() + "/omer-1.2.3.tar.gz"}).out, "1970-01-02 00:00:00\n");
    fs::remove_all(made());
    write_facts("1.2.3", kZetaPort + "unset(OMER_RELEASE_EPOCH)\n");
    tools_.write("apt-get.log", "");
    EXPECT_EQ(release({"NOT_INSTALLED=1"}),
              (Outcome{"", "packaging/scripts/release: facts.cmake names no OMER_RELEASE_EPOCH\n", 1}));
    EXPECT_EQ(tools_.read("apt-get.log"), "");
    EXPECT_EQ(listing(), before_);
}

// The ports' libc6 packages are fetched once into the cache, and a later
// release, with no network, takes them from there.
TEST_F(Release, FetchesEachLibc6PackageOnceAndKeepsIt) {
    ASSERT_EQ(release().status, 0);
    EXPECT_THAT(tools_.read("apt-get.log"), testing::HasSubstr(" download libc6:zeta\n"));
    EXPECT_TRUE(fs::exists(tools_.path() + "/libc6/libc6_2.36-9_zeta.deb"));
    const std::string sums = read_file(made() + "/SHA256SUMS");
    fs::remove_all(made());
    tools_.write("apt-get.log", "");
    EXPECT_EQ(release({"FAIL_TOOL=apt-get"}).status, 0);
    EXPECT_EQ(tools_.read("apt-get.log"), "");
    EXPECT_EQ(read_file(made() + "/SHA256SUMS"), sums);
    EXPECT_EQ(sorted_names(tools_.path() + "/libc6"), std::vector<std::string>{"libc6_2.36-9_zeta.deb"});
}

// Each build is the kit's, without its tests: the native one and each
// port's by the ports' toolchain file with the port, its .deb with the Depends of the port's
// libc6 package, and the static programs of each.
TEST_F(Release, BuildsEachPortByTheKitWithItsToolchain) {
    ASSERT_EQ(release().status, 0);
    const std::string kit = "cmake -S packaging --preset default -B build/packaging/";
    const std::string toolchain = " --toolchain TREE/cmake/toolchain-cross.cmake -DOMER_PORT=zeta";
    EXPECT_EQ(tools_.read("configured"),
              kit + "default -DBUILD_TESTING=OFF\n" + kit + "static-default -DBUILD_TESTING=OFF -DOMER_STATIC=ON\n" +
                  kit + "deb-zeta -DBUILD_TESTING=OFF" + toolchain + " -DOMER_LIBC6_DEB=" + tools_.path() +
                  "/libc6/libc6_2.36-9_zeta.deb\n" + kit + "static-zeta -DBUILD_TESTING=OFF" + toolchain +
                  " -DOMER_STATIC=ON\n");
}

// Where the machine's own sources lack an architecture, as Debian 12's
// lack riscv64, the package comes from Debian 13 in the same archive.
TEST_F(Release, FetchesALibc6PackageThatTheMachinesSourcesLackFromDebian13) {
    Outcome ran = release({"LACKS_LIBC6=zeta"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(fs::exists(tools_.path() + "/libc6/libc6_2.36-9_zeta.deb"));
    const std::string log = tools_.read("apt-get.log");
    const size_t first = log.find(" download libc6:zeta\n"), second = log.find(" download libc6:zeta\n", first + 1);
    ASSERT_NE(second, std::string::npos) << log;
    EXPECT_THAT(log, testing::HasSubstr("Types: deb\nURIs: http://deb.example/debian\nSuites: trixie\nComponents: main\n"));
    EXPECT_THAT(log.substr(0, first), testing::Not(testing::HasSubstr("SourceParts="))) << log;
    EXPECT_NE(log.rfind("Dir::Etc::SourceParts=", second), std::string::npos) << log;
}

// Signed with a throwaway key of a keyring in this build, whose home is
// deeper than a socket's path may be, as a build folder may be, and
// which holds another secret key before it: the signature of the key
// named verifies the sums; a name that fits both keys is refused.  The
// tools of signing are installed first.
TEST_F(Release, SignsTheSumsWithTheKeyNamed) {
    const std::string home = tools_.path() + "/" + std::string(100, 'g') + "/gnupg";
    const Keyring keyring(home);
    const std::vector<std::string> env = keyring.env();
    for (const char* who : {"omer first <first@example.org>", "omer test <test@example.org>"}) {
        Outcome made = keyring.make_key(who);
        ASSERT_EQ(made.status, 0) << made.err;
    }
    const std::string fingerprint = [&] {
        for (const std::string& line :
             lines_of(run_tool({GPG, "--batch", "--with-colons", "--fingerprint", "test@example.org"}, env).out))
            if (line.rfind("fpr:", 0) == 0)
                return line.substr(line.rfind(':', line.size() - 2) + 1, 40);
        return std::string();
    }();
    ASSERT_EQ(fingerprint.size(), 40u);
    std::vector<std::string> signing = env;
    signing.push_back("OMER_SIGNING_KEY=test@example.org");
    std::vector<std::string> bare = signing;
    bare.push_back("NOT_INSTALLED=1");
    Outcome ran = release(bare);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_THAT(tools_.read("apt-get.log"),
                testing::HasSubstr(" install -y --no-remove --no-install-recommends cmake ninja-build g++ "
                                   "g++-mingw-w64-x86-64 dpkg-dev file mtools zip gpg gpg-agent apt-utils "
                                   "g++-zeta-linux-gnu\n"));
    EXPECT_THAT(ran.out, testing::HasSubstr("  SHA256SUMS.asc\n"));
    EXPECT_TRUE(ran.out.ends_with(" SHA256SUMS\napt/ holds its apt repository, signed by the key " + fingerprint +
                                  ",\nwhich omer-archive-keyring.pgp and .asc hold.\n"
                                  "No keyring package: OMER_APT_URL names no address of the repository.\n"))
        << ran.out;
    Outcome verified = run_tool(
        {GPG, "--batch", "--status-fd", "1", "--verify", made() + "/SHA256SUMS.asc", made() + "/SHA256SUMS"}, env);
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_THAT(verified.out, testing::HasSubstr("[GNUPG:] VALIDSIG " + fingerprint + " "));
    // The key for apt, as the release's sums list it; the repository of
    // every package, signed by the key named.
    const std::vector<std::string> summed = names_summed(read_file(made() + "/SHA256SUMS"));
    for (const char* key : {"omer-archive-keyring.asc", "omer-archive-keyring.pgp"})
        EXPECT_THAT(summed, testing::Contains(key));
    Outcome shown = run_tool({GPG, "--batch", "--with-colons", "--show-keys", made() + "/omer-archive-keyring.pgp"});
    EXPECT_THAT(shown.out, testing::HasSubstr(":" + fingerprint + ":")) << shown.err;
    const std::vector<std::string> shown_lines = lines_of(shown.out);
    EXPECT_EQ(std::count_if(shown_lines.begin(), shown_lines.end(), [](const std::string& line) { return line.rfind("pub:", 0) == 0; }),
              1) << shown.out;
    EXPECT_EQ(read_file(made() + "/apt/packages"), "omer_1.2.3_amd64.deb\nomer_1.2.3_zeta.deb\n");
    EXPECT_EQ(read_file(made() + "/apt/signed"), fingerprint + "\n");
    write_file(made() + "/SHA256SUMS", "forged\n");
    EXPECT_NE(run_tool({GPG, "--batch", "--verify", made() + "/SHA256SUMS.asc", made() + "/SHA256SUMS"}, env).status, 0);

    // With the repository's address, its keyring package too, which the
    // repository holds.
    fs::remove_all(made());
    signing.push_back("OMER_APT_URL=https://apt.example.org/omer");
    ran = release(signing);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(ran.out.ends_with("which omer-archive-keyring.pgp and .asc hold.\n")) << ran.out;
    EXPECT_EQ(read_file(made() + "/omer-archive-keyring_1.2.3_all.deb"),
              "the keyring package of https://apt.example.org/omer\n");
    EXPECT_EQ(read_file(made() + "/apt/packages"),
              "omer-archive-keyring_1.2.3_all.deb\nomer_1.2.3_amd64.deb\nomer_1.2.3_zeta.deb\n");

    // A name that two keys fit.
    fs::remove_all(made());
    std::vector<std::string> either = env;
    either.push_back("OMER_SIGNING_KEY=example.org");
    EXPECT_EQ(release(either), (Outcome{"", "packaging/scripts/release: OMER_SIGNING_KEY=example.org names 2 secret keys, not one\n", 1}));
    EXPECT_EQ(listing(), before_);
}

// A repository's address without a key to sign it is refused before
// anything is made.
TEST_F(Release, RefusesAnAptAddressWithoutASigningKey) {
    EXPECT_EQ(release({"OMER_APT_URL=https://apt.example.org/omer"}),
              (Outcome{"", "packaging/scripts/release: OMER_APT_URL needs OMER_SIGNING_KEY, whose key signs the repository\n", 1}));
    EXPECT_EQ(listing(), before_);
    EXPECT_EQ(tools_.read("apt-get.log"), "") << "installed before it refused";
}

TEST_F(Release, TakesNoOptionAndOneFolderAtMost) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--"}, {"-x"}, {"--help"}, {""}, {folder(), folder()}})
        EXPECT_EQ(release({}, args), (Outcome{"", "usage: packaging/scripts/release [FOLDER]\n", 2})) << args[0];
    EXPECT_FALSE(fs::exists(tree_.path() + "/build"));
    EXPECT_EQ(listing(), before_);
}

// In a git work tree, the release is of the commit: whatever else the
// tree holds or git is told to overlook is not shipped, and is named
// where git sees it; where git fails, the release stops with git's own
// words.  TREE stands for the tree.
struct DirtyTree {
    const char* name;
    const char* shell;  // run in the tree once it is committed
    const char* err;
    int status;
    bool through_link = false;  // the release started through a link to the tree
    bool root_alone = false;    // what only root can set up
};

std::ostream& operator<<(std::ostream& os, const DirtyTree& c) { return os << c.name; }

class ReleaseOfACommit : public Release, public testing::WithParamInterface<DirtyTree> {
  protected:
    // git in the tree, with who made the commit.
    Outcome git(std::vector<std::string> args) {
        std::vector<std::string> argv = {git_, "-C", tree_.path()};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_tool(argv, {"GIT_AUTHOR_NAME=t", "GIT_AUTHOR_EMAIL=t@example.org", "GIT_COMMITTER_NAME=t",
                               "GIT_COMMITTER_EMAIL=t@example.org"});
    }
    std::string git_ = find_tool("git");
};

TEST_P(ReleaseOfACommit, ShipsTheCommitAlone) {
    if (git_.empty())
        GTEST_SKIP() << "needs git";
    if (GetParam().root_alone && geteuid() != 0)
        GTEST_SKIP() << "needs root";
    fs::remove(tree_.path() + "/MANIFEST");
    fs::create_directory(tree_.path() + "/tools");
    write_file(tree_.path() + "/tools/run", "#!/bin/sh\n", true);
    ASSERT_EQ(git({"init", "-q"}).status, 0);
    ASSERT_EQ(git({"add", ".", ":!notes-private.txt"}).status, 0);
    ASSERT_EQ(git({"commit", "-q", "-m", "sources"}).status, 0);
    ASSERT_EQ(run_tool({"/bin/sh", "-c", std::string("cd \"$0\" && ") + GetParam().shell, tree_.path()}),
              (Outcome{"", "", 0}));
    Command what = script_command({"packaging/scripts/release", folder()}, {"OMER_LIBC6_CACHE=" + tools_.path() + "/libc6"});
    if (GetParam().through_link) {
        fs::create_directory_symlink(tree_.path(), tools_.path() + "/tree");
        what.argv[0] = tools_.path() + "/tree/packaging/scripts/release";
    }
    Outcome ran = run_program(what);
    EXPECT_EQ(ran.err, replaced(GetParam().err, "TREE", tree_.path()));
    EXPECT_EQ(ran.status, GetParam().status);
    if (GetParam().status != 0) {
        EXPECT_EQ(listing(), before_);
        return;
    }
    EXPECT_EQ(tarball_names(made()),
              tarball_listing({"LICENSE", "MANIFEST", "README.md", "cmake/ports.cmake", "cmake/toolchain-cross.cmake",
                               "facts.cmake", "packaging/scripts/apt-repository",
                               "packaging/scripts/archive-keyring", "packaging/scripts/release",
                               "packaging/scripts/sources", "scripts/install-packages", "scripts/ports",
                               "tools/run"}));
    const std::string tarball = made() + "/omer-1.2.3.tar.gz";
    EXPECT_EQ(run_tool({"/bin/sh", "-c", "tar -xOzf \"$0\" omer-1.2.3/README.md", tarball}).out, "omer\n");
    EXPECT_EQ(run_tool({"/bin/sh", "-c", "tar -tvzf \"$0\" omer-1.2.3/tools/run | cut -c1-10", tarball}).out,
              "-rwxr-xr-x\n");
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
            fs::create_symlink(SOURCE_DIR "/packaging/tests/scripts/standins/wine/standin", tool_path(tool));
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

const DirtyTree kReleaseOfACommitCases[] = {
    {"UntrackedFile", "true",
     "packaging/scripts/release: the release is of the commit, without these changes:\n?? notes-private.txt\n", 0},
    {"EditedFile", "echo edited >README.md",
     "packaging/scripts/release: the release is of the commit, without these changes:\n M README.md\n?? "
     "notes-private.txt\n",
     0},
    {"EditGitIsToldToOverlook",
     "git update-index --assume-unchanged README.md && echo edited >README.md && rm notes-private.txt", "",
     0},
    {"ModeBitsGitIsToldToOverlook",
     "git config core.fileMode false && chmod -x tools/run && rm notes-private.txt", "", 0},
    {"TreeThroughALink", "echo edited >README.md && rm notes-private.txt",
     "packaging/scripts/release: the release is of the commit, without these changes:\n M README.md\n", 0, true},
    {"FactsEdited", "echo '# edited' >>facts.cmake && rm notes-private.txt",
     "packaging/scripts/release: the release is of the commit, without these changes:\n M facts.cmake\n"
     "packaging/scripts/release: facts.cmake differs from the commit's, whose release this is\n",
     1},
    {"BrokenRepository", "rm -r .git/objects/?? && rm notes-private.txt",
     "fatal: bad object HEAD\n", 128},
    {"OwnedByAnother", "chown -R 12345 . && rm notes-private.txt",
     "fatal: detected dubious ownership in repository at 'TREE'\nTo add an exception for this directory, "
     "call:\n\n\tgit config --global --add safe.directory TREE\n",
     128, false, true},
};

INSTANTIATE_TEST_SUITE_P(Trees, ReleaseOfACommit, testing::ValuesIn(kReleaseOfACommitCases), row_name);

}  // namespace
