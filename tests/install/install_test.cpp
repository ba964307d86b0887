// cmake --install and the uninstall target, on a build of the program's
// own: what the install puts where, and what the uninstall removes from
// an install that a user's machine may have changed since.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/rows.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

const std::string kUninstall = SOURCE_DIR "/cmake/uninstall";

// Configures a build of the program alone, by the compiler and generator
// under test, without its tests, and builds it.
Outcome own_build(const std::string& build, const std::vector<std::string>& settings) {
    std::vector<std::string> argv = {CMAKE_COMMAND, "-S", SOURCE_DIR, "-B", build, "-G", GENERATOR, "-DBUILD_TESTING=OFF",
                                     "-DCMAKE_CXX_COMPILER=" CXX_COMPILER};
    argv.insert(argv.end(), settings.begin(), settings.end());
    Outcome configured = run_tool(argv);
    return configured.status != 0 ? configured : run_tool({CMAKE_COMMAND, "--build", build});
}

// Each file under folder, by its path from folder.
std::vector<std::string> files_under(const std::string& folder) {
    std::vector<std::string> files;
    for (const std::string& path : sorted_paths(folder))
        if (!fs::is_directory(folder + "/" + path))
            files.push_back(path);
    return files;
}

// The program's build that every test of the install shares, made once
// for each test's process.
class Install : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        build_ = new TempDir;
        Outcome built = own_build(build_->path(), {"-DCMAKE_BUILD_TYPE=Release"});
        ASSERT_EQ(built.status, 0) << built;
    }
    static void TearDownTestSuite() { delete build_; }
    static std::string build() { return build_->path(); }
    static TempDir* build_;
};

TempDir* Install::build_ = nullptr;

// The program and its page for every user, the documents in their
// upstream form; no Debian copyright or changelog, which is the kit's.
TEST_F(Install, PutsTheProgramAndItsPageInProgramAndTheDocumentsInDoc) {
    TempDir work;
    const std::vector<std::pair<std::string, std::vector<std::string>>> components = {
        {"program", {"usr/bin/omer", "usr/share/man/man1/omer.1"}},
        {"doc", {"usr/share/doc/omer/CHANGES", "usr/share/doc/omer/LICENSE", "usr/share/doc/omer/README.md"}}};
    for (const auto& [component, files] : components) {
        SCOPED_TRACE(component);
        const std::string staged = work.path() + "/" + component;
        Outcome installed = run_tool({CMAKE_COMMAND, "--install", build(), "--prefix", "/usr", "--component", component},
                                     {"DESTDIR=" + staged});
        ASSERT_EQ(installed.status, 0) << installed;
        EXPECT_EQ(files_under(staged), files);
    }
    EXPECT_EQ(read_file(work.path() + "/program/usr/bin/omer"), read_file(build() + "/omer"));
    EXPECT_EQ(read_file(work.path() + "/program/usr/share/man/man1/omer.1"), read_file(build() + "/omer.1"));
    for (const char* document : {"CHANGES", "LICENSE", "README.md"})
        EXPECT_EQ(read_file(work.path() + "/doc/usr/share/doc/omer/" + document), read_file(SOURCE_DIR "/" + std::string(document)));
}

// The uninstall against what a user's machine may do to an install: the
// shared build installed into a fresh folder for each row, which the row
// prepares before the install and changes after it.  In the texts, {P}
// stands for the folder where the install puts its files, {W} for the
// row's folder and {B} for the build; the listing is of {W}, but for
// the stand-ins, with "/" after a folder and "@" after a link.
struct UninstallCase {
    const char* name;
    const char* prefix = "prefix";  // where the files land, in {W}
    // The install and the uninstall, as sh runs them with $CMAKE, $B (the
    // build), $W, $PREFIX ({W}/prefix) and $UNINSTALL set.
    const char* install = "exec \"$CMAKE\" --install \"$B\" --prefix \"$PREFIX\"";
    int installed = 0;
    const char* uninstall = "exec \"$UNINSTALL\" \"$CMAKE\" \"$B\" \"$PREFIX\" share/doc/omer";
    void (*prepare)(const std::string& prefix, const std::string& work) = nullptr;
    void (*change)(const std::string& prefix, const std::string& work, const std::string& build) = nullptr;
    const char* stand_in = "";     // of tests/install/standins, first on PATH: "", "rm", "rmdir" or "dpkg-query"
    bool as_another_user = false;  // the uninstall as nobody, after root's install
    int interrupted_by = 0;        // a signal, once the dpkg-query stand-in is asked
    Outcome removed;
    const char* left;  // the listing afterwards
};

