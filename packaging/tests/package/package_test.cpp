// Packing omer: the .deb, its documents in Debian's forms, the Linux archive;
// and cmake --install with the uninstall.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cases.h"
#include "exhortations/exhortations.h"
#include "frame/run.h"
#include "../support/debian.h"
#include "support/own_build.h"
#include "support/cmake_script.h"
#include "support/rows.h"
#include "support/run.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

// What program shows on the tenth of April, and what omer must.
Outcome seen_on_the_tenth_of_april(const std::string& program) {
    return run_program(frozen_run(program, kTenthOfApril));
}

const Outcome kOnTheTenthOfApril{kTenthOfAprilOutput, "", 0};

// The release notes as the configure reads them: the release's date in
// seconds, and every entry in the package's changelog, in Debian's form,
// with a ";" (a CMake list's separator) kept; and the configure stopped
// where the top entry is not the release's.
struct NotesCase {
    std::string name, notes, version, date;
    Outcome printed;
};

const std::string kTwoEntries =
    "omer 1.0.1 (2028-02-29)\n\n  * Mended a; then b.\n  * And c.\n\nomer 1.0.0 (2026-12-23)\n\n  * First.\n";
const std::string kTwoEntriesChangelog =
    "omer (1.0.1) unstable; urgency=medium\n\n  * Mended a; then b.\n  * And c.\n\n"
    " -- A Maintainer <a@example.org>  Tue, 29 Feb 2028 00:00:00 +0000\n\n"
    "omer (1.0.0) unstable; urgency=medium\n\n  * First.\n\n"
    " -- A Maintainer <a@example.org>  Wed, 23 Dec 2026 00:00:00 +0000\n";
std::string not_the_release(const std::string& heading) {
    return "CHANGES must begin with the entry of this release, \"" + heading + "\", as facts.cmake states it";
}

const NotesCase kNotesCases[] = {
    {"TwoEntriesNewestFirst", kTwoEntries, "1.0.1", "2028-02-29", {"1835395200\n" + kTwoEntriesChangelog, "", 0}},
    {"OneEntryAtTheEpoch", "omer 0.1 (1970-01-01)\n\n  * Zero.\n", "0.1", "1970-01-01",
     {"0\nomer (0.1) unstable; urgency=medium\n\n  * Zero.\n\n"
      " -- A Maintainer <a@example.org>  Thu, 01 Jan 1970 00:00:00 +0000\n",
      "", 0}},
    // A heading is a whole line: within a line, or with more after it, it is
    // an entry's text.
    {"HeadingLikeTextWithinALine",
     "omer 1.0.1 (2028-02-29)\n\n  * As in omer 1.0.0 (2026-12-23)\nomer 0.9 (2026-01-01) was never out.\n\n"
     "omer 1.0.0 (2026-12-23)\n\n  * First.\n",
     "1.0.1", "2028-02-29",
     {"1835395200\nomer (1.0.1) unstable; urgency=medium\n\n  * As in omer 1.0.0 (2026-12-23)\n"
      "omer 0.9 (2026-01-01) was never out.\n\n -- A Maintainer <a@example.org>  Tue, 29 Feb 2028 00:00:00 +0000\n\n"
      "omer (1.0.0) unstable; urgency=medium\n\n  * First.\n\n"
      " -- A Maintainer <a@example.org>  Wed, 23 Dec 2026 00:00:00 +0000\n",
      "", 0}},
    {"TopEntryOfAnotherVersion", kTwoEntries, "1.0.2", "2028-02-29", {"", not_the_release("omer 1.0.2 (2028-02-29)"), 1}},
    {"TopEntryOfAnotherDate", kTwoEntries, "1.0.1", "2028-03-01", {"", not_the_release("omer 1.0.1 (2028-03-01)"), 1}},
};

class ReleaseNotes : public testing::TestWithParam<NotesCase> {};

TEST_P(ReleaseNotes, GiveTheDateAndTheChangelog) {
    const NotesCase& row = GetParam();
    TempDir notes;
    write_file(notes.path() + "/CHANGES", row.notes);
    Outcome read = run_tool({CMAKE_COMMAND, "-DNOTES=" + notes.path(), "-DVERSION=" + row.version,
                             "-DDATE=" + row.date, "-P", SOURCE_DIR "/packaging/tests/package/release-notes.cmake"});
    expect_script_outcome(read, row.printed);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReleaseNotes, testing::ValuesIn(kNotesCases), row_name);


// cpack of the build in build_dir into folder, with PATH where one is given.
Outcome pack(const std::string& folder, const std::string& build_dir = KIT_BUILD_DIR, const std::string& path = "") {
    std::vector<std::string> env;
    if (!path.empty())
        env.push_back("PATH=" + path);
    return run_tool({CPACK_COMMAND, "-G", "DEB", "--config", build_dir + "/CPackConfig.cmake", "-B", folder}, env);
}

std::string deb_in(const std::string& folder) {
    if (!fs::is_directory(folder))
        return "";
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".deb")
            return entry.path().string();
    return "";
}

// Builds the .deb from the tested build into folder and returns its path.
std::string build_deb(const std::string& folder, const std::string& build_dir = KIT_BUILD_DIR) {
    Outcome packed = pack(folder, build_dir);
    EXPECT_EQ(packed.status, 0) << packed.out << packed.err;
    const std::string deb = deb_in(folder);
    EXPECT_NE(deb, "") << "no .deb: " << packed.out << packed.err;
    return deb;
}

std::string field(const std::string& deb, const std::string& name) {
    return run_tool({DPKG_DEB, "-f", deb, name}).out;
}

class DebianPackage : public testing::Test {
  protected:
    void SetUp() override {
        SCOPED_TRACE("packing the build under test");
        deb_ = build_deb(work_.path());
        ASSERT_FALSE(deb_.empty());
        ASSERT_EQ(run_tool({DPKG_DEB, "-x", deb_, root()}).status, 0);
    }

    std::string root() const { return work_.path() + "/root"; }

    TempDir work_;
    std::string deb_;
};

