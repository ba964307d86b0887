// Installing omer: cmake --install and uninstall, the manual page, the .deb.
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
#include "support/debian.h"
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

TEST(ManualPage, RendersWithoutWarnings) {
    Outcome ran = run_tool({GROFF, "-man", "-ww", "-z", BUILD_DIR "/omer.1"});
    EXPECT_EQ(ran, (Outcome{"", "", 0}));
}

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


// The README serves every version alike: it names none.
TEST(Readme, NamesNoVersion) {
    const std::string readme = read_file(SOURCE_DIR "/README.md");
    std::smatch version;
    EXPECT_FALSE(std::regex_search(readme, version, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+"))) << version.str();
}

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

TEST_F(DebianPackage, HoldsTheProgramItsCompressedPageAndItsCopyright) {
    EXPECT_EQ(field(deb_, "Package"), "omer\n");
    EXPECT_EQ(field(deb_, "Maintainer"), OMER_MAINTAINER "\n");
    EXPECT_EQ(field(deb_, "Depends").rfind("libc6 (>= ", 0), 0u);
    const std::string listing = run_tool({DPKG_DEB, "-c", deb_}).out;
    for (const char* path : {"/usr/bin/omer", "/usr/share/man/man1/omer.1.gz", "/usr/share/doc/omer/copyright",
                             "/usr/share/doc/omer/changelog.gz"})
        EXPECT_THAT(listing, testing::HasSubstr(std::string(" .") + path + "\n"));

    EXPECT_EQ(seen_on_the_tenth_of_april(root() + "/usr/bin/omer"), kOnTheTenthOfApril);
    Outcome page = run_tool({find_tool("gzip"), "-dc", root() + "/usr/share/man/man1/omer.1.gz"});
    EXPECT_EQ(page.out, read_file(BUILD_DIR "/omer.1"));
    EXPECT_EQ(read_file(root() + "/usr/share/doc/omer/copyright"), read_file(BUILD_DIR "/copyright"));
}

// The package's copyright holds the licence's copyright line, its years
// and holder as Debian's Copyright field, once.
TEST(PackageCopyright, IsThatOfTheLicence) {
    const std::string licence = read_file(SOURCE_DIR "/LICENSE");
    const size_t line = licence.find("\nCopyright (c) ");
    ASSERT_NE(line, std::string::npos) << licence;
    const size_t from = line + std::string("\nCopyright (c) ").size();
    const std::string field = "\nCopyright: " + licence.substr(from, licence.find('\n', from) - from) + "\n";
    const std::string copyright = read_file(BUILD_DIR "/copyright");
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
              dpkg_installed_size(DPKG_GENCONTROL, BUILD_DIR "/changelog", root(), work_.path() + "/source"));
}

bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Configures a build of omer of its own, by the compiler and generator
// under test, in build with settings (after which its tests are left out,
// but where they turn them on), and returns what cmake gave.
Outcome configure_own_build(const std::string& build, const std::vector<std::string>& settings,
                            const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = {CMAKE_COMMAND, "-S", SOURCE_DIR "/packaging", "-B", build, "-G", GENERATOR,
                                     "-DBUILD_TESTING=OFF", "-DCMAKE_CXX_COMPILER=" CXX_COMPILER,
                                     "-DOMER_HOMEPAGE=" OMER_HOMEPAGE};
    argv.insert(argv.end(), settings.begin(), settings.end());
    return run_tool(argv, env);
}

// The flags that dpkg-buildflags gives a package build, as debhelper
// hands them to cmake: CPPFLAGS within CXXFLAGS.
std::vector<std::string> as_debhelper_gives(const std::string& maint_options) {
    const std::vector<std::string> options = {"DEB_BUILD_MAINT_OPTIONS=" + maint_options};
    auto get = [&](const char* kind) { return run_tool({DPKG_BUILDFLAGS, "--get", kind}, options).out; };
    auto line = [](std::string text) { return text.substr(0, text.find('\n')); };
    return {"CXXFLAGS=" + line(get("CXXFLAGS")) + " " + line(get("CPPFLAGS")), "LDFLAGS=" + line(get("LDFLAGS"))};
}

// The flags that a build may add to harden its program.
const std::vector<std::string> kHardeningFlags = {
    "-fstack-protector-strong", "-fstack-clash-protection", "-fcf-protection", "-mbranch-protection=standard",
    "-D_FORTIFY_SOURCE=2",      "-Wformat",                 "-Werror=format-security", "-fPIE"};

// A package build: with dpkg-buildflags' flags given, no compile line
// holds a word twice; with its hardening off and the package's too, the
// flags are dpkg-buildflags' alone, and hold none of the hardening flags.
TEST(PackagerFlags, AreTakenOnceAndLeftToThePackagerWhenHardeningIsOff) {
    TempDir work;
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours ? "hardening on" : "hardening off");
        const std::string build = work.path() + (ours ? "/on" : "/off");
        Outcome configured = configure_own_build(
            build, {"-DCMAKE_BUILD_TYPE=None", ours ? "-DOMER_HARDENING=ON" : "-DOMER_HARDENING=OFF"},
            as_debhelper_gives(ours ? "hardening=+all" : "hardening=-all"));
        ASSERT_EQ(configured.status, 0) << configured.err;
        const auto lines = compile_lines(build);
        ASSERT_FALSE(lines.empty());
        for (const auto& [file, line] : lines) {
            std::vector<std::string> twice, hardening;
            for (const std::string& word : line) {
                if (std::count(line.begin(), line.end(), word) > 1 && !has(twice, word))
                    twice.push_back(word);
                if (has(kHardeningFlags, word))
                    hardening.push_back(word);
            }
            EXPECT_EQ(twice, std::vector<std::string>{}) << file;
            if (!ours) {
                EXPECT_EQ(hardening, std::vector<std::string>{}) << file;
            }
        }
    }
}

