// The scripts against stand-ins for the tools they call, which log what
// they are asked: scripts/install-packages against dpkg, dpkg-query,
// apt-get, sudo and id; scripts/check and scripts/reproducible, each run
// from a tree of its own, against cmake, ctest and cpack.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// A folder of stand-ins, each a shell script; they log to its file "log".
class StandIns {
  public:
    void add(const std::string& name, const std::string& body) {
        write_file(path() + "/" + name, "#!/bin/sh\n" + body + "\n", true);
    }
    void write(const std::string& name, const std::string& text) { write_file(path() + "/" + name, text); }
    std::string log() const { return read_file(path() + "/log"); }
    const std::string& path() const { return dir_.path(); }

  private:
    TempDir dir_;
};

// Each stand-in appends its name and arguments to the log, one line a call.
const char* const kPackageTools[][2] = {
    // Answers -W -f FORMAT PACKAGE from the installed file's "name:arch
    // status" lines, one status for each architecture, as dpkg-query does.
    {"dpkg-query", R"sh(format=$3 package=$4 found=no
while read -r name status; do
    case $name in "$package" | "$package":*) ;; *) continue ;; esac
    printf "$(printf '%s' "$format" | sed "s/\${Status}/$status/g")"
    found=yes
done <"$STANDINS/installed"
[ $found = yes ] || { echo "dpkg-query: no packages found matching $package" >&2; exit 1; })sh"},
    {"dpkg", R"sh(echo "dpkg $*" >>"$STANDINS/log"
case $1 in
--print-architecture) echo amd64 ;;
--print-foreign-architectures) cat "$STANDINS/foreign" ;;
esac)sh"},
    // apt-get update fails where the file update_fails is.
    {"apt-get", R"sh(echo "apt-get $*" >>"$STANDINS/log"
[ "$1" != update ] || [ ! -e "$STANDINS/update_fails" ] || { echo "E: the archive is out of reach" >&2; exit 100; })sh"},
    {"sudo", R"sh(echo "sudo $*" >>"$STANDINS/log"; exec "$@")sh"},
    {"id", R"sh(echo "$UID_OF_USER")sh"},
};

class InstallPackages : public testing::Test {
  protected:
    void SetUp() override {
        for (const auto& [name, body] : kPackageTools)
            tools_.add(name, body);
        for (const char* tool : {"sed", "grep", "cat", "env"})
            fs::create_symlink(fs::path("/bin") / tool, tools_.path() + "/" + tool);
        // Three kinds of answer: installed, installed for two architectures, and removed with its
        // configuration files left. For dosbox dpkg-query succeeds, so the script must read the
        // status and not go by the exit code alone. A package not listed here, such as lintian,
        // makes it exit with 1.
        tools_.write("installed", "cmake:amd64 install ok installed\n"
                                  // for two architectures, as multiarch packages may be
                                  "libfaketime:amd64 install ok installed\n"
                                  "libfaketime:i386 install ok installed\n"
                                  "dosbox:amd64 deinstall ok config-files\n");
        tools_.write("foreign", "");
        tools_.write("log", "");
    }

    // install-packages with packages, as root or as another user with or without sudo.
    Outcome install(std::vector<std::string> packages, bool root, bool with_sudo = true) {
        if (!with_sudo)
            fs::remove(tools_.path() + "/sudo");
        Command what;
        what.argv = {SOURCE_DIR "/scripts/install-packages"};
        what.argv.insert(what.argv.end(), packages.begin(), packages.end());
        what.env = {"PATH=" + tools_.path(), "STANDINS=" + tools_.path(),
                    root ? "UID_OF_USER=0" : "UID_OF_USER=1000"};
        return run(what);
    }

    std::string log() const { return tools_.log(); }

    StandIns tools_;
};

constexpr const char* kInstallLine =
    "env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends";

TEST_F(InstallPackages, AsksForNothingWhenEveryPackageIsInstalled) {
    // The name libfaketime matches two lines of the installed file, so the script gets two
    // statuses for one package and must still count it as installed.
    Outcome ran = install({"cmake", "libfaketime"}, true);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(log(), "");
}

TEST_F(InstallPackages, AsRootInstallsExactlyTheMissingOnesWithoutSudo) {
    // cmake and libfaketime drop out. dosbox stays because only its configuration files are left,
    // and lintian because dpkg-query does not know it.
    Outcome ran = install({"cmake", "dosbox", "libfaketime", "lintian"}, true);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(log(), std::string("apt-get update\n") +
                         "apt-get install -y --no-install-recommends dosbox lintian\n");
}