// The program's component and the kit's documents in Debian's forms, and
// nothing else: not the program's upstream documents.
TEST_F(DebianPackage, HoldsTheProgramItsCompressedPageAndItsDebianDocumentsAlone) {
    EXPECT_EQ(field(deb_, "Package"), "omer\n");
    EXPECT_EQ(field(deb_, "Maintainer"), OMER_MAINTAINER "\n");
    EXPECT_EQ(field(deb_, "Depends").rfind("libc6 (>= ", 0), 0u);
    std::vector<std::string> paths;
    for (const std::string& line : lines_of(run_tool({DPKG_DEB, "-c", deb_}).out))
        paths.push_back(words(line).back());
    EXPECT_EQ(paths, (std::vector<std::string>{"./", "./usr/", "./usr/bin/", "./usr/bin/omer", "./usr/share/",
                                               "./usr/share/doc/", "./usr/share/doc/omer/",
                                               "./usr/share/doc/omer/changelog.gz", "./usr/share/doc/omer/copyright",
                                               "./usr/share/man/", "./usr/share/man/man1/",
                                               "./usr/share/man/man1/omer.1.gz"}));

    EXPECT_EQ(seen_on_the_tenth_of_april(root() + "/usr/bin/omer"), kOnTheTenthOfApril);
    const std::string gzip = find_tool("gzip");
    EXPECT_EQ(run_tool({gzip, "-dc", root() + "/usr/share/man/man1/omer.1.gz"}).out, read_file(BUILD_DIR "/omer.1"));
    EXPECT_EQ(read_file(root() + "/usr/share/doc/omer/copyright"), read_file(KIT_BUILD_DIR "/copyright"));
    EXPECT_EQ(run_tool({gzip, "-dc", root() + "/usr/share/doc/omer/changelog.gz"}).out,
              read_file(KIT_BUILD_DIR "/changelog"));
}

// The package's copyright holds the licence's copyright line, its years
// and holder as Debian's Copyright field, once.
TEST(PackageCopyright, IsThatOfTheLicence) {
    const std::string licence = read_file(SOURCE_DIR "/LICENSE");
    const size_t line = licence.find("\nCopyright (c) ");
    ASSERT_NE(line, std::string::npos) << licence;
    const size_t from = line + std::string("\nCopyright (c) ").size();
    const std::string field = "\nCopyright: " + licence.substr(from, licence.find('\n', from) - from) + "\n";
    const std::string copyright = read_file(KIT_BUILD_DIR "/copyright");
    EXPECT_NE(copyright.find(field), std::string::npos) << copyright;
    EXPECT_EQ(copyright.find("\nCopyright:"), copyright.rfind("\nCopyright:")) << copyright;
}

// The project's one-line description as the synopsis, and one paragraph
// below it, each line indented once and within 80 columns, as apt shows it.
TEST_F(DebianPackage, DescribesItselfInDebiansForm) {
    const std::vector<std::string> lines = lines_of(field(deb_, "Description"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], PROJECT_DESCRIPTION);
    for (size_t at = 1; at < lines.size(); ++at) {
        EXPECT_TRUE(lines[at].size() > 1 && lines[at][0] == ' ' && lines[at][1] != ' ') << lines[at];
        EXPECT_LE(lines[at].size(), 80u) << lines[at];
    }
}

// The description counts the texts as the program has them.
TEST_F(DebianPackage, CountsTheExhortationsAsTheProgramHasThem) {
    const std::string description = field(deb_, "Description");
    const std::regex counted("picked at random from ([a-z]+)\\.");
    std::smatch count;
    ASSERT_TRUE(std::regex_search(description, count, counted)) << description;
    EXPECT_EQ(count[1], count_in_words(kExhortationCount));
}

// A command whose interface is its output serves every architecture.
TEST_F(DebianPackage, IsMultiArchForeign) { EXPECT_EQ(field(deb_, "Multi-Arch"), "foreign\n"); }

TEST_F(DebianPackage, GivesDpkgsOwnInstalledSize) {
    EXPECT_EQ("Installed-Size: " + field(deb_, "Installed-Size"),
              dpkg_installed_size(DPKG_GENCONTROL, KIT_BUILD_DIR "/changelog", root(), work_.path() + "/source"));
}

// Configures a build of the kit of its own, by the compiler and generator
// under test, in build with settings (after which its tests are left out,
// but where they turn them on), and returns what cmake gave.
Outcome configure_own_build(const std::string& build, const std::vector<std::string>& settings,
                            const std::vector<std::string>& env = {}) {
    std::vector<std::string> given = {"-DOMER_HOMEPAGE=" OMER_HOMEPAGE};
    given.insert(given.end(), settings.begin(), settings.end());
    return configure_own_project(SOURCE_DIR "/packaging", build, given, env);
}

// The archive for any Linux, made by its script from this build's
// program: each member carries SOURCE_DATE_EPOCH where it is given, and
// the release's own time where it is not.
TEST(LinuxArchive, MembersCarrySourceDateEpochWhereGivenAndTheReleasesTimeElse) {
    TempDir work;
    for (const char* given : {"", "1234567890"}) {
        SCOPED_TRACE(*given ? "SOURCE_DATE_EPOCH given" : "none given");
        const std::string folder = work.path() + (*given ? "/given" : "/none");
        fs::create_directory(folder);
        std::vector<std::string> env;
        if (*given)
            env.push_back(std::string("SOURCE_DATE_EPOCH=") + given);
        Outcome made = run_tool({CMAKE_COMMAND, "-DPROGRAM=" OMER_BINARY, "-DSTRIP=" STRIP_COMMAND, "-DNAME=archive",
                                 "-DFOLDER=" + folder, "-DEPOCH=86400", "-DFILES=" SOURCE_DIR "/LICENSE",
                                 "-P", SOURCE_DIR "/packaging/cmake/linux-archive.cmake"},
                                env);
        ASSERT_EQ(made.status, 0) << made.out << made.err;
        Outcome listed = run_tool({"tar", "--list", "--verbose", "--full-time", "--utc", "-zf", folder + "/archive.tar.gz"});
        ASSERT_EQ(listed.status, 0) << listed.err;
        const std::string time = *given ? "2009-02-13 23:31:30" : "1970-01-02 00:00:00";
        std::vector<std::string> members;
        for (const std::string& line : lines_of(listed.out)) {
            const auto w = words(line);
            ASSERT_GE(w.size(), 6u) << line;
            members.push_back(w[3] + " " + w[4] + " " + w[5]);
        }
        EXPECT_EQ(members, (std::vector<std::string>{time + " archive/", time + " archive/LICENSE", time + " archive/omer"}));
    }
}