// A packager's flags that decide a feature of the hardening, in the
// flags given or in the build type's, and our flag for that feature,
// which the compile or the link line of the program then holds count
// times: never where the packager's chose, once where nothing did.
struct PackagerFormCase {
    std::string name;
    std::vector<std::string> settings;
    std::vector<std::string> env;
    std::string ours;
    long count;
};

class PackagerFlagForms : public testing::TestWithParam<PackagerFormCase> {};

// The words of the line that links the program, as the build printed it.
std::vector<std::string> link_line(const std::string& build_output) {
    for (const std::string& line : lines_of(build_output)) {
        const std::vector<std::string> words = shell_words(line);
        for (size_t at = 0; at + 1 < words.size(); ++at)
            if (words[at] == "-o" && fs::path(words[at + 1]).filename() == "omer")
                return words;
    }
    return {};
}

TEST_P(PackagerFlagForms, DecideTheFeatureAndOursIsAddedOnlyWhereNothingDid) {
    const PackagerFormCase& row = GetParam();
    TempDir work;
    Outcome configured = configure_own_build(work.path(), row.settings, row.env);
    ASSERT_EQ(configured.status, 0) << configured.err;
    Outcome built = run_tool({CMAKE_COMMAND, "--build", work.path(), "--target", "omer", "--verbose"});
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    std::vector<std::string> line = link_line(built.out);
    if (row.ours.rfind("-Wl,", 0) != 0)
        for (const CompileLine& compile : compile_lines(work.path()))
            if (compile.file == SOURCE_DIR "/src/frame/main.cpp")
                line = compile.words;
    ASSERT_FALSE(line.empty()) << built.out;
    EXPECT_EQ(std::count(line.begin(), line.end(), row.ours), row.count) << testing::PrintToString(line);
}