TEST_F(InstallPackages, AsAnotherUserGoesThroughSudo) {
    Outcome ran = install({"lintian"}, false);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(log(), std::string("sudo apt-get update\napt-get update\nsudo ") + kInstallLine + " lintian\n" +
                         "apt-get install -y --no-install-recommends lintian\n");
}

TEST_F(InstallPackages, AsAnotherUserWithoutSudoSaysItNeedsRoot) {
    Outcome ran = install({"cmake", "lintian"}, false, false);
    // Output, error text and status are compared as one value. The message names lintian alone, as
    // cmake is installed, and the empty log shows that the script gave up before it called apt-get
    // or dpkg.
    EXPECT_EQ(seen(ran), (Expected{"", "install-packages: installing lintian needs root: run this as root\n", 1}));
    EXPECT_EQ(log(), "");
}

// Rows of the architecture a package is named with, and the log of the dpkg
// and apt-get calls that follow, as root.
struct ArchitectureCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* foreign;  // what dpkg already has besides amd64
    const char* package;
    // Only the dpkg lines; the test itself adds the apt-get lines, which are alike for every row
    // but for the package.
    const char* log;
};

// GoogleTest prints a parameter through this operator; without it a failing row would show as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const ArchitectureCase& c) { return os << c.name; }

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class InstallPackagesArchitecture : public InstallPackages, public testing::WithParamInterface<ArchitectureCase> {};

TEST_P(InstallPackagesArchitecture, IsAddedToDpkgOnlyWhereItIsNew) {
    // Replaces the empty list from SetUp, and must do so before the script runs.
    tools_.write("foreign", GetParam().foreign);
    Outcome ran = install({GetParam().package}, true);
    EXPECT_EQ(ran.status, 0) << ran.err;
    // The order counts: the architecture has to be added before apt-get update, which fetches the
    // package lists of the architectures dpkg knows by then.
    EXPECT_EQ(log(), std::string(GetParam().log) + "apt-get update\n" +
                         "apt-get install -y --no-install-recommends " + GetParam().package + "\n");
}

// The script asks dpkg no more than it needs. amd64 is the native architecture, so one question
// settles it; i386 is not, so the foreign ones are read too, and it is added only where that list
// lacks it.
INSTANTIATE_TEST_SUITE_P(
    Architectures, InstallPackagesArchitecture,
    testing::Values(
        ArchitectureCase{"New", "", "libgtest-dev:i386",
                         "dpkg --print-architecture\ndpkg --print-foreign-architectures\n"
                         "dpkg --add-architecture i386\n"},
        ArchitectureCase{"AlreadyForeign", "armhf\ni386\n", "libgtest-dev:i386",
                         "dpkg --print-architecture\ndpkg --print-foreign-architectures\n"},
        ArchitectureCase{"TheNativeOne", "", "lintian:amd64", "dpkg --print-architecture\n"}),
    [](const testing::TestParamInfo<ArchitectureCase>& instance) { return std::string(instance.param.name); });

TEST_F(InstallPackages, BringsInTheArchitectureOfAPackageNamedWithOneThroughSudo) {
    // libfaketime:i386 is in the installed file under just that name, so only libgtest-dev:i386 is
    // left to install.
    Outcome ran = install({"libgtest-dev:i386", "libfaketime:i386"}, false);
    EXPECT_EQ(ran.status, 0) << ran.err;
    // Asking dpkg for its architectures goes without sudo; adding one, which changes the system,
    // goes through it.
    EXPECT_EQ(log(), std::string("dpkg --print-architecture\ndpkg --print-foreign-architectures\n") +
                         "sudo dpkg --add-architecture i386\ndpkg --add-architecture i386\n" +
                         "sudo apt-get update\napt-get update\nsudo " + kInstallLine + " libgtest-dev:i386\n" +
                         "apt-get install -y --no-install-recommends libgtest-dev:i386\n");
}

// An install from old package lists could fetch what is no longer there.
TEST_F(InstallPackages, StopsWhenTheListsCannotBeUpdated) {
    tools_.write("update_fails", "");
    Outcome ran = install({"lintian"}, true);
    // The script ends with apt-get's own status, 100, and the log holds no install line after the
    // failed update.
    EXPECT_EQ(seen(ran), (Expected{"Installing lintian\n", "E: the archive is out of reach\n", 100}));
    EXPECT_EQ(log(), "apt-get update\n");
}