// A moment as tar lists it in UTC.
std::string utc_time(time_t seconds) {
    tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Every member of the package, its control's too, carries
// SOURCE_DATE_EPOCH, also where that comes after the build: dpkg-deb only
// lowers a later time to it, and would leave the build's own; and where
// it is empty, the release's time, as where it is not set.
TEST(DebianPackageTimes, AreSourceDateEpochBeforeAndAfterTheBuild) {
    TempDir work;
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"86400", "1970-01-02 00:00:00"}, {"4102444800", "2100-01-01 00:00:00"}, {"", utc_time(RELEASE_EPOCH)}};
    for (const auto& [given, time] : rows) {
        SCOPED_TRACE("SOURCE_DATE_EPOCH=" + given);
        const std::string folder = work.path() + "/given-" + given;
        Outcome packed = run_tool({CPACK_COMMAND, "-G", "DEB", "--config", KIT_BUILD_DIR "/CPackConfig.cmake", "-B", folder},
                                  {"SOURCE_DATE_EPOCH=" + given});
        ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
        std::set<std::string> times;
        for (const char* part : {"--fsys-tarfile", "--ctrl-tarfile"}) {
            const std::string listing = "\"$0\" " + std::string(part) + " \"$1\" | tar -tv --full-time --utc";
            Outcome listed = run_tool({"/bin/sh", "-c", listing, DPKG_DEB, deb_in(folder)});
            ASSERT_EQ(listed.status, 0) << listed.err;
            for (const std::string& line : lines_of(listed.out)) {
                const auto w = words(line);
                ASSERT_GE(w.size(), 6u) << line;
                times.insert(w[3] + " " + w[4]);
            }
        }
        EXPECT_EQ(times, std::set<std::string>{time});
    }
}

// The kit configured as the release configures it, without tests but
// with the presets' settings: not a word on stderr, such as CMake's of a
// setting given that the build never read.
TEST(KitConfigure, WithoutTestsSaysNothingOnStderr) {
    TempDir work;
    Outcome configured = configure_own_build(work.path(), {"-DCMAKE_BUILD_TYPE=Release", "-DOMER_REQUIRE_TESTS=all"});
    EXPECT_EQ(configured.err, "");
    EXPECT_EQ(configured.status, 0);
}

// Configured with a maintainer of its own, in a build of its own.
TEST(DebianPackageMaintainer, SignsTheControlFieldAndTheChangelogAndNamesTheHomePage) {
    TempDir work;
    const std::string build = work.path() + "/build";
    const std::string maintainer = "Jane Doe <jane@example.org>", homepage = "https://example.org/omer";
    ASSERT_EQ(configure_own_build(build, {"-DCMAKE_BUILD_TYPE=Release", "-DOMER_MAINTAINER=" + maintainer,
                                          "-DOMER_HOMEPAGE=" + homepage})
                  .status,
              0);
    ASSERT_EQ(run_tool({CMAKE_COMMAND, "--build", build}).status, 0);
    SCOPED_TRACE("packing the build with a maintainer and a home page of its own");
    const std::string deb = build_deb(work.path() + "/pack", build);
    ASSERT_FALSE(deb.empty());
    EXPECT_EQ(field(deb, "Maintainer"), maintainer + "\n");
    EXPECT_EQ(field(deb, "Homepage"), homepage + "\n");
    ASSERT_EQ(run_tool({DPKG_DEB, "-x", deb, work.path() + "/root"}).status, 0);
    const std::string changelog =
        run_tool({find_tool("gzip"), "-dc", work.path() + "/root/usr/share/doc/omer/changelog.gz"}).out;
    EXPECT_THAT(changelog, testing::HasSubstr("\n -- " + maintainer + "  "));
}

// The build's home page, or where it has none, no word of one.
TEST_F(DebianPackage, NamesTheHomePageOfTheBuildOrNone) {
    const std::string homepage = OMER_HOMEPAGE;
    const std::string control = run_tool({DPKG_DEB, "-f", deb_}).out;
    if (homepage.empty())
        EXPECT_THAT(control, testing::Not(testing::HasSubstr("Homepage:")));
    else
        EXPECT_EQ(field(deb_, "Homepage"), homepage + "\n");
}

// No tag at all, not even an informational or pedantic one.
TEST_F(DebianPackage, PassesLintianWithNoTag) {
    Outcome checked = run_tool({LINTIAN, "-I", "--pedantic", deb_});
    EXPECT_EQ(checked.out, "");
    EXPECT_EQ(checked.status, 0) << checked.err;
}

// Without dpkg-shlibdeps a package would go out with no Depends.
TEST(DebianPackageTools, MissingDpkgShlibdepsStopsThePackageWithItsReason) {
    TempDir work;
    const std::string tools = work.path() + "/tools";
    fs::create_directory(tools);
    for (const std::string& folder : path_folders()) {
        if (!fs::is_directory(folder))
            continue;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const fs::path name = entry.path().filename();
            if (name != "dpkg-shlibdeps" && !fs::exists(fs::symlink_status(tools / name)))
                fs::create_symlink(entry.path(), tools / name);
        }
    }
    Outcome packed = pack(work.path() + "/pack", KIT_BUILD_DIR, tools);
    EXPECT_NE(packed.status, 0);
    EXPECT_THAT(packed.out + packed.err, testing::HasSubstr("The .deb needs dpkg-shlibdeps, file and dpkg-deb"));
    EXPECT_EQ(deb_in(work.path() + "/pack"), "") << "a package without its Depends";
}