const PackagerFormCase kPackagerForms[] = {
    {"NoStackProtectorInTheBuildTypesFlags",
     {"-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -fno-stack-protector"}, {},
     "-fstack-protector-strong", 0},
    {"StackProtectorWhereNothingChoseIt", {"-DCMAKE_BUILD_TYPE=Release"}, {}, "-fstack-protector-strong", 1},
    {"NoStackClashProtection", {"-DCMAKE_BUILD_TYPE=None"}, {"CXXFLAGS=-O2 -fno-stack-clash-protection"},
     "-fstack-clash-protection", 0},
    {"NoControlFlowProtection", {"-DCMAKE_BUILD_TYPE=None"}, {"CXXFLAGS=-O2 -fcf-protection=none"}, "-fcf-protection", 0},
    {"FortifyUndefined", {"-DCMAKE_BUILD_TYPE=None"}, {"CXXFLAGS=-O2 -U_FORTIFY_SOURCE"}, "-D_FORTIFY_SOURCE=2", 0},
    {"FortifiedWhereTheFlagsGivenOptimize", {"-DCMAKE_BUILD_TYPE=None"}, {"CXXFLAGS=-g -O2"}, "-D_FORTIFY_SOURCE=2", 1},
    {"NotFortifiedWhereTheLastLevelIsNone", {"-DCMAKE_BUILD_TYPE=None"}, {"CXXFLAGS=-O2 -O0"}, "-D_FORTIFY_SOURCE=2", 0},
    {"FormatCheckedAtLevelTwo", {"-DCMAKE_BUILD_TYPE=None"}, {"CXXFLAGS=-O2 -Wformat=2"}, "-Wformat", 0},
    {"NoReadOnlyRelocations", {"-DCMAKE_BUILD_TYPE=None"}, {"LDFLAGS=-Wl,-z,norelro"}, "-Wl,-z,relro", 0},
    {"LazyBinding", {"-DCMAKE_BUILD_TYPE=None"}, {"LDFLAGS=-Wl,-z,lazy"}, "-Wl,-z,now", 0},
    {"BoundAtStartWhereNothingChoseIt", {"-DCMAKE_BUILD_TYPE=None"}, {}, "-Wl,-z,now", 1},
};

INSTANTIATE_TEST_SUITE_P(Forms, PackagerFlagForms, testing::ValuesIn(kPackagerForms), row_name);

// Every object of this build, the tests' too, is position independent.
TEST(Hardening, EveryObjectIsPositionIndependent) {
    std::vector<std::string> fixed;
    for (const auto& [file, line] : compile_lines(KIT_BUILD_DIR))
        if (!has(line, "-fPIE") && !has(line, "-fPIC"))
            fixed.push_back(file);
    EXPECT_EQ(fixed, std::vector<std::string>{});
}

// A build of the program as a user makes it, with no flags given: not a
// word of warning from the compiler or the linker.
TEST(PlainBuild, IsFreeOfWarnings) {
    TempDir work;
    ASSERT_EQ(configure_own_build(work.path(), {"-DCMAKE_BUILD_TYPE=Release"}).status, 0);
    Outcome built = run_tool({CMAKE_COMMAND, "--build", work.path(), "--target", "omer"});
    EXPECT_EQ(built.status, 0) << built.err;
    for (const std::string& said : {built.out, built.err})
        EXPECT_THAT(said, testing::Not(testing::HasSubstr("warning")));
}

// CMake's setting that hides every folder of the PATH that tools run with.
const std::string kIgnoreTheTools = [] {
    std::string setting = "-DCMAKE_IGNORE_PATH=";
    for (const std::string& folder : path_folders())
        setting += folder + ";";
    setting.pop_back();
    return setting;
}();

// A build of its own with its tests, configured where the tools in the
// usual folders of programs cannot be found (as on a distribution's build
// machine, which has GoogleTest and libfaketime alone), or where only
// those that a row names can, and ctest's outcome of the tests that stand
// in for the groups, and the parts of groups, left out.
struct PlainBuildCase {
    std::string name;
    std::vector<std::string> settings;  // "--preset NAME" to configure by that preset
    std::vector<std::string> tools;     // the only programs found
    std::vector<std::string> outcomes;  // each test's name and ctest's word for it
    int status;
};

class ToolsMissing : public testing::TestWithParam<PlainBuildCase> {};