// A copy of the named scripts in a tree of their own, where their logs
// and builds go, run with the stand-ins first on PATH.
class ScriptTree : public testing::Test {
  protected:
    // Copies the project's own scripts as they are now, so a change to one of them is what these
    // tests run. A script that calls another needs both named here.
    void copy_scripts(std::initializer_list<const char*> names) {
        fs::create_directories(tree_.path() + "/scripts");
        for (const char* name : names)
            fs::copy_file(std::string(SOURCE_DIR "/scripts/") + name, tree_.path() + "/scripts/" + name);
    }

    // argv begins with the bare name of a script, which becomes its path in the tree, so argv must
    // not be empty. The script must be among those copied before.
    Outcome run_script(std::vector<std::string> argv, std::vector<std::string> env = {}) {
        Command what;
        what.argv = std::move(argv);
        what.argv[0] = tree_.path() + "/scripts/" + what.argv[0];
        what.env = {"PATH=" + tools_.path() + ":/usr/bin:/bin", "STANDINS=" + tools_.path(),
                    // A tree inside the project's own work tree is not its git tree.
                    "GIT_CEILING_DIRECTORIES=" + fs::path(tree_.path()).parent_path().string()};
        what.env.insert(what.env.end(), env.begin(), env.end());
        return run(what);
    }

    StandIns tools_;
    TempDir tree_;
};

// cmake and ctest pass with seven tests, but where FAIL_PRESET names the preset.
const char* const kBuildTools[][2] = {
    {"dpkg-query", R"sh(echo "install ok installed")sh"},
    {"cmake", R"sh(echo "cmake $*" >>"$STANDINS/log"
case " $* " in *" --preset $FAIL_PRESET "*) echo "cmake: the $FAIL_PRESET tests failed"; exit 8 ;; esac
case " $* " in *" --workflow "*) echo "100% tests passed, 0 tests failed out of 7" ;; esac)sh"},
    {"ctest", R"sh(echo "ctest $*" >>"$STANDINS/log"; echo "100% tests passed, 0 tests failed out of 7")sh"},
};

class Check : public ScriptTree {
  protected:
    void SetUp() override {
        for (const auto& [name, body] : kBuildTools)
            tools_.add(name, body);
        tools_.write("log", "");
        copy_scripts({"check", "install-packages"});
    }
};

#define OMER_SEVEN "100% tests passed, 0 tests failed out of 7\n"

TEST_F(Check, RunsEveryWorkflowAndEndsWithALineForEach) {
    Outcome ran = run_script({"check"}, {"FAIL_PRESET=none"});
    // One line of test output for each of the five workflows, then the summary, which lists them
    // in the order they ran.
    EXPECT_EQ(seen(ran), (Expected{OMER_SEVEN OMER_SEVEN OMER_SEVEN OMER_SEVEN OMER_SEVEN
                                   "\nscripts/check:\n"
                                   "  default: 7/7 passed\n  sanitize: 7/7 passed\n"
                                   "  clang: 7/7 passed\n  clang-sanitize: 7/7 passed\n  coverage: 7/7 passed\n",
                                   "", 0}));
    // Each workflow is asked for with --fresh, which has cmake configure anew and not rely on an
    // earlier cache.
    EXPECT_EQ(tools_.log(), "cmake --workflow --preset default --fresh\ncmake --workflow --preset sanitize --fresh\n"
                            "cmake --workflow --preset clang --fresh\n"
                            "cmake --workflow --preset clang-sanitize --fresh\n"
                            "cmake --workflow --preset coverage --fresh\n");
}

TEST_F(Check, StopsAtTheFirstWorkflowThatFails) {
    Outcome ran = run_script({"check"}, {"FAIL_PRESET=sanitize"});
    EXPECT_EQ(seen(ran), (Expected{OMER_SEVEN "cmake: the sanitize tests failed\n"
                                   "\nscripts/check:\n"
                                   "  default: 7/7 passed\n  sanitize: failed with status 8\n",
                                   "", 8}));
    // The log ends at sanitize: the three workflows after it are not started.
    EXPECT_EQ(tools_.log(), "cmake --workflow --preset default --fresh\ncmake --workflow --preset sanitize --fresh\n");
}