// Where each path stands after cmake --install of a build of its own (so
// that the record of the build under test stays as it was), another
// install of it staged under DESTDIR, a .deb packed from it, a second
// install after a rebuild as another build type, an edit, and the
// uninstall target.
struct InstalledPath {
    const char* path;  // under the work folder; LOCAL for the prefix, as DESTDIR puts it below itself
    bool kept;
    const char* why;
};

const InstalledPath kAfterUninstall[] = {
    {"local/bin/omer", false, "the last install put it in place"},
    {"local/share/doc/omer/copyright", true, "it changed after the install"},
    {"local/share/doc/omer/changelog.gz", false, "installed"},
    {"local/share/doc/omer", true, "the package's own folder, but it holds a changed file"},
    {"local/share/man/man1/omer.1", true, "it changed after the install"},
    {"local/share/man/man1", true, "other packages share it"},
    {"build/program/install_record.txt", false, "nothing it records is left to remove"},
    {"staged/LOCAL/bin/omer", false, "an install under DESTDIR"},
    {"staged/LOCAL/share/man/man1/omer.1", false, "an install under DESTDIR"},
    {"staged/LOCAL/share/doc/omer", false, "the package's own folder, under DESTDIR, left empty"},
    {"pack/_CPack_Packages/Linux/DEB/omer-" VERSION "-Linux/usr/bin/omer", true, "CPack's install is not cmake --install"},
    {"system/usr/bin/omer", true, "the package's own file"},
    {"system/usr/share/man/man1/omer.1.gz", true, "the package's own file"},
};

TEST(Uninstall, RemovesWhatTheInstallsPutInPlaceAndNothingElse) {
    TempDir work;
    const std::string build = work.path() + "/build", local = work.path() + "/local";
    auto configure = [&](const char* type) {
        return configure_own_build(build, {std::string("-DCMAKE_BUILD_TYPE=") + type, "-DCMAKE_INSTALL_PREFIX=" + local})
            .status;
    };
    ASSERT_EQ(configure("Release"), 0);
    ASSERT_EQ(run_tool({CMAKE_COMMAND, "--build", build}).status, 0);
    ASSERT_EQ(run_tool({CMAKE_COMMAND, "--install", build}).status, 0);
    EXPECT_EQ(seen_on_the_tenth_of_april(local + "/bin/omer"), kOnTheTenthOfApril);
    EXPECT_EQ(read_file(local + "/share/man/man1/omer.1"), read_file(BUILD_DIR "/omer.1"));

    ASSERT_EQ(run_tool({CMAKE_COMMAND, "--install", build}, {"DESTDIR=" + work.path() + "/staged"}).status, 0);
    const std::string deb = [&] {
        SCOPED_TRACE("packing the installed build");
        return build_deb(work.path() + "/pack", build);
    }();
    ASSERT_EQ(run_tool({DPKG_DEB, "-x", deb, work.path() + "/system"}).status, 0);

    const std::string first = read_file(local + "/bin/omer");
    // cmake --install takes a program built within the second of the one
    // installed for the same one, since it keeps the time to the second.
    fs::last_write_time(local + "/bin/omer", fs::last_write_time(local + "/bin/omer") - std::chrono::hours(1));
    ASSERT_EQ(configure("Debug"), 0);
    ASSERT_EQ(run_tool({CMAKE_COMMAND, "--build", build}).status, 0);
    ASSERT_EQ(run_tool({CMAKE_COMMAND, "--install", build}).status, 0);
    ASSERT_NE(read_file(local + "/bin/omer"), first) << "the second install must change the program";

    std::ofstream(local + "/share/man/man1/omer.1", std::ios::app) << ".\\\" edited\n";
    std::ofstream(local + "/share/doc/omer/copyright", std::ios::app) << "edited\n";
    Outcome removed = run_tool({CMAKE_COMMAND, "--build", build, "--target", "uninstall"});
    ASSERT_EQ(removed.status, 0) << removed.out << removed.err;

    for (const InstalledPath& row : kAfterUninstall) {
        std::string path = work.path() + "/" + row.path;
        if (const size_t at = path.find("/LOCAL/"); at != std::string::npos)
            path.replace(at, 6, local);
        EXPECT_EQ(fs::exists(fs::symlink_status(path)), row.kept)
            << row.path << (row.kept ? " is gone, but " : " is left, but ") << row.why;
    }
}

// A build of the program alone, as scripts/build makes it, installs
// whole; an install that cannot make the manual page's folder stops after
// the program.  The uninstall then removes what each put in place.
TEST(Uninstall, RemovesWhatAWholeInstallAndOneThatStoppedHalfWayPutInPlace) {
    TempDir work;
    const std::string build = work.path() + "/build", whole = work.path() + "/whole", half = work.path() + "/half";
    ASSERT_EQ(configure_own_build(build, {"-DCMAKE_BUILD_TYPE=Release"}).status, 0);
    ASSERT_EQ(run_tool({CMAKE_COMMAND, "--build", build, "--target", "omer"}).status, 0);
    Outcome installed = run_tool({CMAKE_COMMAND, "--install", build, "--prefix", whole});
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    EXPECT_EQ(seen_on_the_tenth_of_april(whole + "/bin/omer"), kOnTheTenthOfApril);
    EXPECT_TRUE(fs::exists(whole + "/share/doc/omer/changelog.gz"));

    fs::create_directories(half + "/share");
    write_file(half + "/share/man", "a file where a folder must be\n");
    Outcome stopped = run_tool({CMAKE_COMMAND, "--install", build, "--prefix", half});
    ASSERT_NE(stopped.status, 0) << stopped.out << stopped.err;
    ASSERT_TRUE(fs::exists(half + "/bin/omer")) << stopped.out << stopped.err;

    Outcome removed = run_tool({CMAKE_COMMAND, "--build", build, "--target", "uninstall"});
    EXPECT_EQ(removed.status, 0) << removed.out << removed.err;
    for (const std::string& path : {whole + "/bin/omer", whole + "/share/doc/omer", whole + "/share/man/man1/omer.1",
                                    half + "/bin/omer", build + "/program/install_record.txt"})
        EXPECT_FALSE(fs::exists(path)) << path << " is left: " << removed.out;
}

