// The program's build as its packagers and users meet it: the manual
// page, the README, the flags a package build gives, a build without
// the tools of some groups, a configure that says nothing it need not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/cmake_script.h"
#include "support/own_build.h"
#include "support/rows.h"
#include "support/run.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

TEST(ManualPage, RendersWithoutWarnings) {
    Outcome ran = run_tool({GROFF, "-man", "-ww", "-z", BUILD_DIR "/omer.1"});
    EXPECT_EQ(ran, (Outcome{"", "", 0}));
}

// The README serves every version alike: it names none.
TEST(Readme, NamesNoVersion) {
    const std::string readme = read_file(SOURCE_DIR "/README.md");
    std::smatch version;
    EXPECT_FALSE(std::regex_search(readme, version, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+"))) << version.str();
}

bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Configures a build of the program of its own, by the compiler and
// generator under test, in build with settings (after which its tests
// are left out, but where they turn them on), and returns what cmake gave.
Outcome configure_own_build(const std::string& build, const std::vector<std::string>& settings,
                            const std::vector<std::string>& env = {}) {
    return configure_own_project(SOURCE_DIR, build, settings, env);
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
    for (const auto& [file, line] : compile_lines(COMPILE_COMMANDS_DIR))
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

// A verbose build by the Makefile generator, as debhelper makes one, in
// parallel: each compile shows as its command alone, with no rule
// message that a parallel make would print apart from it.
TEST(VerboseMakefileBuild, ShowsEachCommandWithoutARuleMessage) {
    if (std::string(MAKE_COMMAND).empty() || std::string(MAKE_COMMAND).ends_with("-NOTFOUND"))
        GTEST_SKIP() << "make is not installed";
    TempDir work;
    Outcome configured = run_tool({CMAKE_COMMAND, "-S", SOURCE_DIR, "-B", work.path(), "-G", "Unix Makefiles",
                                   "-DCMAKE_MAKE_PROGRAM=" MAKE_COMMAND, "-DCMAKE_CXX_COMPILER=" CXX_COMPILER,
                                   "-DBUILD_TESTING=OFF", "-DCMAKE_BUILD_TYPE=None", "-DCMAKE_VERBOSE_MAKEFILE=ON"});
    ASSERT_EQ(configured.status, 0) << configured.err;
    Outcome built = run_tool({MAKE_COMMAND, "-C", work.path(), "-j4", "omer"});
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_THAT(built.out, testing::HasSubstr("/src/frame/main.cpp"));
    for (const char* message : {"Building CXX object", "Linking CXX"})
        EXPECT_THAT(built.out, testing::Not(testing::HasSubstr(message)));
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
    std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", SOURCE_DIR, CMAKE_COMMAND};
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

// OMER_REQUIRE_TESTS takes all and the names of the program's groups and
// parts alone: a misspelt one, or a group of the kit's, stops the
// configure and is named.
struct UnknownNameCase {
    std::string name;
    std::string required;
    std::string named;
};

class RequiredTests : public testing::TestWithParam<UnknownNameCase> {};

TEST_P(RequiredTests, RefuseANameOfNoGroupOrPart) {
    TempDir work;
    Outcome stopped = configure_own_build(work.path(), {"-DBUILD_TESTING=ON", "-DOMER_REQUIRE_TESTS=" + GetParam().required});
    EXPECT_EQ(stopped.status, 1);
    EXPECT_THAT(cmake_message(stopped.err),
                testing::HasSubstr("OMER_REQUIRE_TESTS names " + GetParam().named +
                                   ", which this build's tests have no group or part of: it takes all, or of unit, "
                                   "program, program.dpkg_buildflags, build, build.groff, build.dpkg_buildflags, "
                                   "install, scripts, windows, dos"))
        << stopped.err;
}

const UnknownNameCase kUnknownNameCases[] = {
    {"Misspelt", "unit;program;pakage", "pakage"},
    {"TheKitsGroup", "unit;package", "package"},
    {"TwoAtOnce", "all;unit.x;Unit", "unit.x, Unit"},
};

INSTANTIATE_TEST_SUITE_P(Names, RequiredTests, testing::ValuesIn(kUnknownNameCases), row_name);

// What the standing-in test of a part of a group without its tools says.
TEST(ToolsMissing, NameTheDebianPackagesToInstall) {
    TempDir work;
    const std::string build = work.path() + "/build";
    Outcome configured = run_tool({CMAKE_COMMAND, "-S", SOURCE_DIR, "-B", build, "-G", GENERATOR,
                                   "-DCMAKE_MAKE_PROGRAM=" MAKE_PROGRAM, "-DCMAKE_CXX_COMPILER=" CXX_COMPILER,
                                   kIgnoreTheTools});
    ASSERT_EQ(configured.status, 0) << configured.out << configured.err;
    Outcome told = run_tool({CTEST_COMMAND, "--test-dir", build, "-V", "-R", "^build.groff.tools_missing$"});
    EXPECT_NE(told.out.find("the build.groff tests need groff-base: "
                            "apt-get install groff-base, then configure this build again\n"),
              std::string::npos)
        << told.out;
}

// The tools of the build group's parts: the manual page's and the flags'.
const std::vector<std::string> kBuildTools = {"groff", "dpkg-buildflags"};

const PlainBuildCase kPlainBuildCases[] = {
    {"PlainBuildSkipsThem",
     {"-DOMER_REQUIRE_TESTS="},
     {},
     {"program.dpkg_buildflags.tools_missing Skipped", "build.groff.tools_missing Skipped",
      "build.dpkg_buildflags.tools_missing Skipped", "windows.tools_missing Skipped", "dos.tools_missing Skipped"},
     0},
    {"RequiredGroupsFailTheRestSkip",
     {"-DOMER_REQUIRE_TESTS=windows;dos"},
     {},
     {"program.dpkg_buildflags.tools_missing Skipped", "build.groff.tools_missing Skipped",
      "build.dpkg_buildflags.tools_missing Skipped", "windows.tools_missing Failed", "dos.tools_missing Failed"},
     8},
    {"PresetFailsThem",
     {"--preset", "default"},
     {},
     {"program.dpkg_buildflags.tools_missing Failed", "build.groff.tools_missing Failed",
      "build.dpkg_buildflags.tools_missing Failed", "windows.tools_missing Failed", "dos.tools_missing Failed"},
     8},
    {"RequiredGroupLeavesOutItsPartsUnlessNamed",
     {"-DOMER_REQUIRE_TESTS=build;program.dpkg_buildflags"},
     {},
     {"program.dpkg_buildflags.tools_missing Failed", "build.groff.tools_missing Skipped",
      "build.dpkg_buildflags.tools_missing Skipped", "windows.tools_missing Skipped", "dos.tools_missing Skipped"},
     8},
    {"AllFailsEveryGroupAndPart",
     {"-DOMER_REQUIRE_TESTS=all"},
     kBuildTools,
     {"windows.tools_missing Failed", "dos.tools_missing Failed"},
     8},
    {"WithTheirToolsOnlyTheOthersAreLeftOut",
     {"-DOMER_REQUIRE_TESTS="},
     kBuildTools,
     {"windows.tools_missing Skipped", "dos.tools_missing Skipped"},
     0},
};

// Without GoogleTest, each group is a test that stands in for it, as for
// any tool missing: the program is still built.
const std::string kWithoutGoogleTest = "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON";
const PlainBuildCase kWithoutGoogleTestCases[] = {
    {"WithoutGoogleTestEveryGroupIsSkipped",
     {"-DOMER_REQUIRE_TESTS=", kWithoutGoogleTest},
     kBuildTools,
     {"unit.tools_missing Skipped", "program.tools_missing Skipped", "build.tools_missing Skipped",
      "install.tools_missing Skipped", "scripts.tools_missing Skipped", "windows.tools_missing Skipped",
      "dos.tools_missing Skipped"},
     0},
    {"WithoutGoogleTestRequiredGroupsFail",
     {"-DOMER_REQUIRE_TESTS=unit;program", kWithoutGoogleTest},
     kBuildTools,
     {"unit.tools_missing Failed", "program.tools_missing Failed", "build.tools_missing Skipped",
      "install.tools_missing Skipped", "scripts.tools_missing Skipped", "windows.tools_missing Skipped",
      "dos.tools_missing Skipped"},
     8},
};

INSTANTIATE_TEST_SUITE_P(NoGoogleTest, ToolsMissing, testing::ValuesIn(kWithoutGoogleTestCases), row_name);
INSTANTIATE_TEST_SUITE_P(Builds, ToolsMissing, testing::ValuesIn(kPlainBuildCases), row_name);

// A configure as the presets and a packager give it, with the tests or
// without them: not a word on stderr, such as CMake's of a setting given
// that the build never read.
struct QuietCase {
    std::string name;
    std::vector<std::string> settings;
};

class QuietConfigure : public testing::TestWithParam<QuietCase> {};

TEST_P(QuietConfigure, SaysNothingOnStderr) {
    TempDir work;
    Outcome configured = configure_own_build(work.path(), GetParam().settings);
    EXPECT_EQ(configured.err, "");
    EXPECT_EQ(configured.status, 0);
}

const QuietCase kQuietCases[] = {
    {"WithoutTests", {"-DCMAKE_BUILD_TYPE=Release", "-DOMER_REQUIRE_TESTS=all"}},
    {"WithTests", {"-DCMAKE_BUILD_TYPE=Release", "-DOMER_REQUIRE_TESTS=all", "-DBUILD_TESTING=ON"}},
    {"WithoutHardening", {"-DCMAKE_BUILD_TYPE=None", "-DOMER_HARDENING=OFF"}},
};

INSTANTIATE_TEST_SUITE_P(Builds, QuietConfigure, testing::ValuesIn(kQuietCases), row_name);

// The program installs its own files: a distribution's packaging brings
// the copyright and the changelog in its own forms, and the project's
// .deb takes those of the kit.
TEST(ProgramInstall, HoldsNoDocumentInDebiansForms) {
    TempDir work;
    const std::string build = work.path() + "/build", staged = work.path() + "/staged";
    ASSERT_EQ(configure_own_build(build, {"-DCMAKE_BUILD_TYPE=None", "-DCMAKE_INSTALL_PREFIX=/usr"}).status, 0);
    ASSERT_EQ(run_tool({CMAKE_COMMAND, "--build", build}).status, 0);
    Outcome installed = run_tool({CMAKE_COMMAND, "--install", build}, {"DESTDIR=" + staged});
    ASSERT_EQ(installed.status, 0) << installed.err;
    std::vector<std::string> files, debian;
    for (const std::string& path : sorted_paths(staged)) {
        if (fs::is_directory(staged + "/" + path))
            continue;
        files.push_back(path);
        const std::string name = fs::path(path).filename().string();
        if (name == "copyright" || name.rfind("changelog", 0) == 0)
            debian.push_back(path);
    }
    EXPECT_THAT(files, testing::IsSupersetOf({"usr/bin/omer", "usr/share/man/man1/omer.1"}));
    EXPECT_EQ(debian, std::vector<std::string>{});
}

}  // namespace
