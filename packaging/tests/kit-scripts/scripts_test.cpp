// The kit's scripts against stand-ins for the tools they call, which log
// what they are asked, each run from a tree of its own:
// packaging/scripts/check against cmake and ctest (the program's
// stand-ins), cpack and dpkg-deb (standins/packaged), with the program's
// steps; packaging/scripts/release
// against the builds, the packers and apt-get; packaging/scripts/sources;
// and packaging/scripts/reproducible against cmake and cpack.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/keyring.h"
#include "support/rows.h"
#include "support/run.h"
#include "support/script_tree.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

// The line of the project's packaging/facts.cmake that sets name.
std::string project_fact(const std::string& name) {
    for (const std::string& line : lines_of(read_file(SOURCE_DIR "/packaging/facts.cmake")))
        if (line.rfind("set(" + name + " ", 0) == 0)
            return line + "\n";
    ADD_FAILURE() << "packaging/facts.cmake sets no " << name;
    return "";
}

// The tree's packaging/facts.cmake: its facts.cmake's, then the names
// of the release's files and the packages of the kit's steps, then the
// CMake lines of more.  What the release installs is the project's own
// list, so that a release on a bare machine is tried with what the real
// one would install.
void write_kit_facts(const std::string& tree, const std::string& more = "") {
    fs::create_directories(tree + "/packaging");
    write_file(tree + "/packaging/facts.cmake",
               "include(${CMAKE_CURRENT_LIST_DIR}/../facts.cmake)\n"
               "set(OMER_RELEASE_SOURCE omer-${OMER_VERSION})\nset(OMER_RELEASE_LINUX omer-${OMER_VERSION}-linux)\n"
               "set(OMER_RELEASE_WINDOWS omer-${OMER_VERSION}-windows)\nset(OMER_RELEASE_DOS omer-${OMER_VERSION}-dos)\n"
               "set(OMER_KIT_CHECK_PACKAGES cmake ninja-build g++ libgtest-dev libfaketime g++-mingw-w64-x86-64 "
               "dpkg-dev file groff-base lintian git mtools shellcheck gpg gpg-agent)\n"
               "set(OMER_CHECK_RELEASE_PACKAGES cmake ninja-build g++ libgtest-dev libfaketime wine64 dosbox "
               "dpkg-dev lintian mtools unzip qemu-user apt-utils gpg gpg-agent g++-mingw-w64-x86-64 file zip)\n"
               + project_fact("OMER_RELEASE_PACKAGES") + project_fact("OMER_RELEASE_SIGNING_PACKAGES") +
               "set(OMER_PLACEHOLDER_MAINTAINER \"Placeholder <placeholder@example.org>\")\n" +
                   more + "\n" + printing_of("packaging/facts.cmake"));
}

// The kit's check, in a tree with the program's steps and install, and
// the port table's reader for the compilers that --release installs.
class KitCheck : public CheckTree {
  protected:
    void SetUp() override {
        CheckTree::SetUp();
        tools_.add_all("packaging/tests/kit-scripts/standins/packaged");
        copy_scripts({"packaging/scripts/check"});
        write_kit_facts(tree_.path());
    }

    // standins/release/release in the place of packaging/scripts/release, in a tree
    // of version 1.0.0 with one port: a tarball that holds it, and sums
    // that are the same from any tree, or name the tree where SUMS_DIFFER
    // is set.
    void release_stand_in() {
        fs::copy_file(SOURCE_DIR "/packaging/tests/kit-scripts/standins/release/release",
                      tree_.path() + "/packaging/scripts/release");
        write_facts("1.0.0", kZetaPort);
    }
};

#define OMER_KIT_WORKFLOW_LOG "in packaging: cmake --workflow --preset default --fresh\n"
#define OMER_PACKAGED_LOG                                                                     \
    "cpack --config build/packaging/default/CPackConfig.cmake -G DEB -B build/packaged/deb\n" \
    "dpkg-deb -x build/packaged/deb/omer_*.deb build/packaged/root\n"                         \
    "in packaging: cmake --workflow --preset packaged --fresh\n"

// The kit's workflow, then the program tests against the program of its
// .deb, unpacked, by the kit's own preset.
TEST_F(KitCheck, RunsTheKitsWorkflowThenThePackagedProgram) {
    Outcome ran = run_script({"packaging/scripts/check"}, {"FAIL_PRESET=none"});
    EXPECT_EQ(ran, (Outcome{OMER_SEVEN OMER_SEVEN "\npackaging/scripts/check:\n"
                                                  "  packaging: 7/7 passed\n  packaged: 7/7 passed\n",
                            "", 0}));
    EXPECT_EQ(tools_.log(), OMER_KIT_WORKFLOW_LOG OMER_PACKAGED_LOG);
}

TEST_F(KitCheck, StopsAtTheKitsWorkflowWhereItFails) {
    Outcome ran = run_script({"packaging/scripts/check"}, {"FAIL_PRESET=default"});
    EXPECT_EQ(ran, (Outcome{"86% tests passed, 1 tests failed out of 7\ncmake: the default step failed\n"
                            "\npackaging/scripts/check:\n  packaging: 6/7 passed, failed with status 8\n",
                            "", 8}));
    EXPECT_EQ(tools_.log(), OMER_KIT_WORKFLOW_LOG);
}

TEST_F(KitCheck, StopsAtThePackagedProgramWhereItFails) {
    Outcome ran = run_script({"packaging/scripts/check"}, {"FAIL_PRESET=packaged"});
    EXPECT_EQ(ran, (Outcome{OMER_SEVEN "86% tests passed, 1 tests failed out of 7\ncmake: the packaged step failed\n"
                                       "\npackaging/scripts/check:\n  packaging: 7/7 passed\n"
                                       "  packaged: 6/7 passed, failed with status 8\n",
                            "", 8}));
    EXPECT_EQ(tools_.log(), OMER_KIT_WORKFLOW_LOG OMER_PACKAGED_LOG);
}

// The program's legs are scripts/check's.
TEST_F(KitCheck, RefusesAFlagThatIsNotALeg) {
    for (const char* flag : {"--native", "--ports", "--release=yes", "release"})
        EXPECT_EQ(run_script({"packaging/scripts/check", flag}),
                  (Outcome{"", "usage: packaging/scripts/check [--release]\n", 2}))
            << flag;
    EXPECT_EQ(tools_.log(), "");
}

// A signal stops the kit's check as it stops the program's, by the same
// steps, and the Wine servers of the kit's builds alone.
TEST_F(KitCheck, StopsAtOnceWhenInterruptedAndNamesTheRun) {
    for (const char* build : {"/build/default", "/build/packaging/default"}) {
        fs::create_directories(tree_.path() + build);
        write_file(tree_.path() + build + "/CTestTestfile.cmake", "");
    }
    Command what = script_command({"packaging/scripts/check"}, {"FAIL_PRESET=none", "BLOCK_PRESET=packaged"});
    what.interrupt_when = tools_.path() + "/blocked";
    what.interrupt_signal = SIGINT;
    EXPECT_EQ(run_program(what), (Outcome{OMER_SEVEN "cmake: the packaged step was stopped by a signal\n"
                                                     "\npackaging/scripts/check:\n  packaging: 7/7 passed\n"
                                                     "  packaged: interrupted\n",
                                          "", 130}));
    EXPECT_EQ(tools_.log(), OMER_KIT_WORKFLOW_LOG OMER_PACKAGED_LOG
                            "ctest --test-dir build/packaging/default/ -R [.]wine[.]stop$\n");
}

// Each leg installs the packages that packaging/facts.cmake lists for it,
// read by cmake, which is installed alone first where it is missing; a
// list that the facts do not name stops it before it installs anything.
struct KitPackagesCase {
    const char* name;
    const char* leg;
    const char* facts;  // CMake lines after the tree's own kit facts
    bool without_cmake;
    Outcome ran;
    const char* log;
};

std::ostream& operator<<(std::ostream& os, const KitPackagesCase& c) { return os << c.name; }

class KitCheckPackages : public KitCheck, public testing::WithParamInterface<KitPackagesCase> {};

TEST_P(KitCheckPackages, AreThoseThatFactsListForTheLeg) {
    const KitPackagesCase& row = GetParam();
    write_facts("1.0.0", kZetaPort);
    write_kit_facts(tree_.path(), row.facts);
    EXPECT_EQ(run_leg_uninstalled("packaging/scripts/check", row.leg, row.without_cmake), row.ran);
    EXPECT_EQ(tools_.log(), row.log);
}

const KitPackagesCase kKitPackagesCases[] = {
    {"Default", "", "set(OMER_KIT_CHECK_PACKAGES for-the-kit one-more)\n", false,
     {"Installing for-the-kit one-more\n", OMER_ARCHIVE_OUT_OF_REACH, 100}, OMER_UPDATE_LOG},
    {"Release", "--release", "set(OMER_CHECK_RELEASE_PACKAGES for-release)\n", false,
     {"Installing for-release g++-zeta-linux-gnu\n", OMER_ARCHIVE_OUT_OF_REACH, 100}, OMER_UPDATE_LOG},
    {"CmakeMissing", "", "", true, {"Installing cmake\n", OMER_ARCHIVE_OUT_OF_REACH, 100}, OMER_UPDATE_LOG},
    {"CmakeMissingForThePortTable", "--release", "", true, {"Installing cmake\n", OMER_ARCHIVE_OUT_OF_REACH, 100},
     OMER_UPDATE_LOG},
    {"ListNotNamed", "", "unset(OMER_KIT_CHECK_PACKAGES)\n", false,
     {"", "packaging/scripts/check: packaging/facts.cmake names no OMER_KIT_CHECK_PACKAGES\n", 1}, ""},
};