std::string with_places(std::string text, const std::string& prefix, const std::string& work, const std::string& build) {
    for (const auto& [mark, place] : {std::pair{"{P}", prefix}, std::pair{"{W}", work}, std::pair{"{B}", build}})
        for (size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += place.size())
            text.replace(at, 3, place);
    return text;
}

std::string listing(const std::string& folder) {
    std::vector<std::string> paths;
    for (auto at = fs::recursive_directory_iterator(folder); at != fs::recursive_directory_iterator(); ++at) {
        if (at->path().filename() == "tools") {
            at.disable_recursion_pending();
            continue;
        }
        std::string path = at->path().string();
        if (at->is_symlink())
            path += "@";
        else if (at->is_directory())
            path += "/";
        paths.push_back(path);
    }
    std::sort(paths.begin(), paths.end());
    std::string text;
    for (const std::string& path : paths)
        text += path + "\n";
    return text;
}

// What the build's folder holds of the uninstall's own: nothing, after a
// run, however it ended.
std::vector<std::string> uninstall_leftovers(const std::string& build) {
    std::vector<std::string> found;
    for (const std::string& name : sorted_names(build))
        if (name.rfind(".omer-uninstall.", 0) == 0)
            found.push_back(name);
    return found;
}

// The user that the uninstall runs as, where a row asks for another.
const std::vector<std::string> kAsNobody = {find_tool("setpriv"), "--reuid=65534", "--regid=65534", "--clear-groups"};

const char kUsersOwn[] = "the user's own\n";

class Uninstall : public Install, public testing::WithParamInterface<UninstallCase> {};

TEST_P(Uninstall, RemovesTheBuildsOwnFilesAndNamesAndFailsOnWhatItLeaves) {
    const UninstallCase& row = GetParam();
    if (row.as_another_user && (geteuid() != 0 || kAsNobody[0].empty()))
        GTEST_SKIP() << "an install as root and an uninstall as another user need root and setpriv";
    TempDir work;
    const std::string prefix = work.path() + "/" + row.prefix;
    if (row.as_another_user) {
        // Another user stages the install in the build, which must let it.
        for (const std::string& folder : {work.path(), build()})
            fs::permissions(folder, fs::perms::all);
        std::vector<std::string> reach = kAsNobody;
        reach.insert(reach.end(), {"/bin/sh", "-c", "test -x \"$0\" && test -w \"$1\" && cd \"$2\"", kUninstall, build(),
                                   work.path()});
        if (run_tool(reach).status != 0)
            GTEST_SKIP() << "another user cannot reach " << kUninstall << ", " << build() << " and " << work.path()
                         << ": a folder above them is closed to others";
    }
    if (row.prepare)
        row.prepare(prefix, work.path());
    const std::vector<std::string> places = {"CMAKE=" CMAKE_COMMAND, "B=" + build(), "W=" + work.path(),
                                             "PREFIX=" + work.path() + "/prefix", "UNINSTALL=" + kUninstall};
    Outcome installed = run_tool({"/bin/sh", "-c", row.install}, places);
    ASSERT_EQ(installed.status, row.installed) << installed;
    if (row.change)
        row.change(prefix, work.path(), build());

    Command uninstall;
    uninstall.argv = {"/bin/sh", "-c", row.uninstall};
    if (row.as_another_user)
        uninstall.argv.insert(uninstall.argv.begin(), kAsNobody.begin(), kAsNobody.end());
    uninstall.env = places;
    uninstall.env.insert(uninstall.env.end(), {"OWNED=" + work.path() + "/owned", "STUCK=" + work.path() + "/stuck"});
    if (*row.stand_in) {
        fs::create_directory(work.path() + "/tools");
        fs::copy_file(std::string(SOURCE_DIR "/tests/install/standins/") + row.stand_in, work.path() + "/tools/" + row.stand_in);
        uninstall.env.push_back("PATH=" + work.path() + "/tools:" + kBarePath);
    }
    if (row.interrupted_by) {
        uninstall.env.push_back("HALT=" + work.path() + "/halted");
        uninstall.interrupt_when = work.path() + "/halted";
        uninstall.interrupt_signal = row.interrupted_by;
    }
    const auto placed = [&](const std::string& text) { return with_places(text, prefix, work.path(), build()); };
    EXPECT_EQ(run_program(uninstall), (Outcome{placed(row.removed.out), placed(row.removed.err), row.removed.status}));
    EXPECT_EQ(listing(work.path()), placed(row.left));
    EXPECT_THAT(uninstall_leftovers(build()), testing::IsEmpty());
    for (const std::string& mine : {work.path() + "/mine", work.path() + "/victim"}) {
        if (fs::exists(mine)) {
            EXPECT_EQ(read_file(mine), kUsersOwn) << mine << " is not the user's any more";
        }
    }
    if (row.removed.status == 0) {  // a second uninstall finds nothing of the install
        uninstall.interrupt_when = "";
        const Outcome again = run_program(uninstall);
        EXPECT_THAT(again.out, testing::StartsWith("Nothing to uninstall: no file of the build's install is under "));
        EXPECT_EQ(again.status, 0) << again;
    }
}

