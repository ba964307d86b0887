// Packing omer: the .deb, its documents in Debian's forms, the Linux archive;
// and cmake --install with the uninstall.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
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

// A cross build of the kit for the first port of the table, configured
// where the environment names another architecture for dpkg, as a
// package build for that one does: the package is the port's.
TEST(KitConfigure, GivesACrossPackageThePortsArchitectureWhateverDpkgsEnvironmentSays) {
    const std::vector<std::string> port = words(lines_of(run_tool({SOURCE_DIR "/scripts/ports"}).out).at(0));
    if (find_tool(port.at(1) + "-g++").empty())
        GTEST_SKIP() << "needs g++-" << port.at(1);
    TempDir work;
    Outcome configured = configure_own_build(
        work.path(), {"-DCMAKE_TOOLCHAIN_FILE=" SOURCE_DIR "/cmake/toolchain-cross.cmake", "-DOMER_PORT=" + port.at(0),
                      "-DBUILD_TESTING=OFF", "-DCMAKE_BUILD_TYPE=Release"},
        {"DEB_HOST_ARCH=mips64el"});
    ASSERT_EQ(configured.status, 0) << configured.err;
    EXPECT_THAT(read_file(work.path() + "/CPackConfig.cmake"),
                testing::HasSubstr("set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE \"" + port.at(0) + "\")\n"));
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

// Packed by a user whose umask opens every folder and file to all (a
// Debian 13 user's umask, 002, opens them to the group), the package holds
// each folder and file with the modes that Debian's tools give them.
TEST(DebianPackageModes, AreDebiansWhateverThePackersUmask) {
    TempDir work;
    Outcome packed = run_tool({find_tool("sh"), "-c", "umask 000 && exec \"$0\" \"$@\"", CPACK_COMMAND, "-G", "DEB",
                               "--config", KIT_BUILD_DIR "/CPackConfig.cmake", "-B", work.path()});
    ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
    std::vector<std::string> modes;
    for (const std::string& line : lines_of(run_tool({DPKG_DEB, "-c", deb_in(work.path())}).out))
        modes.push_back(words(line).front() + " " + words(line).back());
    EXPECT_EQ(modes, (std::vector<std::string>{
                         "drwxr-xr-x ./", "drwxr-xr-x ./usr/", "drwxr-xr-x ./usr/bin/", "-rwxr-xr-x ./usr/bin/omer",
                         "drwxr-xr-x ./usr/share/", "drwxr-xr-x ./usr/share/doc/", "drwxr-xr-x ./usr/share/doc/omer/",
                         "-rw-r--r-- ./usr/share/doc/omer/changelog.gz", "-rw-r--r-- ./usr/share/doc/omer/copyright",
                         "drwxr-xr-x ./usr/share/man/", "drwxr-xr-x ./usr/share/man/man1/",
                         "-rw-r--r-- ./usr/share/man/man1/omer.1.gz"}));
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

}  // namespace