// The uninstall against what a user's machine may do to an install: a
// build of its own, installed into a fresh prefix for each row, which the
// row prepares before the install and changes after it, before
// cmake/uninstall reads the record.  In the texts, {P} stands for the
// folder where the install puts its files, {W} for the row's folder; the
// listing is of {W}, but for the record and the stand-ins, with "/" after
// a folder and "@" after a link.
struct UninstallCase {
    const char* name;
    const char* prefix;  // where the files land, in {W}
    // The install, as sh runs it with $CMAKE, $B (the build), $W and
    // $PREFIX ({W}/prefix) set; its status.
    const char* install = "exec \"$CMAKE\" --install \"$B\" --prefix \"$PREFIX\"";
    int installed = 0;
    const char* docdir = "";          // an absolute CMAKE_INSTALL_DOCDIR for the build, or "" for its own
    const char* missing_source = "";  // a file of the build taken away, so that its rule stops half way
    void (*prepare)(const std::string& prefix, const std::string& work) = nullptr;
    void (*change)(const std::string& prefix, const std::string& work, const std::string& record) = nullptr;
    const char* stand_ins = "";  // of tests/package/standins, first on PATH: "" or "rm" or "dpkg-query"
    bool as_another_user = false;  // the uninstall as nobody, after root's install
    bool interrupted = false;      // by ^C, once the dpkg-query stand-in is asked
    bool locked = false;           // while another uninstall holds the record, until it is cut off
    Outcome removed;
    const char* left;    // the listing afterwards
    const char* record;  // the record afterwards: "" where it is gone, "=" where it is as it was
    bool later_removes_the_rest = true;  // a later uninstall, once it can, where a record is kept
};

std::ostream& operator<<(std::ostream& os, const UninstallCase& c) { return os << c.name; }

std::string with_places(std::string text, const std::string& prefix, const std::string& work) {
    for (const auto& [mark, place] : {std::pair{"{P}", prefix}, std::pair{"{W}", work}})
        for (size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += place.size())
            text.replace(at, 3, place);
    return text;
}