// What each row's install puts in place; the folders that others may
// share, which stay; what the uninstall says as it removes it all.
#define INSTALLED_UNDER(P)                                                                                      \
    P "/\n" P "/bin/\n" P "/bin/omer\n" P "/share/\n" P "/share/doc/\n" P "/share/doc/omer/\n" P                 \
      "/share/doc/omer/CHANGES\n" P "/share/doc/omer/LICENSE\n" P "/share/doc/omer/README.md\n" P "/share/man/\n" P \
      "/share/man/man1/\n" P "/share/man/man1/omer.1\n"
#define SHARED_UNDER(P) P "/\n" P "/bin/\n" P "/share/\n" P "/share/doc/\n" P "/share/man/\n" P "/share/man/man1/\n"
#define REMOVED_ALL(P)                                                                                              \
    "Removed " P "/bin/omer\nRemoved " P "/share/doc/omer/CHANGES\nRemoved " P "/share/doc/omer/LICENSE\nRemoved " P \
    "/share/doc/omer/README.md\nRemoved " P "/share/man/man1/omer.1\nRemoved " P "/share/doc/omer\n"

const UninstallCase kUninstallCases[] = {
    {.name = "RemovesAllFromAPrefixWithABlankAndBytesBeyondAscii",
     .prefix = "\xC3\xBC; x",
     .install = "exec \"$CMAKE\" --install \"$B\" --prefix \"$W/\xC3\xBC; x\"",
     .uninstall = "exec \"$UNINSTALL\" \"$CMAKE\" \"$B\" \"$W/\xC3\xBC; x\" share/doc/omer",
     .removed = {REMOVED_ALL("{P}"), "", 0},
     .left = SHARED_UNDER("{P}")},
    // cmake --install makes the folders of a backslash's parts, then
    // stops before its first file; the uninstall finds nothing there.
    {.name = "FindsNothingWhereAPrefixWithABackslashStoppedTheInstall",
     .prefix = "a/b",
     .install = "exec \"$CMAKE\" --install \"$B\" --prefix \"$W/a\\\\b\"",
     .installed = 1,
     .uninstall = "exec \"$UNINSTALL\" \"$CMAKE\" \"$B\" \"$W/a\\\\b\" share/doc/omer",
     .removed = {"Nothing to uninstall: no file of the build's install is under {P}\n", "", 0},
     .left = "{W}/a/\n{P}/\n{P}/bin/\n"},
    {.name = "RefusesAPrefixWithALineEnd",
     .prefix = "pre\nfix",
     .install = "exec \"$CMAKE\" --install \"$B\" --prefix \"$W/pre\nfix\"",
     .uninstall = "exec \"$UNINSTALL\" \"$CMAKE\" \"$B\" \"$W/pre\nfix\" share/doc/omer",
     .removed = {"", "Cannot uninstall: the prefix, DOCDIR or DESTDIR holds a line end\n", 1},
     .left = INSTALLED_UNDER("{P}")},
    {.name = "RefusesARelativePrefix",
     .uninstall = "cd \"$W\" && exec \"$UNINSTALL\" \"$CMAKE\" \"$B\" prefix share/doc/omer",
     .removed = {"", "Cannot uninstall: the prefix 'prefix' is not absolute\n", 1},
     .left = INSTALLED_UNDER("{P}")},
    {.name = "RemovesAllUnderDestdir",
     .prefix = "staged/opt/omer",
     .install = "DESTDIR=\"$W/staged\" exec \"$CMAKE\" --install \"$B\" --prefix /opt/omer",
     .uninstall = "DESTDIR=\"$W/staged\" exec \"$UNINSTALL\" \"$CMAKE\" \"$B\" /opt/omer share/doc/omer",
     .removed = {REMOVED_ALL("{P}"), "", 0},
     .left = "{W}/staged/\n{W}/staged/opt/\n" SHARED_UNDER("{P}")},
    // The uninstall runs in the build's folder, not where the install ran.
    {.name = "RefusesARelativeDestdir",
     .prefix = "staged/opt/omer",
     .install = "cd \"$W\" && DESTDIR=staged exec \"$CMAKE\" --install \"$B\" --prefix /opt/omer",
     .uninstall = "cd \"$W\" && DESTDIR=staged exec \"$UNINSTALL\" \"$CMAKE\" \"$B\" /opt/omer share/doc/omer",
     .removed = {"", "Cannot uninstall: DESTDIR 'staged' is relative: give it as an absolute path\n", 1},
     .left = "{W}/staged/\n{W}/staged/opt/\n" INSTALLED_UNDER("{P}")},
    {.name = "LeavesAPackagesFileUnderTheRootAsDestdir",
     .install = "DESTDIR=/ exec \"$CMAKE\" --install \"$B\" --prefix \"$PREFIX\"",
     .uninstall = "DESTDIR=/ exec \"$UNINSTALL\" \"$CMAKE\" \"$B\" \"$PREFIX\" share/doc/omer",
     .change = [](const std::string& prefix, const std::string& work,
                  const std::string&) { write_file(work + "/owned", prefix + "/bin/omer\n"); },
     .stand_in = "dpkg-query",
     .removed = {"Removed {P}/share/doc/omer/CHANGES\nRemoved {P}/share/doc/omer/LICENSE\nRemoved {P}/share/doc/omer/README.md\n"
                 "Removed {P}/share/man/man1/omer.1\nRemoved {P}/share/doc/omer\n",
                 "Left {P}/bin/omer: the package omer owns it\n", 1},
     .left = "{W}/owned\n{P}/\n{P}/bin/\n{P}/bin/omer\n{P}/share/\n{P}/share/doc/\n{P}/share/man/\n{P}/share/man/man1/\n"},
    // A file of the same bytes that stood there before the install, which
    // cmake --install leaves as "Up-to-date": the uninstall cannot tell it
    // from the build's own.
    {.name = "RemovesAFileOfTheSameBytesThatStoodThereBefore",
     .install = "\"$CMAKE\" --install \"$B\" --prefix \"$PREFIX\" | grep -xF -- \"-- Up-to-date: $PREFIX/share/doc/omer/LICENSE\" >/dev/null",
     .prepare =
         [](const std::string& prefix, const std::string&) {
             fs::create_directories(prefix + "/share/doc/omer");
             fs::copy_file(SOURCE_DIR "/LICENSE", prefix + "/share/doc/omer/LICENSE");
             fs::last_write_time(prefix + "/share/doc/omer/LICENSE", fs::last_write_time(SOURCE_DIR "/LICENSE"));
         },
     .removed = {REMOVED_ALL("{P}"), "", 0},
     .left = SHARED_UNDER("{P}")},
    {.name = "LeavesAnEditedFile",
     .change = [](const std::string& prefix, const std::string&,
                  const std::string&) { std::ofstream(prefix + "/share/man/man1/omer.1", std::ios::app) << ".\\\" edited\n"; },
     .removed = {"Removed {P}/bin/omer\nRemoved {P}/share/doc/omer/CHANGES\nRemoved {P}/share/doc/omer/LICENSE\n"
                 "Removed {P}/share/doc/omer/README.md\nRemoved {P}/share/doc/omer\n",
                 "Left {P}/share/man/man1/omer.1: it differs from the build's own\n", 1},
     .left = SHARED_UNDER("{P}") "{P}/share/man/man1/omer.1\n"},
    // A link, dangling or to the very bytes installed, a folder.
    {.name = "LeavesWhatStandsInAFilesPlace",
     .change =
         [](const std::string& prefix, const std::string& work, const std::string&) {
             fs::remove(prefix + "/share/man/man1/omer.1");
             fs::create_directory(prefix + "/share/man/man1/omer.1");
             fs::remove(prefix + "/bin/omer");
             fs::create_symlink(work + "/nowhere", prefix + "/bin/omer");
             fs::rename(prefix + "/share/doc/omer/LICENSE", work + "/LICENSE");
             fs::create_symlink(work + "/LICENSE", prefix + "/share/doc/omer/LICENSE");
         },
     .removed = {"Removed {P}/share/doc/omer/CHANGES\nRemoved {P}/share/doc/omer/README.md\n",
                 "Left {P}/bin/omer: it is not a file that the build installs\n"
                 "Left {P}/share/doc/omer/LICENSE: it is not a file that the build installs\n"
                 "Left {P}/share/man/man1/omer.1: it is not a file that the build installs\n"
                 "Left {P}/share/doc/omer: Directory not empty\n",
                 1},
     .left = "{W}/LICENSE\n{P}/\n{P}/bin/\n{P}/bin/omer@\n{P}/share/\n{P}/share/doc/\n{P}/share/doc/omer/\n"
             "{P}/share/doc/omer/LICENSE@\n{P}/share/man/\n{P}/share/man/man1/\n{P}/share/man/man1/omer.1/\n"},
    {.name = "NeverGoesThroughALinkOnTheWay",
     .change =
         [](const std::string& prefix, const std::string& work, const std::string&) {
             fs::rename(prefix + "/share/doc/omer", work + "/elsewhere");
             fs::create_directory_symlink(work + "/elsewhere", prefix + "/share/doc/omer");
         },
     .removed = {"Removed {P}/bin/omer\nRemoved {P}/share/man/man1/omer.1\n",
                 "Left {P}/share/doc/omer/CHANGES: it is reached through the symbolic link {P}/share/doc/omer\n"
                 "Left {P}/share/doc/omer/LICENSE: it is reached through the symbolic link {P}/share/doc/omer\n"
                 "Left {P}/share/doc/omer/README.md: it is reached through the symbolic link {P}/share/doc/omer\n"
                 "Left {P}/share/doc/omer: it is reached through the symbolic link {P}/share/doc/omer\n",
                 1},
     .left = "{W}/elsewhere/\n{W}/elsewhere/CHANGES\n{W}/elsewhere/LICENSE\n{W}/elsewhere/README.md\n{P}/\n{P}/bin/\n"
             "{P}/share/\n{P}/share/doc/\n{P}/share/doc/omer@\n{P}/share/man/\n{P}/share/man/man1/\n"},
    // A link to the prefix is the user's choice, as /usr/local may be.
    {.name = "RemovesAllThroughAPrefixThatIsALink",
     .prefix = "real",
     .install = "exec \"$CMAKE\" --install \"$B\" --prefix \"$W/link\"",
     .uninstall = "exec \"$UNINSTALL\" \"$CMAKE\" \"$B\" \"$W/link\" share/doc/omer",
     .prepare =
         [](const std::string& prefix, const std::string& work) {
             fs::create_directory(prefix);
             fs::create_directory_symlink("real", work + "/link");
         },
     .removed = {REMOVED_ALL("{W}/link"), "", 0},
     .left = "{W}/link@\n" SHARED_UNDER("{P}")},
    // dpkg knows a file by the path it unpacked, which may be through the
    // real folder, as /usr/bin/ls where /bin leads to /usr/bin.
    {.name = "LeavesTheFilesThatAPackageOwns",
     .prefix = "real",
     .install = "exec \"$CMAKE\" --install \"$B\" --prefix \"$W/link\"",
     .uninstall = "exec \"$UNINSTALL\" \"$CMAKE\" \"$B\" \"$W/link\" share/doc/omer",
     .prepare =
         [](const std::string& prefix, const std::string& work) {
             fs::create_directory(prefix);
             fs::create_directory_symlink("real", work + "/link");
             write_file(work + "/owned", prefix + "/bin/omer\n" + work + "/link/share/man/man1/omer.1\n");
         },
     .stand_in = "dpkg-query",
     .removed = {"Removed {W}/link/share/doc/omer/CHANGES\nRemoved {W}/link/share/doc/omer/LICENSE\n"
                 "Removed {W}/link/share/doc/omer/README.md\nRemoved {W}/link/share/doc/omer\n",
                 "Left {W}/link/bin/omer: the package omer owns it\nLeft {W}/link/share/man/man1/omer.1: the package omer owns it\n",
                 1},
     .left = "{W}/link@\n{W}/owned\n{P}/\n{P}/bin/\n{P}/bin/omer\n{P}/share/\n{P}/share/doc/\n{P}/share/man/\n"
             "{P}/share/man/man1/\n{P}/share/man/man1/omer.1\n"},
    {.name = "LeavesAllWhereDpkgCannotTellWhoOwnsAFile",
     .uninstall = "BROKEN=yes exec \"$UNINSTALL\" \"$CMAKE\" \"$B\" \"$PREFIX\" share/doc/omer",
     .stand_in = "dpkg-query",
     .removed = {"",
                 "Left {P}/bin/omer: dpkg-query cannot tell whether a package owns it: dpkg-query: error: cannot open the "
                 "database: Input/output error \n"
                 "Left {P}/share/doc/omer/CHANGES: dpkg-query cannot tell whether a package owns it: dpkg-query: error: "
                 "cannot open the database: Input/output error \n"
                 "Left {P}/share/doc/omer/LICENSE: dpkg-query cannot tell whether a package owns it: dpkg-query: error: "
                 "cannot open the database: Input/output error \n"
                 "Left {P}/share/doc/omer/README.md: dpkg-query cannot tell whether a package owns it: dpkg-query: error: "
                 "cannot open the database: Input/output error \n"
                 "Left {P}/share/man/man1/omer.1: dpkg-query cannot tell whether a package owns it: dpkg-query: error: "
                 "cannot open the database: Input/output error \n"
                 "Left {P}/share/doc/omer: Directory not empty\n",
                 1},
     .left = INSTALLED_UNDER("{P}")},
    {.name = "LeavesAFileThatRmCannotRemove",
     .change = [](const std::string& prefix, const std::string& work,
                  const std::string&) { write_file(work + "/stuck", prefix + "/share/doc/omer/LICENSE\n"); },
     .stand_in = "rm",
     .removed = {"Removed {P}/bin/omer\nRemoved {P}/share/doc/omer/CHANGES\nRemoved {P}/share/doc/omer/README.md\n"
                 "Removed {P}/share/man/man1/omer.1\n",
                 "Left {P}/share/doc/omer/LICENSE: Read-only file system\nLeft {P}/share/doc/omer: Directory not empty\n", 1},
     .left = "{P}/\n{P}/bin/\n{P}/share/\n{P}/share/doc/\n{P}/share/doc/omer/\n{P}/share/doc/omer/LICENSE\n"
             "{P}/share/man/\n{P}/share/man/man1/\n{W}/stuck\n"},
    // Two uninstalls at once: the other one's rmdir came first.
    {.name = "FindsNothingWhereAnotherUninstallRemovedTheFolderFirst",
     .stand_in = "rmdir",
     .removed = {"Removed {P}/bin/omer\nRemoved {P}/share/doc/omer/CHANGES\nRemoved {P}/share/doc/omer/LICENSE\n"
                 "Removed {P}/share/doc/omer/README.md\nRemoved {P}/share/man/man1/omer.1\n",
                 "", 0},
     .left = SHARED_UNDER("{P}")},
    // Root's install, into folders that only root may change.
    {.name = "LeavesWhatAnotherUserMayNotRemove",
     .change =
         [](const std::string& prefix, const std::string&, const std::string&) {
             fs::permissions(prefix + "/share/man/man1", fs::perms::owner_all);
         },
     .as_another_user = true,
     .removed = {"",
                 "Left {P}/bin/omer: Permission denied\nLeft {P}/share/doc/omer/CHANGES: Permission denied\n"
                 "Left {P}/share/doc/omer/LICENSE: Permission denied\nLeft {P}/share/doc/omer/README.md: Permission denied\n"
                 "Left {P}/share/man/man1/omer.1: Permission denied\nLeft {P}/share/doc/omer: Permission denied\n",
                 1},
     .left = INSTALLED_UNDER("{P}")},
    // What the build's folder holds cannot make it remove another file:
    // not a record of an earlier install, nor CMake's own manifest.
    {.name = "RemovesNothingThatTheBuildsFilesName",
     .change =
         [](const std::string&, const std::string& work, const std::string& build) {
             write_file(work + "/mine", kUsersOwn);
             write_file(build + "/install_record.txt", "0 " + work + "/mine\n");
             std::ofstream(build + "/install_manifest.txt", std::ios::app) << work << "/mine\n";
         },
     .removed = {REMOVED_ALL("{P}"), "", 0},
     .left = "{W}/mine\n" SHARED_UNDER("{P}")},
    // cmake --install writes its manifest where the build names it: the
    // uninstall's staging writes through no link that stands there.
    {.name = "WritesThroughNoLinkAtTheManifestsName",
     .change =
         [](const std::string&, const std::string& work, const std::string& build) {
             write_file(work + "/victim", kUsersOwn);
             fs::remove(build + "/install_manifest.txt");
             fs::create_symlink(work + "/victim", build + "/install_manifest.txt");
         },
     .removed = {REMOVED_ALL("{P}"), "", 0},
     .left = SHARED_UNDER("{P}") "{W}/victim\n"},
    {.name = "RemovesAllUnderAnOpenUmask",
     .install = "umask 000 && exec \"$CMAKE\" --install \"$B\" --prefix \"$PREFIX\"",
     .uninstall = "umask 000 && exec \"$UNINSTALL\" \"$CMAKE\" \"$B\" \"$PREFIX\" share/doc/omer",
     .removed = {REMOVED_ALL("{P}"), "", 0},
     .left = SHARED_UNDER("{P}")},
    // A build folder that was moved, or never was one.
    {.name = "FailsForAFolderThatIsNoBuild",
     .uninstall = "exec \"$UNINSTALL\" \"$CMAKE\" \"$W/gone\" \"$PREFIX\" share/doc/omer",
     .removed = {"", "Cannot uninstall: {W}/gone is not a build folder that cmake --install takes (was it moved?)\n", 1},
     .left = INSTALLED_UNDER("{P}")},
    // ^C, or a TERM to its process group: its staging folder goes.
    {.name = "StopsAtAnInterruptAndLeavesNothingOfItsOwn",
     .stand_in = "dpkg-query",
     .interrupted_by = SIGINT,
     .removed = {"", "", 130},
     .left = "{W}/halted\n" INSTALLED_UNDER("{P}")},
    {.name = "StopsAtTermAndLeavesNothingOfItsOwn",
     .stand_in = "dpkg-query",
     .interrupted_by = SIGTERM,
     .removed = {"", "Terminated\n", 143},  // the shell's word for its child that TERM ended
     .left = "{W}/halted\n" INSTALLED_UNDER("{P}")},
    // As under ninja, which is gone once it passed the TERM on: the
    // shell's word for its child falls into a pipe that nobody reads.
    {.name = "StopsAtTermWithNoReaderAndLeavesNothingOfItsOwn",
     .uninstall = "mkfifo \"$W/pipe\" && { : <\"$W/pipe\" & } && exec 3>\"$W/pipe\" && wait $! && "
                  "exec \"$UNINSTALL\" \"$CMAKE\" \"$B\" \"$PREFIX\" share/doc/omer >&3 2>&3 3>&-",
     .stand_in = "dpkg-query",
     .interrupted_by = SIGTERM,
     .removed = {"", "", 141},  // the PIPE that its word met, before the TERM
     .left = "{W}/halted\n{W}/pipe\n" INSTALLED_UNDER("{P}")},
};