// With --native the steps are called one by one and not as a workflow. The first, configuring the
// default preset, fails here, so no build or ctest call follows, and the summary has one line,
// named native.
TEST_F(Check, NativeStopsAtTheFirstStepThatFails) {
    Outcome ran = run_script({"check", "--native"}, {"FAIL_PRESET=default"});
    EXPECT_EQ(seen(ran), (Expected{"cmake: the default tests failed\n"
                                   "\nscripts/check:\n  native: failed with status 8\n",
                                   "", 8}));
    EXPECT_EQ(tools_.log(), "cmake --preset default --fresh\n");
}

// The README's first command: it installs what the build needs, builds
// omer alone, and runs it.
const char* const kBuildOnlyTools[][2] = {
    {"dpkg-query", R"sh(echo "install ok installed")sh"},
    {"cmake", R"sh(echo "cmake $*" >>"$STANDINS/log"
echo "configured"
case "$*" in "--build --preset default --target omer")
    mkdir -p build/default
    printf '#!/bin/sh\necho "the program ran"\n' >build/default/omer
    chmod +x build/default/omer ;;
esac)sh"},
};

TEST_F(ScriptTree, BuildBuildsTheProgramAloneAndRunsIt) {
    // ScriptTree has no SetUp to add tools, so this test puts in its own.
    for (const auto& [name, body] : kBuildOnlyTools)
        tools_.add(name, body);
    tools_.write("log", "");
    copy_scripts({"build", "install-packages"});
    EXPECT_EQ(seen(run_script({"build"})), (Expected{"configured\nthe program ran\n", "", 0}));
    EXPECT_EQ(tools_.log(), "cmake --preset default\ncmake --build --preset default --target omer\n");
}

// cmake writes the four artifacts; the program holds the folder it was
// built in, where the tree has a file embeds-folder.
const char* const kReproducibleTools[][2] = {
    {"cmake", R"sh(case $1 in
--build)
    mkdir -p build/default
    { cat source.txt; [ ! -e embeds-folder ] || pwd; } >build/default/omer ;;
--workflow)
    mkdir -p build/$3
    case $3 in windows) cat source.txt >build/windows/omer.exe ;; dos) cat source.txt >build/dos/OMER.COM ;; esac ;;
esac)sh"},
    {"cpack", R"sh(cat ../../source.txt >omer_1.0.0_amd64.deb)sh"},
};

class Reproducible : public ScriptTree {
  protected:
    void SetUp() override {
        for (const auto& [name, body] : kReproducibleTools)
            tools_.add(name, body);
        copy_scripts({"reproducible"});
        // All four artifacts are made from this one file, so they come out alike from build to
        // build unless embeds-folder is there.
        write_file(tree_.path() + "/source.txt", "the same sources\n");
        // A folder used for nothing else, so that whatever is found in it after a run was left
        // there by the script.
        fs::create_directory(tmp_.path() + "/tmp");
    }

    // TMPDIR points the script's temporary files at that folder, where tmp_is_empty() looks for
    // them.
    Outcome reproducible() { return run_script({"reproducible"}, {"TMPDIR=" + tmp_.path() + "/tmp"}); }

    bool tmp_is_empty() const { return fs::is_empty(tmp_.path() + "/tmp"); }

    TempDir tmp_;
};

TEST_F(Reproducible, FindsTheSameBytesAndLeavesNothingBehind) {
    EXPECT_EQ(seen(reproducible()), (Expected{"same bytes: build/default/omer\nsame bytes: build/windows/omer.exe\n"
                                              "same bytes: build/dos/OMER.COM\n"
                                              "same bytes: build/default/omer_1.0.0_amd64.deb\n",
                                              "", 0}));
    EXPECT_TRUE(tmp_is_empty());
}

TEST_F(Reproducible, FailsOnAProgramThatHoldsItsFolderAndLeavesNothingBehind) {
    write_file(tree_.path() + "/embeds-folder", "");
    // A difference does not stop the comparison: the other three are still reported on standard
    // output, while the one that differs goes to standard error and makes the status 1.
    EXPECT_EQ(seen(reproducible()), (Expected{"same bytes: build/windows/omer.exe\nsame bytes: build/dos/OMER.COM\n"
                                              "same bytes: build/default/omer_1.0.0_amd64.deb\n",
                                              "differs: build/default/omer\n", 1}));
    // The temporary files must go on the failing path as well as on the passing one.
    EXPECT_TRUE(tmp_is_empty());
}

}  // namespace