INSTANTIATE_TEST_SUITE_P(Legs, KitCheckPackages, testing::ValuesIn(kKitPackagesCases), row_name);

// The check's releases go in build/check-release, its own: those of an
// earlier run, of an older version too, go first; a release in
// build/release, the release's own folder, is left.
TEST_F(KitCheck, ReleaseIsMadeAgainFromItsTarballAndThenTested) {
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
        Outcome ran = run_script({"packaging/scripts/check", "--release"}, {"FAIL_PRESET=none", "TREE=" + tree_.path()});
        EXPECT_EQ(ran, (Outcome{"The release from its tarball has the same bytes\n" OMER_SEVEN
                                "\npackaging/scripts/check:\n  release: done\n  release-from-tarball: done\n"
                                "  release-tests: 7/7 passed\n",
                                "", 0}));
        EXPECT_EQ(tools_.log(), log);
    }
    EXPECT_FALSE(fs::exists(tree_.path() + "/build/check-release/git/omer-0.9.0"));
    EXPECT_EQ(read_file(tree_.path() + "/build/release/omer-1.0.0/SHA256SUMS"), "the user's\n");
}

TEST_F(KitCheck, ReleaseStopsWhereItsTarballGivesOtherBytes) {
    release_stand_in();
    Outcome ran = run_script({"packaging/scripts/check", "--release"}, {"FAIL_PRESET=none", "TREE=" + tree_.path(), "SUMS_DIFFER=1"});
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

// In a git work tree: the files of its own repository, whatever other
// repository or index git's environment names.
TEST_F(ScriptTree, SourcesInGitAreThoseOfTheTreesRepository) {
    const std::string git = find_tool("git");
    if (git.empty())
        GTEST_SKIP() << "needs git";
    copy_scripts({"packaging/scripts/sources"});
    fs::create_directory(tree_.path() + "/src");
    write_file(tree_.path() + "/src/main.cpp", "x\n");
    write_file(tree_.path() + "/untracked", "x\n");
    ASSERT_EQ(run_tool({"/bin/sh", "-c", "cd \"$1\" && \"$0\" init -q && \"$0\" add src packaging", git, tree_.path()}),
              (Outcome{"", "", 0}));
    EXPECT_EQ(run_script({"packaging/scripts/sources"},
                         {"GIT_DIR=/nonexistent/.git", "GIT_WORK_TREE=/", "GIT_INDEX_FILE=/nonexistent/index"}),
              (Outcome{"packaging/scripts/sources\nsrc/main.cpp\n", "", 0}));
}

// The tree's sources script, beside one source file of the tree's.
class Sources : public ScriptTree {
  protected:
    void SetUp() override {
        copy_scripts({"packaging/scripts/sources"});
        fs::create_directories(tree_.path() + "/src");
        write_file(tree_.path() + "/src/main.cpp", "x\n");
    }

    static constexpr const char* kListed = "packaging/scripts/sources\nsrc/main.cpp\n";
    const TempDir elsewhere_;
};

// Run from the top of the tree, as the checks run it, with a CDPATH
// exported whose folder holds a packaging/scripts/ too: the tree's files,
// and no folder printed among them.
TEST_F(Sources, TakeNoFolderFromCdpath) {
    fs::create_directories(elsewhere_.path() + "/packaging/scripts");
    for (const std::string& cdpath : {elsewhere_.path(), ".:" + elsewhere_.path()}) {
        Command what = script_command({"packaging/scripts/sources"}, {"CDPATH=" + cdpath});
        what.argv = {"/bin/sh", "-c", "cd \"$0\" && exec packaging/scripts/sources", tree_.path()};
        EXPECT_EQ(run_program(what), (Outcome{kListed, "", 0})) << cdpath;
    }
}

// Started through a link from another folder: the files of the tree
// that the script belongs to.
TEST_F(Sources, ThroughALinkAreThoseOfItsOwnTree) {
    fs::create_directories(elsewhere_.path() + "/a/b");
    fs::create_symlink(tree_.path() + "/packaging/scripts/sources", elsewhere_.path() + "/a/b/sources");
    EXPECT_EQ(run_tool({elsewhere_.path() + "/a/b/sources"}), (Outcome{kListed, "", 0}));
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

// cmake writes the four artifacts; the program holds the folder it was
// built in, where the tree has a file embeds-folder.
class Reproducible : public ScriptTree {
  protected:
    void SetUp() override {
        tools_.add_all("packaging/tests/kit-scripts/standins/reproducible");
        copy_scripts({"packaging/scripts/reproducible", "packaging/scripts/sources"});
        write_file(tree_.path() + "/source.txt", "the same sources\n");
        fs::create_directory(tmp_.path() + "/tmp");
    }

    Outcome reproducible() { return run_script({"packaging/scripts/reproducible"}, {"TMPDIR=" + tmp_.path() + "/tmp"}); }

    bool tmp_is_empty() const { return fs::is_empty(tmp_.path() + "/tmp"); }

    static constexpr const char* kAllSame =
        "same bytes: build/packaging/default/program/omer\n"
        "same bytes: build/packaging/windows/program/omer.exe\n"
        "same bytes: build/packaging/dos/program/OMER.COM\n"
        "same bytes: build/packaging/default/omer_1.0.0_amd64.deb\n";

    TempDir tmp_;
};

TEST_F(Reproducible, FindsTheSameBytesAndLeavesNothingBehind) {
    EXPECT_EQ(reproducible(), (Outcome{kAllSame, "", 0}));
    EXPECT_TRUE(tmp_is_empty());
}

// Outside git, a build folder configured in the tree stays behind.
TEST_F(Reproducible, CopiesNoBuildFolder) {
    fs::create_directories(tree_.path() + "/build/packaging/default");
    write_file(tree_.path() + "/build/packaging/default/CMakeCache.txt", "CMAKE_HOME_DIRECTORY:INTERNAL=elsewhere\n");
    EXPECT_EQ(reproducible(), (Outcome{kAllSame, "", 0}));
}

TEST_F(Reproducible, FailsOnAProgramThatHoldsItsFolderAndLeavesNothingBehind) {
    write_file(tree_.path() + "/embeds-folder", "");
    EXPECT_EQ(reproducible(), (Outcome{"same bytes: build/packaging/windows/program/omer.exe\n"
                                       "same bytes: build/packaging/dos/program/OMER.COM\n"
                                       "same bytes: build/packaging/default/omer_1.0.0_amd64.deb\n",
                                       "differs: build/packaging/default/program/omer\n", 1}));
    EXPECT_TRUE(tmp_is_empty());
}

// A relative TMPDIR is taken from the folder that it was started in,
// where the builds, which run in folders of their own, find it too.
TEST_F(Reproducible, TakesARelativeTmpdirFromWhereItWasStarted) {
    Command what = script_command({"packaging/scripts/reproducible"}, {"TMPDIR=tmp"});
    what.argv.insert(what.argv.begin(), {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", tmp_.path()});
    EXPECT_EQ(run_program(what), (Outcome{kAllSame, "", 0}));
    EXPECT_TRUE(tmp_is_empty());
}

// Started through a link from another folder: the builds of its own tree.
TEST_F(Reproducible, BuildsItsOwnTreeWhenStartedThroughALink) {
    const TempDir elsewhere;
    fs::create_directories(elsewhere.path() + "/a/b");
    fs::create_symlink(tree_.path() + "/packaging/scripts/reproducible", elsewhere.path() + "/a/b/reproducible");
    Command what = script_command({"packaging/scripts/reproducible"}, {"TMPDIR=" + tmp_.path() + "/tmp"});
    what.argv = {"/bin/sh", "-c", "cd \"$0\" && exec a/b/reproducible", elsewhere.path()};
    EXPECT_EQ(run_program(what), (Outcome{kAllSame, "", 0}));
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
        const std::string standin = SOURCE_DIR "/packaging/tests/kit-scripts/standins/release-tools/standin";
        for (const char* tool : {"cmake", "cpack", "dpkg", "apt-get", "zip", "mformat", "mcopy", "tar", "gzip",
                                 "sha256sum", "git", "dpkg-query", "apt-cache", "id"})
            fs::create_symlink(standin, tools_.path() + "/" + tool);
        copy_scripts({"packaging/scripts/release", "packaging/scripts/work-folder", "packaging/scripts/sources",
                      "scripts/ports", "cmake/ports.cmake", "scripts/install-packages"});
        for (const char* script : {"apt-repository", "archive-keyring"})
            fs::copy_file(std::string(SOURCE_DIR "/packaging/tests/kit-scripts/standins/apt/") + script,
                          tree_.path() + "/packaging/scripts/" + script);
        write_facts("1.2.3", kZetaPort);
        write_kit_facts(tree_.path());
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
        "packaging/facts.cmake",
        "packaging/scripts/apt-repository",
        "packaging/scripts/archive-keyring",
        "packaging/scripts/release",
        "packaging/scripts/sources",
        "packaging/scripts/work-folder",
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
    const std::string publishing = read_file(made() + "/PUBLISHING");
    said += std::string(10 - std::to_string(publishing.size()).size(), ' ') + std::to_string(publishing.size()) +
            "  PUBLISHING\n";
    said += "No apt repository: apt takes only a signed one, and OMER_SIGNING_KEY names no key to sign it.\n";
    EXPECT_EQ(ran, (Outcome{said, "", 0}));

    std::vector<std::string> expected(std::begin(kReleaseFiles), std::end(kReleaseFiles));
    expected.push_back("SHA256SUMS");
    expected.push_back("PUBLISHING");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted_names(made()), expected);
    // The publisher's note names each file that the release holds, unsigned.
    for (const std::string name : kReleaseFiles)
        if (name.find("-linux-") == std::string::npos && name.find("_1.2.3_") == std::string::npos) {
            EXPECT_THAT(publishing, testing::HasSubstr("\n  " + name + " ")) << name;
        }
    EXPECT_THAT(publishing, testing::Not(testing::HasSubstr("apt/")));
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

// The release reaches its name by one rename of the folder it was made
// in, never by a copy, which a full disk could cut short under that name.
TEST_F(Release, AppearsByOneRenameOfTheFolderItWasMadeIn) {
    ASSERT_EQ(release({"FOLDER_OF=sha256sum"}).status, 0);
    struct stat made_folder {};
    ASSERT_EQ(stat(made().c_str(), &made_folder), 0);
    EXPECT_EQ(tools_.read("folder"),
              std::to_string(made_folder.st_dev) + " " + std::to_string(made_folder.st_ino) + "\n");
}

// Two releases into one folder at once: the second makes its own work
// folder at once, without waiting for the first to end, leaves the
// first's alone, and puts its release there first; the first, once it
// goes on, finishes, and keeps nothing in the second's place.
TEST_F(Release, TwoIntoOneFolderAtOnceEachWorkInAFolderOfItsOwn) {
    Outcome first;
    std::thread first_run([&] {
        Command what = script_command({"packaging/scripts/release", folder()},
                                      {"OMER_LIBC6_CACHE=" + tools_.path() + "/libc6", "BLOCK_TOOL=cpack"});
        first = run_program(what);
    });
    for (int waited = 0; waited < 600 && !fs::exists(tools_.path() + "/blocked"); ++waited)
        usleep(100000);
    std::string under_way;
    for (const auto& entry : fs::directory_iterator(folder()))
        if (entry.path().filename().string().rfind(".omer-release-work.", 0) == 0)
            under_way = entry.path().string();
    Command second = script_command({"packaging/scripts/release", folder()}, {"OMER_LIBC6_CACHE=" + tools_.path() + "/libc6"});
    second.time_limit_seconds = 30;
    Outcome ran = run_program(second);
    tools_.write("unblocked", "");
    first_run.join();
    ASSERT_NE(under_way, "") << "the first made no work folder";
    EXPECT_EQ(ran.err, "packaging/scripts/release: " + under_way + " is the work folder of a release under way\n");
    EXPECT_EQ(ran.status, 0);
    EXPECT_FALSE(ran.timed_out) << "the second waited for the first";
    const std::string sums = read_file(made() + "/SHA256SUMS");
    EXPECT_EQ(first, (Outcome{"", "packaging/scripts/release: " + made() +
                                      " was made by another while this release was; this one is not kept\n", 1}));
    EXPECT_EQ(read_file(made() + "/SHA256SUMS"), sums);
    EXPECT_FALSE(fs::exists(under_way));
}

// A CDPATH in the environment leads no cd of the release elsewhere, nor
// has it print a folder.
TEST_F(Release, TakesNoFolderFromCdpath) {
    fs::create_directories(tools_.path() + "/elsewhere/packaging");
    Outcome ran = release({"CDPATH=" + tools_.path() + "/elsewhere"});
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out.rfind("packaging/scripts/release: the release of omer 1.2.3 is in " + made() + ":\n", 0), 0u)
        << ran.out;
    EXPECT_EQ(sorted_paths(tools_.path() + "/elsewhere"), std::vector<std::string>{"packaging"});
}

// What the builds' tools say where they succeed is none of the release's
// lines, on either output.
TEST_F(Release, SaysNothingOfWhatItsBuildsToolsSayWhereTheySucceed) {
    Outcome quiet = release();
    fs::rename(made(), folder() + "/quiet");
    Outcome chatty = release({"CHATTY=cmake cpack"});
    EXPECT_EQ(chatty, quiet);
    EXPECT_EQ(chatty.err, "");
}

// A run killed outright leaves its work folder; the next run removes it,
// and leaves that of a run under way, which holds its lock, and, where
// root can make one, that of another user.  A user who is not root makes
// only folders of their own: the others are tried alike.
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
    if (geteuid() == 0) {
        fs::create_directory(anothers);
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

// --source makes the source tarball alone, beside the folder's files, of
// the release's bytes: no install, no build, on any architecture.
TEST_F(Release, MakesTheSourceTarballAloneOfTheReleasesBytes) {
    ASSERT_EQ(release().status, 0);
    const std::string released = read_file(made() + "/omer-1.2.3.tar.gz");
    fs::remove_all(made());
    tools_.write("apt-get.log", "");
    tools_.write("configured", "");
    const std::string alone = folder() + "/omer-1.2.3.tar.gz";
    EXPECT_EQ(release({"NOT_INSTALLED=1", "FAIL_TOOL=dpkg"}, {"--source", folder()}),
              (Outcome{"packaging/scripts/release: the source tarball of omer 1.2.3 is " + alone + "\n", "", 0}));
    EXPECT_EQ(read_file(alone), released);
    EXPECT_EQ(tools_.read("apt-get.log"), "");
    EXPECT_EQ(tools_.read("configured"), "");
    fs::remove(alone);
    EXPECT_EQ(listing(), before_);
    // A tarball of that name there already is never replaced.
    write_file(alone, "the user's own\n");
    EXPECT_EQ(release({}, {"--source", folder()}),
              (Outcome{"", "packaging/scripts/release: " + alone + " is there already; move it away to make the tarball again\n", 1}));
    EXPECT_EQ(read_file(alone), "the user's own\n");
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
    bool cached = false;  // the cache holds every package the release fetches
    bool lingers = false;  // a child of the tool that LINGER names outlives the signal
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
    if (GetParam().cached) {
        fs::create_directories(tools_.path() + "/libc6");
        for (const char* name : {"libc6_2.36-9_zeta.deb", "musl-dev_2.36-9_amd64.deb", "musl-dev_2.36-9_zeta.deb"})
            write_file(tools_.path() + "/libc6/" + name, "");
    }
    Outcome expected = GetParam().ran;
    expected.err = replaced(expected.err, "FOLDER", folder());
    EXPECT_EQ(run_program(what), expected);
    if (GetParam().lingers) {
        for (int waited = 0; waited < 100 && !fs::exists(tools_.path() + "/lingered"); ++waited)
            usleep(100000);
        EXPECT_TRUE(fs::exists(tools_.path() + "/lingered"));
    }
    EXPECT_EQ(listing(), before_ + GetParam().taken);
}

const ReleaseFailure kReleaseFailsCases[] = {
    {"Tar", {"FAIL_TOOL=tar"}, {"", "tar: failed as asked\n", 1}},
    {"Gzip", {"FAIL_TOOL=gzip"}, {"", "gzip: failed as asked\n", 1}},
    {"Build", {"FAIL_TOOL=cmake"}, {"", "cmake: failed as asked\n", 1}},
    {"Package", {"FAIL_TOOL=cpack"}, {"", "cpack: failed as asked\n", 1}},
    // A build's tool says what it did where it fails, on either output.
    {"BuildThatSaysWhatItDid",
     {"FAIL_TOOL=cmake", "CHATTY=cmake"},
     {"", "cmake: what it does, on its output\ncmake: what it does, on its error output\ncmake: failed as asked\n", 1}},
    {"PackageThatSaysWhatItDid",
     {"FAIL_TOOL=cpack", "CHATTY=cpack"},
     {"", "cpack: what it does, on its output\ncpack: what it does, on its error output\ncpack: failed as asked\n", 1}},
    {"Zip", {"FAIL_TOOL=zip"}, {"", "zip: failed as asked\n", 1}},
    {"Floppy", {"FAIL_TOOL=mformat"}, {"", "mformat: failed as asked\n", 1}},
    {"ShortWriteOnTheFloppy",
     {"SHORT_WRITE=1"},
     {"", "Short write\npackaging/scripts/release: LICENSE.TXT is not whole on the floppy image\n", 1}},
    {"Sums",
     {"FAIL_TOOL=sha256sum"},
     {"", "sha256sum: failed as asked\npackaging/scripts/release: libc6_2.36-9_zeta.deb is not what apt's lists give\n", 1}},
    // The sums are the last file that the release writes: a full disk
    // there leaves nothing under the release's name.
    {"SumsOnAFullDisk", {"FAIL_TOOL=sha256sum"}, {"", "sha256sum: failed as asked\n", 1}, 0, "", true},
    {"DownloadNotWhatTheListsSum",
     {"SHORT_DOWNLOAD=1"},
     {"", "packaging/scripts/release: libc6_2.36-9_zeta.deb is not what apt's lists give\n", 1}},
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
    {"HungUpInAPackage", {"BLOCK_TOOL=cpack"}, {"", "Hangup\n", 129}, SIGHUP},
    // What a child of a tool writes in the work folder once the release
    // has had its signal goes with the work folder.
    {"InterruptedWhereAToolsChildLingers", {"BLOCK_TOOL=cpack", "LINGER=cpack"}, {"", "", 130}, SIGINT, "", false, true},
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

// What the user has set for tar, gzip, zip, the compilers, CMake and git
// reaches none of the tools that the release starts: each of those
// settings is set here, and each tool records its environment.
TEST_F(Release, PassesNoneOfTheUsersToolSettingsOn) {
    static constexpr const char* kUsersSettings[] = {
        "TAR_OPTIONS", "GZIP", "ZIP", "ZIPOPT", "CC", "CXX", "CFLAGS", "CXXFLAGS", "CPPFLAGS", "LDFLAGS",
        "CMAKE_TOOLCHAIN_FILE", "CMAKE_INSTALL_MODE", "CMAKE_C_COMPILER_LAUNCHER", "CMAKE_CXX_COMPILER_LAUNCHER",
        "CMAKE_CXX_LINKER_LAUNCHER", "GIT_DIR", "GIT_WORK_TREE", "GIT_COMMON_DIR", "GIT_INDEX_FILE",
        "GIT_OBJECT_DIRECTORY", "GIT_ALTERNATE_OBJECT_DIRECTORIES", "GIT_CONFIG", "GIT_CONFIG_PARAMETERS",
        "GIT_CONFIG_COUNT", "GIT_GRAFT_FILE", "GIT_NO_REPLACE_OBJECTS", "GIT_REPLACE_REF_BASE", "GIT_SHALLOW_FILE",
        "GIT_IMPLICIT_WORK_TREE", "GIT_PREFIX", "CPATH", "C_INCLUDE_PATH", "CPLUS_INCLUDE_PATH", "LIBRARY_PATH",
        "GCC_EXEC_PREFIX", "COMPILER_PATH", "CMAKE_PREFIX_PATH", "CMAKE_PROGRAM_PATH", "CMAKE_APPBUNDLE_PATH"};
    std::vector<std::string> env = {"RECORD_ENVIRONMENT=1"};
    for (const std::string name : kUsersSettings)
        env.push_back(name + "=the user's");
    Outcome ran = release(env);
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::string recorded = "\n" + tools_.read("environment");
    ASSERT_THAT(recorded, testing::HasSubstr("\nSTANDINS=")) << "no tool recorded its environment";
    for (const std::string name : kUsersSettings)
        EXPECT_THAT(recorded, testing::Not(testing::HasSubstr("\n" + name + "="))) << name << " reached a tool";
}

// A release that fails once it has made FOLDER, before its work folder
// (the signing key named is none of the keyring's) or within it (tar),
// leaves none of the folders that it made for FOLDER, and leaves the
// user's own empty FOLDER there.
struct MadeFolderCase {
    const char* name;
    std::vector<std::string> env;
    const char* err;
    bool had_folder;  // FOLDER was there, empty, before the release
};

std::ostream& operator<<(std::ostream& os, const MadeFolderCase& c) { return os << c.name; }

class ReleaseFailsInAFolder : public Release, public testing::WithParamInterface<MadeFolderCase> {};

TEST_P(ReleaseFailsInAFolder, LeavesNoFolderThatItMade) {
    const MadeFolderCase& row = GetParam();
    const Keyring keyring(tools_.path() + "/gnupg");
    ASSERT_EQ(keyring.make_key("omer test <test@example.org>").status, 0);
    // gpg checks its new trust database once, and says so, here.
    ASSERT_EQ(run_tool({GPG, "--batch", "--check-trustdb"}, keyring.env()).status, 0);
    std::vector<std::string> env = keyring.env();
    env.insert(env.end(), row.env.begin(), row.env.end());
    const std::string out = folder() + "/made/release";
    if (row.had_folder)
        fs::create_directories(out);
    const std::string before = listing();
    EXPECT_EQ(release(env, {out}), (Outcome{"", row.err, 1}));
    EXPECT_EQ(listing(), before);
}

const MadeFolderCase kMadeFolderCases[] = {
    {"RefusedKey", {"OMER_SIGNING_KEY=nobody@example.org", "OMER_MAINTAINER=Jane Doe <jane@example.org>"},
     "packaging/scripts/release: OMER_SIGNING_KEY=nobody@example.org names 0 secret keys, not one\n", false},
    {"RefusedKeyInAFolderOfTheUsers",
     {"OMER_SIGNING_KEY=nobody@example.org", "OMER_MAINTAINER=Jane Doe <jane@example.org>"},
     "packaging/scripts/release: OMER_SIGNING_KEY=nobody@example.org names 0 secret keys, not one\n", true},
    {"FailedInTheWorkFolder", {"FAIL_TOOL=tar"}, "tar: failed as asked\n", false},
    {"FailedInTheWorkFolderInAFolderOfTheUsers", {"FAIL_TOOL=tar"}, "tar: failed as asked\n", true},
};

INSTANTIATE_TEST_SUITE_P(Refusals, ReleaseFailsInAFolder, testing::ValuesIn(kMadeFolderCases), row_name);

// A FOLDER that mkdir cannot make, below a file of the user's: mkdir's
// words alone, as mkdir gives them here, and nothing to remove.
TEST_F(Release, FolderBelowAFileFailsWithMkdirsWordsAlone) {
    write_file(folder() + "/plain", "the user's\n");
    const std::string out = folder() + "/plain/release";
    const std::string before = listing();
    const Outcome mkdir = run_tool({"/bin/sh", "-c", "mkdir -p -- \"$0\"", out});
    ASSERT_NE(mkdir.status, 0);
    EXPECT_EQ(release({}, {out}), (Outcome{"", mkdir.err, 1}));
    EXPECT_EQ(listing(), before);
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
    ASSERT_EQ(release({"SOURCE_DATE_EPOCH=315619200"}).status, 0);
    EXPECT_EQ(run_tool({"/bin/sh", "-c", times, made() + "/omer-1.2.3.tar.gz"}).out, "1980-01-02 00:00:00\n");
    fs::remove_all(made());
    write_facts("1.2.3", kZetaPort + "unset(OMER_RELEASE_EPOCH)\n");
    tools_.write("apt-get.log", "");
    EXPECT_EQ(release({"NOT_INSTALLED=1"}),
              (Outcome{"", "packaging/scripts/release: facts.cmake names no OMER_RELEASE_EPOCH\n", 1}));
    EXPECT_EQ(tools_.read("apt-get.log"), "");
    EXPECT_EQ(listing(), before_);
}

// What the release takes from its environment is checked before it
// installs anything: a time that zip, FAT or the clock cannot hold, an
// address that apt cannot read, a folder whose name the builds cannot
// carry.  NOW stands for the clock's time, OUT for the folder.
struct Refused {
    const char* name;
    std::vector<std::string> env;
    const char* folder;  // beside the user's folder, or "" for it
    const char* err;
    const char* facts = "";  // CMake lines after the tree's facts
    bool through_link = false;  // FOLDER a link, outside the user's folder, to the folder named, REAL
    const char* tree = "";  // a folder outside the user's that the tree is copied into, as TREE
};

std::ostream& operator<<(std::ostream& os, const Refused& c) { return os << c.name; }

class ReleaseRefuses : public Release, public testing::WithParamInterface<Refused> {};

TEST_P(ReleaseRefuses, NamesTheSettingBeforeItInstallsAnything) {
    const Refused& row = GetParam();
    write_facts("1.2.3", kZetaPort + row.facts);
    const std::string now = std::to_string(std::time(nullptr));
    const std::string later = std::to_string(std::time(nullptr) + 3600);
    std::vector<std::string> env = {"NOT_INSTALLED=1"};
    for (const std::string& setting : row.env)
        env.push_back(replaced(setting, "LATER", later));
    std::string out = *row.folder == '\0' ? folder() : folder() + "/" + row.folder;
    const std::string real = tools_.path() + "/" + row.folder;
    if (row.through_link) {
        fs::create_directory(real);
        out = tools_.path() + "/to-folder";
        fs::create_directory_symlink(real, out);
    }
    Command what = script_command({"packaging/scripts/release", out}, env);
    what.env.push_back("OMER_LIBC6_CACHE=" + tools_.path() + "/libc6");
    const std::string moved = tools_.path() + "/" + row.tree + "/omer";
    if (*row.tree != '\0') {
        fs::create_directories(moved);
        fs::copy(tree_.path(), moved, fs::copy_options::recursive);
        what.argv[0] = moved + "/packaging/scripts/release";
    }
    Outcome ran = run_program(what);
    const std::string given = replaced(replaced(replaced(row.err, "OUT", out), "REAL", real), "TREE", moved);
    std::string err = replaced(replaced(given, "LATER", later), "NOW", now);
    if (ran.err != err)  // the clock may have moved on by a second
        err = replaced(replaced(given, "LATER", later), "NOW", std::to_string(std::stoll(now) + 1));
    EXPECT_EQ(ran, (Outcome{"", err, 1}));
    EXPECT_EQ(tools_.read("apt-get.log"), "") << "installed before it refused";
    EXPECT_EQ(listing(), before_);
}

#define OMER_EPOCH_RANGE " is not between 315532800 (1980-01-01, the first time of zip and FAT) and now, NOW\n"
#define OMER_NOT_CARRIED " holds one of ;[]*?$`\\ or a quote, which the builds cannot carry in a path\n"
#define OMER_NO_URI " is no URI that apt reads: it takes http://HOST/PATH, https://HOST/PATH or file:/PATH\n"

const Refused kReleaseRefusesCases[] = {
    {"EpochZero", {"SOURCE_DATE_EPOCH=0"}, "", "packaging/scripts/release: SOURCE_DATE_EPOCH=0" OMER_EPOCH_RANGE},
    {"EpochBeforeZip", {"SOURCE_DATE_EPOCH=315532799"}, "",
     "packaging/scripts/release: SOURCE_DATE_EPOCH=315532799" OMER_EPOCH_RANGE},
    {"EpochInAnHour", {"SOURCE_DATE_EPOCH=LATER"}, "", "packaging/scripts/release: SOURCE_DATE_EPOCH=LATER" OMER_EPOCH_RANGE},
    {"EpochAfterFat", {"SOURCE_DATE_EPOCH=4354819199"}, "",
     "packaging/scripts/release: SOURCE_DATE_EPOCH=4354819199" OMER_EPOCH_RANGE},
    {"EpochNoNumber", {"SOURCE_DATE_EPOCH=1e9"}, "",
     "packaging/scripts/release: SOURCE_DATE_EPOCH=1e9 is no count of seconds since 1970\n"},
    {"EpochOctal", {"SOURCE_DATE_EPOCH=0400000000"}, "",
     "packaging/scripts/release: SOURCE_DATE_EPOCH=0400000000 is no count of seconds since 1970\n"},
    {"EpochEmpty", {"SOURCE_DATE_EPOCH="}, "", "packaging/scripts/release: SOURCE_DATE_EPOCH= is no count of seconds since 1970\n"},
    {"EpochOfElevenDigits", {"SOURCE_DATE_EPOCH=10000000000"}, "",
     "packaging/scripts/release: SOURCE_DATE_EPOCH=10000000000 is no count of seconds since 1970\n"},
    {"ReleaseDateAhead", {}, "", "packaging/scripts/release: OMER_RELEASE_EPOCH of facts.cmake=4102444800" OMER_EPOCH_RANGE,
     "set(OMER_RELEASE_EPOCH 4102444800)\n"},
    {"AptUrlWithoutScheme", {"OMER_SIGNING_KEY=k", "OMER_APT_URL=example.org/apt"}, "",
     "packaging/scripts/release: OMER_APT_URL=example.org/apt" OMER_NO_URI},
    {"AptUrlOfAnUnknownScheme", {"OMER_SIGNING_KEY=k", "OMER_APT_URL=ftp://example.org/apt"}, "",
     "packaging/scripts/release: OMER_APT_URL=ftp://example.org/apt" OMER_NO_URI},
    {"AptUrlWithAHostMissing", {"OMER_SIGNING_KEY=k", "OMER_APT_URL=https:///apt"}, "",
     "packaging/scripts/release: OMER_APT_URL=https:///apt" OMER_NO_URI},
    {"AptUrlWithABlank", {"OMER_SIGNING_KEY=k", "OMER_APT_URL=https://example.org/my apt"}, "",
     "packaging/scripts/release: OMER_APT_URL=https://example.org/my apt" OMER_NO_URI},
    {"AptUrlOfARelativeFile", {"OMER_SIGNING_KEY=k", "OMER_APT_URL=file:srv/apt"}, "",
     "packaging/scripts/release: OMER_APT_URL=file:srv/apt" OMER_NO_URI},
    {"AptUrlOfTwoLines", {"OMER_SIGNING_KEY=k", "OMER_APT_URL=https://a.example\nhttps://b.example"}, "",
     "packaging/scripts/release: OMER_APT_URL=https://a.example\nhttps://b.example" OMER_NO_URI},
    {"FolderOfShellAndGlobCharacters", {}, ";[x]*?$(id)", "packaging/scripts/release: FOLDER OUT" OMER_NOT_CARRIED},
    {"FolderWithABackslash", {}, "a\\b", "packaging/scripts/release: FOLDER OUT" OMER_NOT_CARRIED},
    {"FolderWithAQuote", {}, "it's", "packaging/scripts/release: FOLDER OUT" OMER_NOT_CARRIED},
    {"FolderWithALineBreak", {}, "new\nline",
     "packaging/scripts/release: FOLDER OUT holds a line break or another control character, which the builds cannot "
     "carry in a path\n"},
    {"FolderThroughALinkToShellAndGlobCharacters", {}, ";[x]*?$(id)",
     "packaging/scripts/release: FOLDER OUT, whose real path is REAL," OMER_NOT_CARRIED, "", true},
    {"TreeOfShellAndGlobCharacters", {}, "", "packaging/scripts/release: the tree TREE" OMER_NOT_CARRIED, "", false,
     ";[x]*?$(id)"},
};

INSTANTIATE_TEST_SUITE_P(Settings, ReleaseRefuses, testing::ValuesIn(kReleaseRefusesCases), row_name);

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
    EXPECT_EQ(sorted_names(tools_.path() + "/libc6"),
              (std::vector<std::string>{"libc6_2.36-9_zeta.deb", "musl-dev_2.36-9_amd64.deb", "musl-dev_2.36-9_zeta.deb"}));
}

// A download that is not what apt's lists sum never reaches the cache.
TEST_F(Release, KeepsNoDownloadThatTheListsDoNotSum) {
    EXPECT_EQ(release({"SHORT_DOWNLOAD=1"}).status, 1);
    EXPECT_EQ(sorted_names(tools_.path() + "/libc6"), std::vector<std::string>{});
}

// Of several versions in the cache, the newest by Debian's order is
// taken, and nothing is fetched.
TEST_F(Release, TakesTheNewestOfSeveralVersionsInTheCache) {
    fs::create_directories(tools_.path() + "/libc6");
    for (const char* name : {"libc6_2.36-9_zeta.deb", "libc6_2.36-10_zeta.deb", "libc6_2.36-9+deb12u1_zeta.deb",
                             "musl-dev_1.2.3-1_amd64.deb", "musl-dev_1.2.3-1_zeta.deb"})
        write_file(tools_.path() + "/libc6/" + name, "");
    ASSERT_EQ(release({"FAIL_TOOL=apt-get"}).status, 0);
    EXPECT_THAT(tools_.read("configured"), testing::HasSubstr(" -DOMER_LIBC6_DEB=" + tools_.path() +
                                                               "/libc6/libc6_2.36-10_zeta.deb\n"));
}

// Each build is the kit's, without its tests: the native one and each
// port's by the ports' toolchain file with the port, its .deb with the Depends of the port's
// libc6 package, and the static programs of each with its musl-dev package.
TEST_F(Release, BuildsEachPortByTheKitWithItsToolchain) {
    ASSERT_EQ(release().status, 0);
    const std::string kit = "cmake -S packaging --preset default -B build/packaging/";
    const std::string toolchain = " --toolchain TREE/cmake/toolchain-cross.cmake -DOMER_PORT=zeta";
    const std::string cache = tools_.path() + "/libc6/";
    EXPECT_EQ(tools_.read("configured"),
              kit + "default -DBUILD_TESTING=OFF\n" + kit +
                  "static-default -DBUILD_TESTING=OFF -DOMER_STATIC=ON -DOMER_MUSL_DEB=" + cache +
                  "musl-dev_2.36-9_amd64.deb\n" + kit + "deb-zeta -DBUILD_TESTING=OFF" + toolchain +
                  " -DOMER_LIBC6_DEB=" + cache + "libc6_2.36-9_zeta.deb\n" + kit + "static-zeta -DBUILD_TESTING=OFF" +
                  toolchain + " -DOMER_STATIC=ON -DOMER_MUSL_DEB=" + cache + "musl-dev_2.36-9_zeta.deb\n");
}

// Where the machine's own sources lack an architecture, as Debian 12's
// lack riscv64, the package comes from Debian 13 in the same archive.
TEST_F(Release, FetchesALibc6PackageThatTheMachinesSourcesLackFromDebian13) {
    Outcome ran = release({"LACKS_LIBC6=zeta"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(fs::exists(tools_.path() + "/libc6/libc6_2.36-9_zeta.deb"));
    const std::string log = tools_.read("apt-get.log");
    const size_t update = log.find(" update\n"), fetched = log.find(" -qq download libc6:zeta\n");
    ASSERT_NE(fetched, std::string::npos) << log;
    EXPECT_EQ(log.find(" -qq download libc6:zeta\n", fetched + 1), std::string::npos) << log;
    EXPECT_THAT(log, testing::HasSubstr("Types: deb\nURIs: http://deb.example/debian\nSuites: trixie\nComponents: main\n"));
    EXPECT_THAT(log.substr(0, update), testing::Not(testing::HasSubstr("SourceParts="))) << log;
    EXPECT_NE(log.substr(update, fetched - update).find("Dir::Etc::SourceParts="), std::string::npos) << log;
}

// Signed with a throwaway key of a keyring in this build, whose home is
// deeper than a socket's path may be, as a build folder may be, and
// which holds another secret key before it: the signature of the key
// named, made as gpg makes one by its defaults, with an encryption
// subkey, verifies the sums; a name that fits both keys is refused.  The
// tools of signing are installed first, from a bare machine.  The user's
// gpg.conf asks for SHA-1 and armour, which the release's own options
// overrule.
TEST_F(Release, SignsTheSumsWithTheKeyNamed) {
    const std::string home = tools_.path() + "/" + std::string(100, 'g') + "/gnupg";
    const Keyring keyring(home);
    const std::vector<std::string> env = keyring.env();
    Outcome key = keyring.make_key("omer first <first@example.org>");
    ASSERT_EQ(key.status, 0) << key.err;
    key = keyring.make_key("omer test <test@example.org>", true);
    ASSERT_EQ(key.status, 0) << key.err;
    write_file(home + "/gpg.conf", "digest-algo SHA1\narmor\n");
    const std::string checked = find_tool("sqv").empty()
                                    ? "gpgv, as apt, takes each of its signatures; sqv, Debian 13's, is not installed to check them too.\n"
                                    : "gpgv and sqv, as apt, take each of its signatures.\n";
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
    signing.push_back("OMER_MAINTAINER=Jane Doe <jane@example.org>");
    std::vector<std::string> bare = signing;
    bare.push_back("NOT_INSTALLED=1");
    Outcome ran = release(bare);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_THAT(tools_.read("apt-get.log"),
                testing::HasSubstr(" install -y --no-remove --no-install-recommends cmake ninja-build g++ "
                                   "g++-mingw-w64-x86-64 dpkg-dev file mtools zip gpg gpg-agent gpgv apt-utils "
                                   "g++-zeta-linux-gnu\n"));
    EXPECT_THAT(ran.out, testing::HasSubstr("  SHA256SUMS.asc\n"));
    EXPECT_TRUE(ran.out.ends_with(" PUBLISHING\napt/ holds its apt repository, signed by the key " + fingerprint +
                                  ",\nwhich omer-archive-keyring.pgp and .asc hold.\n" + checked +
                                  "No keyring package: OMER_APT_URL names no address of the repository.\n"))
        << ran.out;
    Outcome verified = run_tool(
        {GPG, "--batch", "--status-fd", "1", "--verify", made() + "/SHA256SUMS.asc", made() + "/SHA256SUMS"}, env);
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_THAT(verified.out, testing::HasSubstr("[GNUPG:] VALIDSIG " + fingerprint + " "));
    EXPECT_THAT(verified.out, testing::ContainsRegex("VALIDSIG [0-9A-F]+ [-0-9]+ [0-9]+ [0-9]+ 4 0 [0-9]+ 10 ")) << "not SHA-512";
    EXPECT_NE(read_file(made() + "/omer-archive-keyring.pgp").substr(0, 5), "-----") << "armoured";
    // The key for apt, as the release's sums list it; the repository of
    // every package, signed by the key named.
    const std::vector<std::string> summed = names_summed(read_file(made() + "/SHA256SUMS"));
    for (const char* key : {"omer-archive-keyring.asc", "omer-archive-keyring.pgp"})
        EXPECT_THAT(summed, testing::Contains(key));
    Outcome shown = run_tool({GPG, "--batch", "--with-colons", "--show-keys", made() + "/omer-archive-keyring.pgp"}, env);
    EXPECT_THAT(shown.out, testing::HasSubstr(":" + fingerprint + ":")) << shown.err;
    const std::vector<std::string> shown_lines = lines_of(shown.out);
    EXPECT_EQ(std::count_if(shown_lines.begin(), shown_lines.end(), [](const std::string& line) { return line.rfind("pub:", 0) == 0; }),
              1) << shown.out;
    EXPECT_EQ(read_file(made() + "/apt/packages"), "omer_1.2.3_amd64.deb\nomer_1.2.3_zeta.deb\n");
    EXPECT_EQ(read_file(made() + "/apt/signed"), fingerprint + "\n");
    write_file(made() + "/SHA256SUMS", "forged\n");
    EXPECT_NE(run_tool({GPG, "--batch", "--verify", made() + "/SHA256SUMS.asc", made() + "/SHA256SUMS"}, env).status, 0);

    // With the repository's address, its keyring package too, which the
    // repository holds; and GNUPGHOME relative, from where it was started.
    fs::remove_all(made());
    signing.push_back("OMER_APT_URL=https://apt.example.org/omer");
    signing.push_back("GNUPGHOME=" + fs::relative(home).string());
    ran = release(signing);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(ran.out.ends_with("which omer-archive-keyring.pgp and .asc hold.\n" + checked +
                                  "Publish apt/ at https://apt.example.org/omer, the address that omer-archive-keyring gives apt.\n"))
        << ran.out;
    EXPECT_THAT(read_file(made() + "/PUBLISHING"),
                testing::HasSubstr("\nServe apt/ at https://apt.example.org/omer, the address in omer-archive-keyring:\n"
                                   "apt reads https://apt.example.org/omer/dists/stable/InRelease.\n"
                                   "Publish the key's fingerprint apart from the files, where users check it:\n" +
                                   fingerprint + "\n"));
    EXPECT_EQ(read_file(made() + "/omer-archive-keyring_1.2.3_all.deb"),
              "the keyring package of https://apt.example.org/omer\n");
    EXPECT_EQ(read_file(made() + "/apt/packages"),
              "omer-archive-keyring_1.2.3_all.deb\nomer_1.2.3_amd64.deb\nomer_1.2.3_zeta.deb\n");

    // A name that two keys fit.
    fs::remove_all(made());
    std::vector<std::string> either = env;
    either.push_back("OMER_SIGNING_KEY=example.org");
    either.push_back("OMER_MAINTAINER=Jane Doe <jane@example.org>");
    EXPECT_EQ(release(either), (Outcome{"", "packaging/scripts/release: OMER_SIGNING_KEY=example.org names 2 secret keys, not one\n", 1}));
    EXPECT_EQ(listing(), before_);
}

// A GnuPG home where no agent can start, read-only and with its sockets
// sent to a folder that is not there (which holds for root, whom the
// mode does not stop): the release stops with gpg's own words and its
// own, not with a count of the keys that gpg could not list.
TEST_F(Release, ReportsAGpgThatCannotListItsKeysAsItself) {
    const std::string home = tools_.path() + "/gnupg";
    const Keyring keyring(home);
    ASSERT_EQ(keyring.make_key("omer test <test@example.org>").status, 0);
    ASSERT_EQ(run_tool({GPGCONF, "--kill", "all"}, keyring.env()).status, 0);
    for (const char* name : {"S.gpg-agent", "S.gpg-agent.extra", "S.gpg-agent.browser", "S.gpg-agent.ssh"})
        write_file(home + "/" + name, "%Assuan%\nsocket=" + home + "/gone/" + name + "\n");
    fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec);
    std::vector<std::string> env = keyring.env();
    env.push_back("OMER_SIGNING_KEY=test@example.org");
    env.push_back("OMER_MAINTAINER=Jane Doe <jane@example.org>");
    Outcome ran = release(env);
    fs::permissions(home, fs::perms::owner_all);
    // gpg's words are its version's own.
    EXPECT_THAT(ran.err, testing::StartsWith("gpg: ")) << ran.err;
    EXPECT_THAT(ran.err, testing::EndsWith("\npackaging/scripts/release: gpg cannot list the secret keys of its home, " +
                                           home + "\n"));
    EXPECT_THAT(ran.err, testing::Not(testing::HasSubstr("secret keys, not one")));
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(listing(), before_);
    EXPECT_EQ(tools_.read("configured"), "") << "built before it refused";
}

// A key that can only certify, with no subkey that signs: gpg's own
// words and the release's, which names the key, before anything is built.
TEST_F(Release, RefusesAKeyThatCannotSignBeforeItBuilds) {
    const std::string home = tools_.path() + "/gnupg";
    const Keyring keyring(home);
    ASSERT_EQ(run_tool({GPG, "--batch", "--passphrase", "", "--quick-gen-key", "omer test <test@example.org>", "ed25519",
                        "cert", "never"},
                       keyring.env())
                  .status,
              0);
    const std::string fingerprint = [&] {
        for (const std::string& line :
             lines_of(run_tool({GPG, "--batch", "--with-colons", "--fingerprint", "test@example.org"}, keyring.env()).out))
            if (line.rfind("fpr:", 0) == 0)
                return line.substr(line.rfind(':', line.size() - 2) + 1, 40);
        return std::string();
    }();
    ASSERT_EQ(fingerprint.size(), 40u);
    std::vector<std::string> env = keyring.env();
    env.push_back("OMER_SIGNING_KEY=test@example.org");
    env.push_back("OMER_MAINTAINER=Jane Doe <jane@example.org>");
    Outcome ran = release(env);
    EXPECT_THAT(ran.err, testing::StartsWith("gpg: ")) << ran.err;
    EXPECT_THAT(ran.err, testing::EndsWith("\npackaging/scripts/release: gpg cannot sign with "
                                           "OMER_SIGNING_KEY=test@example.org, the key " +
                                           fingerprint + "\n"));
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(listing(), before_);
    EXPECT_EQ(tools_.read("configured"), "") << "built before it refused";
}

// The packages' maintainer and home page reach each build of the kit.
TEST_F(Release, GivesEachBuildItsMaintainerAndHomePage) {
    ASSERT_EQ(release({"OMER_MAINTAINER=Jane Doe <jane@example.org>", "OMER_HOMEPAGE=https://example.org/omer"}).status,
              0);
    const std::vector<std::string> configured = lines_of(tools_.read("configured"));
    EXPECT_EQ(configured.size(), 4u);
    for (const std::string& line : configured)
        EXPECT_TRUE(line.ends_with(" -DOMER_MAINTAINER=Jane Doe <jane@example.org> -DOMER_HOMEPAGE=https://example.org/omer"))
            << line;
}

// A setting that the packages cannot carry, and a signed release with the
// kit's placeholder maintainer, are refused, each by its name, before
// anything is installed or made.
struct RefusedSettingCase {
    const char* name;
    std::vector<std::string> env;
    const char* err;
};

class ReleaseRefusesSetting : public Release, public testing::WithParamInterface<RefusedSettingCase> {};

TEST_P(ReleaseRefusesSetting, BeforeAnythingIsMade) {
    EXPECT_EQ(release(GetParam().env), (Outcome{"", std::string("packaging/scripts/release: ") + GetParam().err + "\n", 1}));
    EXPECT_EQ(listing(), before_);
    EXPECT_EQ(tools_.read("apt-get.log"), "") << "installed before it refused";
}

const RefusedSettingCase kRefusedSettingCases[] = {
    {"SignedWithThePlaceholderMaintainer", {"OMER_SIGNING_KEY=test@example.org"},
     "a signed release needs OMER_MAINTAINER, such as \"Jane Doe <jane@example.org>\", its packages' maintainer"},
    {"MaintainerWithoutAnAddress", {"OMER_MAINTAINER=Jane Doe"}, "OMER_MAINTAINER=Jane Doe is not \"Name <address>\""},
    {"MaintainerAddressAlone", {"OMER_MAINTAINER=<jane@example.org>"},
     "OMER_MAINTAINER=<jane@example.org> is not \"Name <address>\""},
    {"MaintainerWithMoreAfter", {"OMER_MAINTAINER=Jane <j@example.org> x"},
     "OMER_MAINTAINER=Jane <j@example.org> x is not \"Name <address>\""},
    {"MaintainerOverTwoLines", {"OMER_MAINTAINER=Jane\nDoe <j@example.org>"},
     "OMER_MAINTAINER=Jane\nDoe <j@example.org> is not \"Name <address>\""},
    {"HomePageNotHttp", {"OMER_HOMEPAGE=example.org/omer"},
     "OMER_HOMEPAGE=example.org/omer is not an http:// or https:// address"},
    {"HomePageWithABlank", {"OMER_HOMEPAGE=https://example.org/o mer"},
     "OMER_HOMEPAGE=https://example.org/o mer is not an http:// or https:// address"},
    {"SignedWithThePlaceholderGivenByName",
     {"OMER_SIGNING_KEY=test@example.org", "OMER_MAINTAINER=Placeholder <placeholder@example.org>"},
     "OMER_MAINTAINER=Placeholder <placeholder@example.org> is the kit's placeholder; a signed release names its "
     "packages' own maintainer"},
};

INSTANTIATE_TEST_SUITE_P(Settings, ReleaseRefusesSetting, testing::ValuesIn(kRefusedSettingCases), row_name);

// Without the placeholder, a signed release could not tell it.
TEST_F(Release, StopsWhereTheKitsFactsNameNoPlaceholder) {
    write_kit_facts(tree_.path(), "unset(OMER_PLACEHOLDER_MAINTAINER)\n");
    EXPECT_EQ(release({"OMER_SIGNING_KEY=test@example.org", "OMER_MAINTAINER=Placeholder <placeholder@example.org>"}),
              (Outcome{"", "packaging/scripts/release: facts.cmake names no OMER_PLACEHOLDER_MAINTAINER\n", 1}));
    EXPECT_EQ(listing(), before_);
    EXPECT_EQ(tools_.read("apt-get.log"), "") << "installed before it refused";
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
         {std::vector<std::string>{"--"}, {"-x"}, {"--help"}, {""}, {folder(), folder()}, {"--source", "--source"},
          {"--source", folder(), folder()}})
        EXPECT_EQ(release({}, args), (Outcome{"", "usage: packaging/scripts/release [--source] [FOLDER]\n", 2})) << args[0];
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
    std::vector<std::string> env = {};  // what the release is run with, beside its cache
    bool script_through_link = false;  // started through a link to the script, from another folder
    bool without_cmake = false;  // on a machine where cmake is not installed yet
    bool in_a_sha256_repository = false;  // started in a folder that is a repository of SHA-256 object names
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
    std::vector<std::string> env = GetParam().env;
    env.push_back("OMER_LIBC6_CACHE=" + tools_.path() + "/libc6");
    Command what = script_command({"packaging/scripts/release", folder()}, env);
    if (GetParam().through_link) {
        fs::create_directory_symlink(tree_.path(), tools_.path() + "/tree");
        what.argv[0] = tools_.path() + "/tree/packaging/scripts/release";
    }
    if (GetParam().without_cmake) {
        fs::remove(tools_.path() + "/cmake");
        what.env[0] = path_without_cmake();
    }
    if (GetParam().in_a_sha256_repository) {
        const std::string started_in = tools_.path() + "/sha256";
        fs::create_directory(started_in);
        if (run_tool({git_, "init", "-q", "--object-format=sha256", started_in}).status != 0)
            GTEST_SKIP() << "needs a git that makes SHA-256 repositories";
        what.argv.insert(what.argv.begin(), {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", started_in});
    }
    if (GetParam().script_through_link) {
        fs::create_directory(tools_.path() + "/bin");
        fs::create_symlink(tree_.path() + "/packaging/scripts/release", tools_.path() + "/bin/release");
        what.argv[0] = tools_.path() + "/bin/release";
    }
    Outcome ran = run_program(what);
    EXPECT_EQ(ran.err, replaced(GetParam().err, "TREE", tree_.path()));
    EXPECT_EQ(ran.status, GetParam().status);
    if (GetParam().status != 0) {
        EXPECT_EQ(listing(), before_);
        EXPECT_EQ(tools_.read("apt-get.log"), "") << "installed before it refused";
        return;
    }
    EXPECT_EQ(tarball_names(made()),
              tarball_listing({"LICENSE", "MANIFEST", "README.md", "cmake/ports.cmake", "cmake/toolchain-cross.cmake",
                               "facts.cmake", "packaging/facts.cmake", "packaging/scripts/apt-repository",
                               "packaging/scripts/archive-keyring", "packaging/scripts/release",
                               "packaging/scripts/sources", "packaging/scripts/work-folder",
                               "scripts/install-packages", "scripts/ports", "tools/run"}));
    const std::string tarball = made() + "/omer-1.2.3.tar.gz";
    EXPECT_EQ(run_tool({"/bin/sh", "-c", "tar -xOzf \"$0\" omer-1.2.3/README.md", tarball}).out, "omer\n");
    EXPECT_EQ(run_tool({"/bin/sh", "-c", "tar -tvzf \"$0\" omer-1.2.3/tools/run | cut -c1-10", tarball}).out,
              "-rwxr-xr-x\n");
}


// A row of FILE edited, by a line at its end.
#define OMER_EDITED_IN_THE_TREE(name, file)                                                                  \
    DirtyTree {                                                                                           \
        name, "echo '# edited' >>" file " && rm notes-private.txt",                                      \
            "packaging/scripts/release: the release is of the commit, without these changes:\n M " file \
            "\npackaging/scripts/release: " file " differs from the commit's, whose release this is\n",     \
            1                                                                                             \
    }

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
    {"ScriptThroughALinkFromAnotherFolder", "rm notes-private.txt", "", 0, false, false, {}, true},
    {"FactsEdited", "echo '# edited' >>facts.cmake && rm notes-private.txt",
     "packaging/scripts/release: the release is of the commit, without these changes:\n M facts.cmake\n"
     "packaging/scripts/release: facts.cmake differs from the commit's, whose release this is\n",
     1},
    // What the release reads or runs from the work tree, not from the
    // commit's sources, is the commit's or the release stops: the facts,
    // the port table, the scripts it runs from there, and itself.
    OMER_EDITED_IN_THE_TREE("PackagingFactsEdited", "packaging/facts.cmake"),
    // Refused by git alone, before cmake, which reads the facts, is installed.
    {.name = "FactsEditedWhereCmakeIsMissing",
     .shell = "echo '# edited' >>packaging/facts.cmake && echo bare-path >>.git/info/exclude && rm notes-private.txt",
     .err = "packaging/scripts/release: the release is of the commit, without these changes:\n M packaging/facts.cmake\n"
            "packaging/scripts/release: packaging/facts.cmake differs from the commit's, whose release this is\n",
     .status = 1,
     .env = {"NOT_INSTALLED=1"},
     .without_cmake = true},
    OMER_EDITED_IN_THE_TREE("PortTableReaderEdited", "cmake/ports.cmake"),
    OMER_EDITED_IN_THE_TREE("PortsScriptEdited", "scripts/ports"),
    OMER_EDITED_IN_THE_TREE("InstallPackagesEdited", "scripts/install-packages"),
    OMER_EDITED_IN_THE_TREE("ReleaseScriptEdited", "packaging/scripts/release"),
    OMER_EDITED_IN_THE_TREE("WorkFolderScriptEdited", "packaging/scripts/work-folder"),
    OMER_EDITED_IN_THE_TREE("AptRepositoryScriptEdited", "packaging/scripts/apt-repository"),
    OMER_EDITED_IN_THE_TREE("ArchiveKeyringScriptEdited", "packaging/scripts/archive-keyring"),
    {"BrokenRepository", "rm -r .git/objects/?? && rm notes-private.txt",
     "fatal: bad object HEAD\n", 128},
    {"OwnedByAnother", "chown -R 12345 . && rm notes-private.txt",
     "fatal: detected dubious ownership in repository at 'TREE'\nTo add an exception for this directory, "
     "call:\n\n\tgit config --global --add safe.directory TREE\n",
     128, false, true},
    // What the user's git, tar, gzip, zip and CMake read from the
    // environment or their settings changes nothing that is shipped.
    {"LineEndsOfTheUsersGit", "git config core.autocrlf true && git config core.eol crlf && rm notes-private.txt", "",
     0},
    {"AttributesFileOfTheUsersGit",
     "echo 'README.md export-ignore' >attributes && git config core.attributesFile \"$PWD/attributes\" && "
     "echo attributes >>.git/info/exclude && rm notes-private.txt",
     "", 0},
    {"FilterOfTheClonesAttributes",
     "echo 'README.md filter=upper' >.git/info/attributes && git config filter.upper.smudge 'tr a-z A-Z' && "
     "rm notes-private.txt",
     "packaging/scripts/release: git archive gives other files than the commit holds: an attribute of the clone's, "
     "or a filter, changes them\n",
     1},
    {"AnotherRepositoryAndIndexInGitsEnvironment", "rm notes-private.txt", "", 0, false, false,
     {"GIT_DIR=/nonexistent/.git", "GIT_WORK_TREE=/", "GIT_INDEX_FILE=/nonexistent/index"}},
    // The archived files are hashed as the tree's own repository names
    // them, not as one that the release was started in does.
    {.name = "StartedInASha256Repository", .shell = "rm notes-private.txt", .err = "", .status = 0,
     .in_a_sha256_repository = true},
    {"SettingsInGitsEnvironment", "rm notes-private.txt", "", 0, false, false,
     {"GIT_CONFIG_COUNT=1", "GIT_CONFIG_KEY_0=core.autocrlf", "GIT_CONFIG_VALUE_0=true"}},
    {"OptionsOfTarGzipAndZip", "rm notes-private.txt", "", 0, false, false,
     {"TAR_OPTIONS=--exclude=README.md", "GZIP=--rsyncable", "ZIP=-0", "ZIPOPT=-0"}},
    {"CompilerFlagsAndToolchainForCmake", "rm notes-private.txt", "", 0, false, false,
     {"CC=clang", "CXX=clang++", "CFLAGS=-O0", "CXXFLAGS=-O0", "LDFLAGS=-Wl,-z,now",
      "CMAKE_TOOLCHAIN_FILE=/nonexistent.cmake", "CMAKE_INSTALL_MODE=ABS_SYMLINK"}},
    {"SearchPathsOfTheCompilersAndCmake", "rm notes-private.txt", "", 0, false, false,
     {"CPATH=/nonexistent", "C_INCLUDE_PATH=/nonexistent", "CPLUS_INCLUDE_PATH=/nonexistent",
      "LIBRARY_PATH=/nonexistent", "GCC_EXEC_PREFIX=/nonexistent/", "COMPILER_PATH=/nonexistent",
      "CMAKE_PREFIX_PATH=/nonexistent", "CMAKE_PROGRAM_PATH=/nonexistent", "CMAKE_APPBUNDLE_PATH=/nonexistent"}},
};

INSTANTIATE_TEST_SUITE_P(Trees, ReleaseOfACommit, testing::ValuesIn(kReleaseOfACommitCases), row_name);

// packaging/scripts/apt-repository, the project's own, given packages
// that dpkg-deb packs here: what it would put in its pool for no index,
// or in the place of another package, it refuses before it signs
// anything, naming it, and leaves nothing beside the folder it was to
// make, with a CDPATH exported too.  Beside FOLDER, the work folder that
// a killed run left is removed first, and one that a run under way holds
// is left.  FIRST and DEB stand for the packages given, ARCHITECTURES for
// those of the port table, WORK for the folder that FOLDER is made in.
struct RepositoryRefusal {
    const char* name;
    const char* second;  // the fields of the second package, after omer_1.0_amd64's
    const char* err;
    bool cdpath = false;  // FOLDER given as sub/repository, where a folder of CDPATH holds a sub/ too
    const char* swept = "";  // what it says of the work folders beside FOLDER, where there are such
    bool through_link = false;  // the script started through a link in another folder
};

std::ostream& operator<<(std::ostream& os, const RepositoryRefusal& c) { return os << c.name; }

class AptRepositoryRefuses : public testing::TestWithParam<RepositoryRefusal> {
  protected:
    // A package of those fields, with a description of its own, as DEB.
    std::string deb(const std::string& name, const std::string& fields, const std::string& description) {
        const std::string tree = work_.path() + "/" + name + "-tree";
        fs::create_directories(tree + "/DEBIAN");
        write_file(tree + "/DEBIAN/control", fields + "Maintainer: t <t@example.org>\nDescription: " + description + "\n");
        const std::string made = work_.path() + "/" + name + ".deb";
        Outcome packed = run_tool({dpkg_deb_, "--root-owner-group", "--build", tree, made});
        EXPECT_EQ(packed.status, 0) << packed.err;
        fs::remove_all(tree);
        return made;
    }

    TempDir work_;
    std::string dpkg_deb_ = find_tool("dpkg-deb");
};

TEST_P(AptRepositoryRefuses, APackageThatItWouldListWrongly) {
    if (dpkg_deb_.empty())
        GTEST_SKIP() << "needs dpkg-deb, of dpkg";
    const std::string first = deb("first", "Package: omer\nVersion: 1.0\nArchitecture: amd64\n", "the first");
    const std::string second = deb("second", GetParam().second, "the second");
    std::string repository = work_.path() + "/repository";
    std::vector<std::string> env = {"OMER_SIGNING_KEY=no key is asked for"};
    if (GetParam().cdpath) {
        fs::create_directories(work_.path() + "/sub");
        fs::create_directories(work_.path() + "/elsewhere/sub");
        repository = "sub/repository";
        env.push_back("CDPATH=" + work_.path() + "/elsewhere");
    }
    std::string architectures = "amd64";
    for (const std::string& line : lines_of(run_tool({SOURCE_DIR "/scripts/ports"}).out)) {
        architectures += ' ';
        architectures += words(line).at(0);
    }
    // The work folder of a run that was killed, and of one under way.
    const std::string killed = work_.path() + "/.omer-apt-repository-work.killed";
    const std::string under_way = work_.path() + "/.omer-apt-repository-work.underway";
    int lock = -1;
    if (*GetParam().swept != '\0') {
        fs::create_directories(killed + "/pool");
        fs::create_directories(under_way);
        lock = open(under_way.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    }
    const std::string err =
        replaced(replaced(replaced(GetParam().err, "DEB", second), "FIRST", first), "ARCHITECTURES", architectures);
    const TempDir elsewhere;
    std::string script = SOURCE_DIR "/packaging/scripts/apt-repository";
    if (GetParam().through_link) {
        fs::create_directories(elsewhere.path() + "/a/b");
        fs::create_symlink(script, elsewhere.path() + "/a/b/apt-repository");
        script = elsewhere.path() + "/a/b/apt-repository";
    }
    Outcome ran = run_tool({"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", work_.path(), script, repository, first, second},
                           env);
    if (lock >= 0) {
        close(lock);
        EXPECT_FALSE(fs::exists(killed));
        EXPECT_TRUE(fs::is_directory(under_way));
        fs::remove_all(under_way);
    }
    EXPECT_EQ(ran, (Outcome{"", replaced(GetParam().swept, "WORK", work_.path()) +
                                    "packaging/scripts/apt-repository: " + err + "\n",
                            1}));
    if (GetParam().cdpath) {
        EXPECT_TRUE(fs::is_empty(work_.path() + "/sub"));
        EXPECT_TRUE(fs::is_empty(work_.path() + "/elsewhere/sub"));
    }
    fs::remove_all(work_.path() + "/sub");
    fs::remove_all(work_.path() + "/elsewhere");
    EXPECT_EQ(sorted_names(work_.path()), (std::vector<std::string>{"first.deb", "second.deb"}));
}

const RepositoryRefusal kAptRepositoryRefusals[] = {
    {"ArchitectureOutsideItsList", "Package: omer\nVersion: 1.0\nArchitecture: mips64el\n",
     "DEB is of mips64el, which is not among the repository's: ARCHITECTURES"},
    {"TwoFilesOfOnePackagesName", "Package: omer\nVersion: 1.0\nArchitecture: amd64\n",
     "FIRST and DEB are both omer_1.0_amd64.deb"},
    {"TwoFilesOfOnePackagesNameWithCdpathExported", "Package: omer\nVersion: 1.0\nArchitecture: amd64\n",
     "FIRST and DEB are both omer_1.0_amd64.deb", true},
    {"ArchitectureOutsideItsListWhereAKilledRunLeftItsWorkFolder",
     "Package: omer\nVersion: 1.0\nArchitecture: mips64el\n",
     "DEB is of mips64el, which is not among the repository's: ARCHITECTURES", false,
     "packaging/scripts/apt-repository: removed WORK/.omer-apt-repository-work.killed, which a run of apt-repository "
     "that was killed left\npackaging/scripts/apt-repository: WORK/.omer-apt-repository-work.underway is the work "
     "folder of a run of apt-repository under way\n"},
    {"ArchitectureOutsideItsListStartedThroughALink", "Package: omer\nVersion: 1.0\nArchitecture: mips64el\n",
     "DEB is of mips64el, which is not among the repository's: ARCHITECTURES", false, "", true},
};

INSTANTIATE_TEST_SUITE_P(Packages, AptRepositoryRefuses, testing::ValuesIn(kAptRepositoryRefusals), row_name);

}  // namespace