INSTANTIATE_TEST_SUITE_P(Cases, Uninstall, testing::ValuesIn(kUninstallCases), row_name);

// The target, on a build installed into its own prefix: a rebuild that
// was not installed leaves the program that was, and fails; once the
// rebuild is installed too, all goes.  A build folder that was moved
// cannot uninstall, and says so.
TEST(UninstallTarget, LeavesWhatARebuildChangedAndRemovesTheRebuildsInstall) {
    TempDir work;
    const std::string build = work.path() + "/build", prefix = work.path() + "/prefix";
    auto built = [&](const char* type) {
        return own_build(build, {std::string("-DCMAKE_BUILD_TYPE=") + type, "-DCMAKE_INSTALL_PREFIX=" + prefix}).status;
    };
    const std::vector<std::string> uninstall = {CMAKE_COMMAND, "--build", build, "--target", "uninstall"};
    ASSERT_EQ(built("Release"), 0);
    ASSERT_EQ(run_tool({CMAKE_COMMAND, "--install", build}).status, 0);
    // cmake --install takes a program built within the second of the one
    // installed for the same one, since it keeps the time to the second.
    fs::last_write_time(prefix + "/bin/omer", fs::last_write_time(prefix + "/bin/omer") - std::chrono::hours(1));
    ASSERT_EQ(built("Debug"), 0);
    Outcome removed = run_tool(uninstall);
    EXPECT_NE(removed.status, 0);
    EXPECT_THAT(removed.out + removed.err, testing::HasSubstr("Left " + prefix + "/bin/omer: it differs from the build's own\n"));
    EXPECT_TRUE(fs::exists(prefix + "/bin/omer"));
    EXPECT_FALSE(fs::exists(prefix + "/share/man/man1/omer.1")) << removed;

    ASSERT_EQ(run_tool({CMAKE_COMMAND, "--install", build}).status, 0);
    fs::rename(build, work.path() + "/moved");
    Outcome moved = run_tool({CMAKE_COMMAND, "--build", work.path() + "/moved", "--target", "uninstall"});
    EXPECT_NE(moved.status, 0);
    // Ninja's rules under CMake 3.25 stop CMake's regeneration of a moved
    // build, and the uninstall then finds no build there; a later CMake
    // regenerates it at its old place, where the staged install finds no
    // program; Make's rules stop before the uninstall, at CMake's own
    // words for a moved cache.  Each way it is refused, and named.
    EXPECT_THAT(moved.out + moved.err,
                testing::AnyOf(testing::HasSubstr(" is not a build folder that cmake --install takes (was it moved?)\n"),
                               testing::HasSubstr("Cannot uninstall: cmake --install cannot stage the build " + build + ": "),
                               testing::HasSubstr("The current CMakeCache.txt directory " + work.path() +
                                                  "/moved/CMakeCache.txt is different than the directory " + build)));
    EXPECT_EQ(files_under(prefix), (std::vector<std::string>{"bin/omer", "share/doc/omer/CHANGES", "share/doc/omer/LICENSE",
                                                             "share/doc/omer/README.md", "share/man/man1/omer.1"}));

    fs::remove_all(build);  // what the moved build's regeneration made at its old place
    fs::rename(work.path() + "/moved", build);
    removed = run_tool(uninstall);
    EXPECT_EQ(removed.status, 0) << removed;
    EXPECT_EQ(files_under(prefix), std::vector<std::string>{});
}

// A line end cannot be a word of the build's rules: the build works, and
// its uninstall target says why it cannot run.
TEST(UninstallTarget, SaysWhyItCannotRunForAPrefixWithALineEnd) {
    TempDir work;
    const std::string build = work.path() + "/build";
    ASSERT_EQ(own_build(build, {"-DCMAKE_INSTALL_PREFIX=" + work.path() + "/pre\nfix"}).status, 0);
    Outcome removed = run_tool({CMAKE_COMMAND, "--build", build, "--target", "uninstall"});
    EXPECT_NE(removed.status, 0);
    EXPECT_THAT(removed.out, testing::HasSubstr("Cannot uninstall: the prefix or the DOCDIR holds a line end"));
}

}  // namespace