std::vector<std::string> test_outcomes(const std::string& ctest_output) {
    static const std::regex line(R"(Test +#[0-9]+: (\S+) \.+\**(\w+))");
    std::vector<std::string> outcomes;
    for (std::sregex_iterator at(ctest_output.begin(), ctest_output.end(), line), end; at != end; ++at)
        outcomes.push_back((*at)[1].str() + " " + (*at)[2].str());
    return outcomes;
}

TEST_P(ToolsMissing, StandInForWhatCannotRun) {
    const PlainBuildCase& row = GetParam();
    const bool by_preset = row.settings.front() == "--preset";
    if (by_preset && std::string(GENERATOR) != "Ninja")
        GTEST_SKIP() << "the presets build with Ninja, which this build does not use";
    TempDir work;
    const std::string build = work.path() + "/build", tools = work.path() + "/tools";
    fs::create_directory(tools);
    for (const std::string& tool : row.tools) {
        const std::string found = find_tool(tool);
        ASSERT_NE(found, "") << tool << " is not on " << kBarePath;
        fs::create_symlink(found, tools + "/" + tool);
    }
    std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", SOURCE_DIR "/packaging", CMAKE_COMMAND};
    if (!by_preset)
        argv.insert(argv.end(), {"-S", ".", "-G", GENERATOR, "-DCMAKE_BUILD_TYPE=None"});
    argv.insert(argv.end(), row.settings.begin(), row.settings.end());
    argv.insert(argv.end(), {"-B", build, "-DBUILD_TESTING=ON", "-DCMAKE_CXX_COMPILER=" CXX_COMPILER,
                             "-DCMAKE_MAKE_PROGRAM=" MAKE_PROGRAM, kIgnoreTheTools, "-DCMAKE_PROGRAM_PATH=" + tools});
    Outcome configured = run_tool(argv);
    ASSERT_EQ(configured.status, 0) << configured.out << configured.err;
    Outcome tested = run_tool({CTEST_COMMAND, "--test-dir", build, "-R", "tools_missing"});
    // In name order: ctest runs a folder's tests after its parent's.
    std::vector<std::string> outcomes = test_outcomes(tested.out), expected = row.outcomes;
    std::sort(outcomes.begin(), outcomes.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(outcomes, expected) << tested.out;
    EXPECT_EQ(tested.status, row.status) << tested.out << tested.err;
}

// Without GoogleTest a build with tests is no build: the configure stops
// and names the package, unless the tests are turned off.
TEST(GoogleTest, MissingStopsTheConfigureUnlessTestsAreOff) {
    TempDir work;
    const std::string without = "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON";
    Outcome stopped = configure_own_build(work.path() + "/on", {"-DBUILD_TESTING=ON", without});
    EXPECT_EQ(stopped.status, 1);
    EXPECT_NE(cmake_message(stopped.err)
                  .find("The tests need GoogleTest: apt-get install libgtest-dev, or configure with "
                        "-DBUILD_TESTING=OFF to build without them"),
              std::string::npos)
        << stopped.err;
    EXPECT_EQ(configure_own_build(work.path() + "/off", {"-DBUILD_TESTING=OFF", without}).status, 0);
}

// What the standing-in test of a group with none of its tools says.
TEST(ToolsMissing, NameTheDebianPackagesToInstall) {
    TempDir work;
    const std::string build = work.path() + "/build";
    Outcome configured = run_tool({CMAKE_COMMAND, "-S", SOURCE_DIR "/packaging", "-B", build, "-G", GENERATOR,
                                   "-DCMAKE_MAKE_PROGRAM=" MAKE_PROGRAM, "-DCMAKE_CXX_COMPILER=" CXX_COMPILER,
                                   kIgnoreTheTools});
    ASSERT_EQ(configured.status, 0) << configured.out << configured.err;
    Outcome told = run_tool({CTEST_COMMAND, "--test-dir", build, "-V", "-R", "^package.tools_missing$"});
    EXPECT_NE(told.out.find("the package tests need groff-base, dpkg, dpkg-dev, file: "
                            "apt-get install groff-base dpkg dpkg-dev file, then configure this build again\n"),
              std::string::npos)
        << told.out;
}

const std::vector<std::string> kPackageTools = {"groff",           "dpkg-deb",        "dpkg-shlibdeps",
                                                "dpkg-buildflags", "dpkg-gencontrol", "file"};

const PlainBuildCase kPlainBuildCases[] = {
    {"PlainBuildSkipsThem",
     {"-DOMER_REQUIRE_TESTS="},
     {},
     {"reproducible.tools_missing Skipped", "program.dpkg_buildflags.tools_missing Skipped",
      "kit-scripts.gpg.tools_missing Skipped", "kit-scripts.shellcheck.tools_missing Skipped",
      "package.tools_missing Skipped", "windows.tools_missing Skipped",
      "dos.tools_missing Skipped"},
     0},
    {"RequiredGroupsFailTheRestSkip",
     {"-DOMER_REQUIRE_TESTS=package;dos"},
     {},
     {"reproducible.tools_missing Skipped", "program.dpkg_buildflags.tools_missing Skipped",
      "kit-scripts.gpg.tools_missing Skipped", "kit-scripts.shellcheck.tools_missing Skipped",
      "package.tools_missing Failed", "windows.tools_missing Skipped",
      "dos.tools_missing Failed"},
     8},
    {"PresetFailsThem",
     {"--preset", "default"},
     {},
     {"reproducible.tools_missing Failed", "program.dpkg_buildflags.tools_missing Failed",
      "kit-scripts.gpg.tools_missing Failed", "kit-scripts.shellcheck.tools_missing Failed",
      "package.tools_missing Failed", "windows.tools_missing Failed",
      "dos.tools_missing Failed"},
     8},
    {"RequiredGroupLeavesOutItsPartsUnlessNamed",
     {"-DOMER_REQUIRE_TESTS=package;kit-scripts.gpg"},
     kPackageTools,
     {"reproducible.tools_missing Skipped", "kit-scripts.gpg.tools_missing Failed", "kit-scripts.shellcheck.tools_missing Skipped",
      "package.lintian.tools_missing Skipped", "windows.tools_missing Skipped", "dos.tools_missing Skipped"},
     8},
    {"AllFailsEveryGroupAndPart",
     {"-DOMER_REQUIRE_TESTS=all"},
     kPackageTools,
     {"reproducible.tools_missing Failed", "kit-scripts.gpg.tools_missing Failed", "kit-scripts.shellcheck.tools_missing Failed",
      "package.lintian.tools_missing Failed", "windows.tools_missing Failed", "dos.tools_missing Failed"},
     8},
    {"WithoutLintianOnlyItsTestIsLeftOut",
     {"-DOMER_REQUIRE_TESTS="},
     kPackageTools,
     {"reproducible.tools_missing Skipped", "kit-scripts.gpg.tools_missing Skipped", "kit-scripts.shellcheck.tools_missing Skipped",
      "package.lintian.tools_missing Skipped", "windows.tools_missing Skipped", "dos.tools_missing Skipped"},
     0},
};

INSTANTIATE_TEST_SUITE_P(Builds, ToolsMissing, testing::ValuesIn(kPlainBuildCases), row_name);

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
    Outcome page = run_tool({GROFF, "-man", "-ww", "-Tutf8", "-P-cbou", build + "/program/omer.1"});
    EXPECT_THAT(page.out, testing::HasSubstr("The home page of omer is " + homepage + "."));
    EXPECT_EQ(page.err, "");
}

// The build's home page, or where it has none, no word of one.
TEST_F(DebianPackage, NamesTheHomePageOfTheBuildOrNone) {
    const std::string homepage = OMER_HOMEPAGE;
    const std::string control = run_tool({DPKG_DEB, "-f", deb_}).out;
    if (homepage.empty())
        EXPECT_THAT(control, testing::Not(testing::HasSubstr("Homepage:")));
    else
        EXPECT_EQ(field(deb_, "Homepage"), homepage + "\n");
    EXPECT_EQ(read_file(BUILD_DIR "/omer.1").find("home page") != std::string::npos, !homepage.empty());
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