std::string listing(const std::string& folder, const std::string& record) {
    std::vector<std::string> paths;
    for (auto at = fs::recursive_directory_iterator(folder); at != fs::recursive_directory_iterator(); ++at) {
        if (at->path() == record || at->path().filename() == "tools") {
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

std::string sha256(const std::string& path) { return run_tool({CMAKE_COMMAND, "-E", "sha256sum", path}).out.substr(0, 64); }

// The record as a row states it: "SUM PATH" is the SHA-256 of PATH.
std::string with_sums(std::string text) {
    for (size_t at = 0; (at = text.find("SUM ", at)) != std::string::npos;) {
        const size_t end = text.find('\n', at);
        text.replace(at, 3, sha256(text.substr(at + 4, end - at - 4)));
    }
    return text;
}

// The user that the uninstall runs as, where a row asks for another.
const std::vector<std::string> kAsNobody = {find_tool("setpriv"), "--reuid=65534", "--regid=65534", "--clear-groups"};

class UninstallFaults : public testing::TestWithParam<UninstallCase> {
  protected:
    static void SetUpTestSuite() {
        build_ = new TempDir;
        ASSERT_EQ(configure_own_build(build_->path(), {"-DCMAKE_BUILD_TYPE=Release"}).status, 0);
        ASSERT_EQ(run_tool({CMAKE_COMMAND, "--build", build_->path()}).status, 0);
    }
    static void TearDownTestSuite() { delete build_; }

    // The build's install folder for documents: docdir, or its own for "".
    static void set_docdir(const std::string& docdir) {
        Outcome configured = configure_own_build(
            build_->path(), {"-DCMAKE_BUILD_TYPE=Release",
                             "-DCMAKE_INSTALL_DOCDIR=" + (docdir.empty() ? std::string("share/doc/omer") : docdir)});
        ASSERT_EQ(configured.status, 0) << configured.err;
    }

    static TempDir* build_;
};

TempDir* UninstallFaults::build_ = nullptr;

TEST_P(UninstallFaults, LeavesAndNamesWhatIsNotItsOwnAndKeepsWhatItCouldNotRemove) {
    const UninstallCase& row = GetParam();
    if (row.as_another_user && (geteuid() != 0 || kAsNobody[0].empty()))
        GTEST_SKIP() << "an install as root and an uninstall as another user need root and setpriv";
    TempDir work;
    // Where a folder above the sources or the build is closed to others,
    // as /root is, another user cannot run the uninstall there at all.
    if (row.as_another_user) {
        std::vector<std::string> reach = kAsNobody;
        reach.insert(reach.end(), {"/bin/sh", "-c", "test -r \"$0\" && cd \"$1\"", SOURCE_DIR "/cmake/uninstall", work.path()});
        if (run_tool(reach).status != 0)
            GTEST_SKIP() << "another user cannot reach " SOURCE_DIR "/cmake/uninstall and " << work.path()
                         << ": a folder above them is closed to others";
    }
    const std::string prefix = work.path() + "/" + row.prefix, record = work.path() + "/record";
    const std::string build_record = build_->path() + "/program/install_record.txt";
    fs::remove(build_record);
    if (*row.missing_source)
        fs::copy_file(build_->path() + "/" + row.missing_source, work.path() + "/taken");
    if (*row.missing_source)
        fs::remove(build_->path() + "/" + row.missing_source);
    if (*row.docdir)
        set_docdir(row.docdir);
    if (row.prepare)
        row.prepare(prefix, work.path());
    Outcome installed = run_tool({"/bin/sh", "-c", row.install},
                                 {"CMAKE=" CMAKE_COMMAND, "B=" + build_->path(), "W=" + work.path(),
                                  "PREFIX=" + work.path() + "/prefix"});
    if (*row.docdir)
        set_docdir("");
    if (*row.missing_source)
        fs::rename(work.path() + "/taken", build_->path() + "/" + row.missing_source);
    ASSERT_EQ(installed.status, row.installed) << installed.out << installed.err;
    if (fs::exists(build_record))
        fs::rename(build_record, record);
    if (row.change)
        row.change(prefix, work.path(), record);
    const std::string before = fs::exists(record) ? read_file(record) : "";

    Command uninstall;
    uninstall.argv = {SOURCE_DIR "/cmake/uninstall", record, CMAKE_COMMAND};
    if (row.as_another_user)
        uninstall.argv.insert(uninstall.argv.begin(), kAsNobody.begin(), kAsNobody.end());
    uninstall.env = {"OWNED=" + work.path() + "/owned", "STUCK=" + work.path() + "/stuck"};
    if (*row.stand_ins) {
        fs::create_directory(work.path() + "/tools");
        fs::copy_file(std::string(SOURCE_DIR "/packaging/tests/package/standins/") + row.stand_ins,
                      work.path() + "/tools/" + row.stand_ins);
        uninstall.env.push_back("PATH=" + work.path() + "/tools:" + kBarePath);
    }
    if (row.interrupted) {
        uninstall.env.push_back("HALT=" + work.path() + "/halted");
        uninstall.interrupt_when = work.path() + "/halted";
        uninstall.interrupt_signal = SIGINT;
    }
    int holder = -1;
    if (row.locked) {
        holder = open(work.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(flock(holder, LOCK_EX), 0);
        uninstall.time_limit_seconds = 3;
    }
    const Outcome expected{with_places(row.removed.out, prefix, work.path()),
                           with_places(row.removed.err, prefix, work.path()), row.removed.status,
                           row.removed.timed_out};
    EXPECT_EQ(run_program(uninstall), expected);
    if (holder >= 0)
        close(holder);
    EXPECT_EQ(listing(work.path(), record), with_places(row.left, prefix, work.path()));
    const std::string kept = std::string(row.record) == "=" ? before : with_sums(with_places(row.record, prefix, work.path()));
    EXPECT_EQ(fs::exists(record) ? read_file(record) : "", kept);
    if (*row.record && row.later_removes_the_rest) {  // once it can, a later uninstall removes the rest
        const Outcome later = run_tool({SOURCE_DIR "/cmake/uninstall", record, CMAKE_COMMAND}, {"OWNED=" + work.path() + "/owned"});
        EXPECT_EQ(later.status, 0) << later;
        EXPECT_FALSE(fs::exists(record));
    }
}

// What each row's install puts in place, and the same once the uninstall
// has removed it all: the folders that others may share.
#define INSTALLED_UNDER(P)                                                                                       \
    P "/\n" P "/bin/\n" P "/bin/omer\n" P "/share/\n" P "/share/doc/\n" P "/share/doc/omer/\n" P                  \
      "/share/doc/omer/changelog.gz\n" P "/share/doc/omer/copyright\n" P "/share/man/\n" P "/share/man/man1/\n" P \
      "/share/man/man1/omer.1\n"
#define SHARED_UNDER(P) P "/\n" P "/bin/\n" P "/share/\n" P "/share/doc/\n" P "/share/man/\n" P "/share/man/man1/\n"
const char kRemovedAll[] =
    "Removed {P}/share/doc/omer/changelog.gz\nRemoved {P}/share/doc/omer/copyright\nRemoved {P}/share/man/man1/omer.1\n"
    "Removed {P}/bin/omer\nRemoved {P}/share/doc/omer\n";

const UninstallCase kUninstallCases[] = {
    {.name = "RemovesAllFromAPrefixWithABlankAndBytesBeyondAscii",
     .prefix = "\xC3\xBC; x",
     .install = "exec \"$CMAKE\" --install \"$B\" --prefix \"$W/\xC3\xBC; x\"",
     .removed = {kRemovedAll, "", 0},
     .left = SHARED_UNDER("{P}"),
     .record = ""},
    // The prefix and DESTDIR are made absolute from the folder that the
    // install runs in, where the files land, and not read from the build.
    {.name = "RemovesWhatAnInstallIntoARelativePrefixPutInPlace",
     .prefix = "prefix",
     .install = "mkdir \"$W/away\" && cd \"$W/away\" && exec \"$CMAKE\" --install \"$B\" --prefix ../prefix",
     .removed = {kRemovedAll, "", 0},
     .left = "{W}/away/\n" SHARED_UNDER("{P}"),
     .record = ""},
    {.name = "RemovesWhatARelativeDestdirGotWithAnAbsoluteDocdirInsideThePrefix",
     .prefix = "staged/opt/omer",
     .install = "mkdir \"$W/away\" && cd \"$W/away\" && DESTDIR=../staged exec \"$CMAKE\" --install \"$B\" --prefix /opt/omer",
     .docdir = "/opt/omer/share/doc/omer",
     .removed = {kRemovedAll, "", 0},
     .left = "{W}/away/\n{W}/staged/\n{W}/staged/opt/\n" SHARED_UNDER("{P}"),
     .record = ""},
    {.name = "FindsNothingToUninstallWhereThePrefixHeldALineEnd",
     .prefix = "prefix",
     .install = "exec \"$CMAKE\" --install \"$B\" --prefix \"$W/pre\nfix\"",
     .installed = 1,
     .removed = {"Nothing to uninstall: there is no record of an install at {W}/record\n", "", 0},
     .left = "",
     .record = ""},
    {.name = "RemovesNothingFromARecordWithCrLfLineEnds",
     .prefix = "prefix",
     .change =
         [](const std::string&, const std::string&, const std::string& record) {
             write_file(record, std::regex_replace(read_file(record), std::regex("\n"), "\r\n"));
         },
     .removed = {"", "Cannot uninstall: line 1 of the record is not one that cmake --install writes\n", 1},
     .left = INSTALLED_UNDER("{P}"),
     .record = "=",
     .later_removes_the_rest = false},
    // A file of the package's own folder stays, and so does the folder,
    // in the record too, for the later uninstall that removes both.
    {.name = "KeepsInTheRecordAFileItCannotRemoveAndItsFolder",
     .prefix = "prefix",
     .change = [](const std::string& prefix, const std::string& work,
                  const std::string&) { write_file(work + "/stuck", prefix + "/share/doc/omer/copyright\n"); },
     .stand_ins = "rm",
     .removed = {"Removed {P}/share/doc/omer/changelog.gz\nRemoved {P}/share/man/man1/omer.1\nRemoved {P}/bin/omer\n",
                 "Could not remove {P}/share/doc/omer/copyright: Read-only file system\n", 1},
     .left = "{P}/\n{P}/bin/\n{P}/share/\n{P}/share/doc/\n{P}/share/doc/omer/\n{P}/share/doc/omer/copyright\n"
             "{P}/share/man/\n{P}/share/man/man1/\n{W}/stuck\n",
     .record = "prefix {P}\ngiven {P}\nSUM {P}/share/doc/omer/copyright\nfolder {P}/share/doc/omer\n"},
    // Root's install with umask 077: folders that only root may search,
    // and a page that only root may read, are no reason to drop a line.
    {.name = "KeepsWhatAnotherUserCannotSeeOrRead",
     .prefix = "prefix",
     .install = "umask 077 && exec \"$CMAKE\" --install \"$B\" --prefix \"$PREFIX\"",
     .change =
         [](const std::string& prefix, const std::string& work, const std::string& record) {
             fs::permissions(record, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                         fs::perms::others_read);
             for (const std::string& folder : {work, prefix, prefix + "/share", prefix + "/share/man", prefix + "/share/man/man1"})
                 fs::permissions(folder, fs::perms::all);
             fs::permissions(prefix + "/share/man/man1/omer.1", fs::perms::owner_read | fs::perms::owner_write);
         },
     .as_another_user = true,
     .removed = {"",
                 "Could not remove {P}/share/doc/omer/changelog.gz: Permission denied\n"
                 "Could not remove {P}/share/doc/omer/copyright: Permission denied\n"
                 "Could not remove {P}/share/man/man1/omer.1: Permission denied\n"
                 "Could not remove {P}/bin/omer: Permission denied\n"
                 "Could not remove {P}/share/doc/omer: Permission denied\n",
                 1},
     .left = INSTALLED_UNDER("{P}"),
     .record = "prefix {P}\ngiven {P}\nSUM {P}/share/doc/omer/changelog.gz\nSUM {P}/share/doc/omer/copyright\n"
               "SUM {P}/share/man/man1/omer.1\nSUM {P}/bin/omer\nfolder {P}/share/doc/omer\n"},
    {.name = "LeavesARecordedPathOutsideThePrefix",
     .prefix = "prefix",
     .change =
         [](const std::string& prefix, const std::string& work, const std::string& record) {
             write_file(work + "/mine", "a file of the user's\n");
             std::ofstream(record, std::ios::app) << sha256(work + "/mine") << " " << work << "/mine\n"
                                                  << sha256(work + "/mine") << " " << prefix << "/../mine\n";
         },
     .removed = {"Left {P}/../mine: it is outside the prefix of its install, '{P}'\n"
                 "Left {W}/mine: it is outside the prefix of its install, '{P}'\n" +
                     std::string(kRemovedAll),
                 "", 0},
     .left = "{W}/mine\n" SHARED_UNDER("{P}"),
     .record = ""},
    {.name = "NeverGoesThroughALink",
     .prefix = "prefix",
     .change =
         [](const std::string& prefix, const std::string& work, const std::string&) {
             fs::rename(prefix + "/share/doc/omer", work + "/elsewhere");
             fs::create_directory_symlink(work + "/elsewhere", prefix + "/share/doc/omer");
         },
     .removed = {"Left {P}/share/doc/omer/changelog.gz: it is reached through the symbolic link {P}/share/doc/omer\n"
                 "Left {P}/share/doc/omer/copyright: it is reached through the symbolic link {P}/share/doc/omer\n"
                 "Removed {P}/share/man/man1/omer.1\nRemoved {P}/bin/omer\n"
                 "Left {P}/share/doc/omer: it is not the folder that was installed\n",
                 "", 0},
     .left = "{W}/elsewhere/\n{W}/elsewhere/changelog.gz\n{W}/elsewhere/copyright\n{P}/\n{P}/bin/\n{P}/share/\n"
             "{P}/share/doc/\n{P}/share/doc/omer@\n{P}/share/man/\n{P}/share/man/man1/\n",
     .record = ""},
    {.name = "LeavesAFileThatAPackageOwns",
     .prefix = "prefix",
     .change = [](const std::string& prefix, const std::string& work,
                  const std::string&) { write_file(work + "/owned", prefix + "/share/doc/omer/copyright\n"); },
     .stand_ins = "dpkg-query",
     .removed = {"Removed {P}/share/doc/omer/changelog.gz\nLeft {P}/share/doc/omer/copyright: the package omer owns it\n"
                 "Removed {P}/share/man/man1/omer.1\nRemoved {P}/bin/omer\n"
                 "Left {P}/share/doc/omer: it holds files that are not the install's\n",
                 "", 0},
     .left = "{W}/owned\n{P}/\n{P}/bin/\n{P}/share/\n{P}/share/doc/\n{P}/share/doc/omer/\n{P}/share/doc/omer/copyright\n"
             "{P}/share/man/\n{P}/share/man/man1/\n",
     .record = ""},
    // dpkg knows a file by its canonical path, or by the one that the
    // install was given, as /bin/ls where /bin leads to /usr/bin.
    {.name = "LeavesAPackagesFilesWhereThePrefixIsALink",
     .prefix = "real",
     .install = "exec \"$CMAKE\" --install \"$B\" --prefix \"$W/link\"",
     .prepare =
         [](const std::string& prefix, const std::string& work) {
             fs::create_directory(prefix);
             fs::create_directory_symlink("real", work + "/link");
             write_file(work + "/owned", prefix + "/bin/omer\n" + work + "/link/share/man/man1/omer.1\n");
         },
     .stand_ins = "dpkg-query",
     .removed = {"Removed {P}/share/doc/omer/changelog.gz\nRemoved {P}/share/doc/omer/copyright\n"
                 "Left {P}/share/man/man1/omer.1: the package omer owns it\nLeft {P}/bin/omer: the package omer owns it\n"
                 "Removed {P}/share/doc/omer\n",
                 "", 0},
     .left = "{W}/link@\n{W}/owned\n{P}/\n{P}/bin/\n{P}/bin/omer\n{P}/share/\n{P}/share/doc/\n{P}/share/man/\n"
             "{P}/share/man/man1/\n{P}/share/man/man1/omer.1\n",
     .record = ""},
    {.name = "LeavesAPackagesFileUnderTheRootAsDestdir",
     .prefix = "prefix",
     .install = "DESTDIR=/ exec \"$CMAKE\" --install \"$B\" --prefix \"$PREFIX\"",
     .change = [](const std::string& prefix, const std::string& work,
                  const std::string&) { write_file(work + "/owned", prefix + "/bin/omer\n"); },
     .stand_ins = "dpkg-query",
     .removed = {"Removed {P}/share/doc/omer/changelog.gz\nRemoved {P}/share/doc/omer/copyright\n"
                 "Removed {P}/share/man/man1/omer.1\nLeft {P}/bin/omer: the package omer owns it\n"
                 "Removed {P}/share/doc/omer\n",
                 "", 0},
     .left = "{W}/owned\n{P}/\n{P}/bin/\n{P}/bin/omer\n{P}/share/\n{P}/share/doc/\n{P}/share/man/\n{P}/share/man/man1/\n",
     .record = ""},
    // A link, dangling or to the very bytes installed, a folder.
    {.name = "LeavesWhatStandsInAFilesPlace",
     .prefix = "prefix",
     .change =
         [](const std::string& prefix, const std::string& work, const std::string&) {
             fs::remove(prefix + "/share/man/man1/omer.1");
             fs::create_directory(prefix + "/share/man/man1/omer.1");
             fs::remove(prefix + "/bin/omer");
             fs::create_symlink(work + "/nowhere", prefix + "/bin/omer");
             fs::rename(prefix + "/share/doc/omer/copyright", work + "/copyright");
             fs::create_symlink(work + "/copyright", prefix + "/share/doc/omer/copyright");
         },
     .removed = {"Removed {P}/share/doc/omer/changelog.gz\n"
                 "Left {P}/share/doc/omer/copyright: it is not the file that was installed\n"
                 "Left {P}/share/man/man1/omer.1: it is not the file that was installed\n"
                 "Left {P}/bin/omer: it is not the file that was installed\n"
                 "Left {P}/share/doc/omer: it holds files that are not the install's\n",
                 "", 0},
     .left = "{W}/copyright\n{P}/\n{P}/bin/\n{P}/bin/omer@\n{P}/share/\n{P}/share/doc/\n{P}/share/doc/omer/\n"
             "{P}/share/doc/omer/copyright@\n{P}/share/man/\n{P}/share/man/man1/\n{P}/share/man/man1/omer.1/\n",
     .record = ""},
    // The doc rule copies the copyright, then stops at the changelog.
    {.name = "RemovesWhatARuleThatStoppedHalfWayCopied",
     .prefix = "prefix",
     .installed = 1,
     .missing_source = "program/changelog.gz",
     .removed = {"Removed {P}/share/doc/omer/copyright\nRemoved {P}/share/man/man1/omer.1\nRemoved {P}/bin/omer\n"
                 "Removed {P}/share/doc/omer\n",
                 "", 0},
     .left = SHARED_UNDER("{P}"),
     .record = ""},
    // A file too big for the disk stops the install while it writes the
    // program (here the size that the install may write is limited).
    {.name = "RemovesAFileThatTheInstallWasWritingWhenItStopped",
     .prefix = "prefix",
     .install = "exec prlimit --fsize=8192 \"$CMAKE\" --install \"$B\" --prefix \"$PREFIX\"",
     .installed = 128 + SIGXFSZ,
     .removed = {"Removed {P}/bin/omer\n", "", 0},
     .left = "{P}/\n{P}/bin/\n",
     .record = ""},
    // The install stops before its doc rule copies anything: the copyright
    // that stood there is the user's.
    {.name = "StopsAtAFolderInAFilesPlaceAndLeavesTheFileItNeverCopied",
     .prefix = "prefix",
     .installed = 1,
     .prepare =
         [](const std::string& prefix, const std::string&) {
             fs::create_directories(prefix + "/share/doc/omer/changelog.gz");
             write_file(prefix + "/share/doc/omer/copyright", "the user's own\n");
         },
     .removed = {"Left {P}/share/doc/omer/copyright: it stood there before the install, which did not replace it\n"
                 "Removed {P}/share/man/man1/omer.1\nRemoved {P}/bin/omer\n"
                 "Left {P}/share/doc/omer: it holds files that are not the install's\n",
                 "", 0},
     .left = "{P}/\n{P}/bin/\n{P}/share/\n{P}/share/doc/\n{P}/share/doc/omer/\n{P}/share/doc/omer/changelog.gz/\n"
             "{P}/share/doc/omer/copyright\n{P}/share/man/\n{P}/share/man/man1/\n",
     .record = ""},
    // Another uninstall of the build holds the record: this one waits,
    // and removes nothing while it does.
    {.name = "WaitsWhileAnotherUninstallHoldsTheRecord",
     .prefix = "prefix",
     .locked = true,
     .removed = {"", "Waiting for another uninstall of this build to end\n", 128 + SIGKILL, true},
     .left = INSTALLED_UNDER("{P}"),
     .record = "="},
    // ^C: the record as it was, and no work file of the uninstall left.
    {.name = "StopsAtAnInterruptWithTheRecordWhole",
     .prefix = "prefix",
     .stand_ins = "dpkg-query",
     .interrupted = true,
     .removed = {"", "", 130},
     .left = "{W}/halted\n" INSTALLED_UNDER("{P}"),
     .record = "="},
};

INSTANTIATE_TEST_SUITE_P(Cases, UninstallFaults, testing::ValuesIn(kUninstallCases), row_name);

}  // namespace
