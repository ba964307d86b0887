// omer.exe under Wine, against the native program and the expected bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cases.h"
#include "support/rows.h"
#include "support/pe_version.h"
#include "support/run.h"
#include "support/wine.h"

namespace {

Command omer_exe(std::vector<std::string> env, std::vector<std::string> args = {}, const char* exe = OMER_EXE) {
    return wine_command(WINE64, WINE_PREFIX, exe, std::move(env), std::move(args));
}

class Windows : public testing::TestWithParam<OutputCase> {};

TEST_P(Windows, PrintsTheNativeProgramsBytes) {
    const Stamp& stamp = GetParam().stamp;
    Outcome ran = run_program(omer_exe(libfaketime_at(stamp)));
    EXPECT_EQ(ran, (Outcome{GetParam().expected, "", 0}));
    EXPECT_EQ(ran.out, run_program(frozen_run(OMER_BINARY, stamp)).out);
}

INSTANTIATE_TEST_SUITE_P(Dates, Windows, testing::ValuesIn(kDateCases), row_name);
INSTANTIATE_TEST_SUITE_P(Times, Windows, testing::ValuesIn(kTimeCases), row_name);
INSTANTIATE_TEST_SUITE_P(LocalDate, Windows, testing::ValuesIn(kLocalDateCases), row_name);

TEST(WindowsRun, IgnoresArguments) {
    Outcome ran = run_program(omer_exe(libfaketime_at(kTenthOfApril), {"/?", "-v", "extra words"}));
    EXPECT_EQ(ran, (Outcome{kTenthOfAprilOutput, "", 0}));
}

// A read of the silent pipe would wait until the time limit.
TEST(WindowsRun, NeverReadsStandardInput) {
    Command what = omer_exe(libfaketime_at(kTenthOfApril));
    what.stdin_from = Input::SilentPipe;
    what.time_limit_seconds = 20;
    Outcome ran = run_program(what);
    EXPECT_FALSE(ran.timed_out) << "omer.exe waited for standard input";
    EXPECT_EQ(ran, (Outcome{kTenthOfAprilOutput, "", 0}));
}

class WindowsWriteError : public testing::TestWithParam<WriteFailureCase> {};

// The reasons are Wine's system messages, cut to one line without the full stop.
TEST_P(WindowsWriteError, IsReportedWithStatusOne) {
    Command what = omer_exe({});
    what.stdout_to = GetParam().stdout_to;
    EXPECT_EQ(run_program(what), (Outcome{"", GetParam().message, 1}));
}

const WriteFailureCase kWindowsWriteErrorCases[] = {
    {Output::DevFull, "omer: write error: Disk full\r\n"},
    {Output::Closed, "omer: write error: Invalid handle\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Outputs, WindowsWriteError, testing::ValuesIn(kWindowsWriteErrorCases),
                         testing::PrintToStringParamName());

struct WindowsFaultCase {
    const char* name;
    std::vector<std::string> settings;  // for the hooks of faults.cpp, and a frozen clock
    Output stdout_to;
    const char* out;  // what was written before the failure
    const char* message;
};

std::vector<std::string> with_clock_frozen(std::vector<std::string> settings) {
    const std::vector<std::string> clock = libfaketime_at(kTenthOfApril);
    settings.insert(settings.end(), clock.begin(), clock.end());
    return settings;
}

std::ostream& operator<<(std::ostream& os, const WindowsFaultCase& c) { return os << c.name; }

class WindowsFault : public testing::TestWithParam<WindowsFaultCase> {};

// Failures that Wine itself never gives, by omer.exe with its imports hooked.
TEST_P(WindowsFault, IsReportedWithStatusOne) {
    Command what = omer_exe(GetParam().settings, {}, OMER_FAULTS_EXE);
    what.stdout_to = GetParam().stdout_to;
    what.time_limit_seconds = 20;  // a write retried for ever would run past it
    Outcome ran = run_program(what);
    EXPECT_FALSE(ran.timed_out);
    EXPECT_EQ(ran, (Outcome{GetParam().out, GetParam().message, 1}));
}

const WindowsFaultCase kWindowsFaultCases[] = {
    {"WriteTakesNothing", {"OMER_TEST_WRITES=zero"}, Output::Captured, "",
     "omer: write error: Write fault\r\n"},
    // The first line is written whole before the claim is seen.
    {"WriteClaimsMoreThanAsked", with_clock_frozen({"OMER_TEST_WRITES=too_much"}),
     Output::Captured, OMER_TENTH_OF_APRIL, "omer: write error: Write fault\r\n"},
    // ERROR_DISK_FULL
    {"NoMessageForTheCode", {"OMER_TEST_MESSAGES=none"}, Output::DevFull, "",
     "omer: write error: error 112\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Hooks, WindowsFault, testing::ValuesIn(kWindowsFaultCases), row_name);

// A German Wine: its locale is made for the test, from the C library's
// sources, into a folder of the test's own.
class WindowsInGerman : public testing::Test {
  protected:
    void SetUp() override {
        Outcome defined = run_tool({LOCALEDEF, "-i", "de_DE", "-f", "UTF-8", locales_.path() + "/de_DE.UTF-8"});
        ASSERT_LE(defined.status, 1) << defined.out << defined.err;  // 1: made, with warnings
    }

    // omer.exe on a full disk, with standard error on a terminal or a pipe.
    Outcome on_a_full_disk(bool stderr_on_terminal) {
        Command what = omer_exe({"LANG=de_DE.UTF-8", "LOCPATH=" + locales_.path()});
        what.stdout_to = Output::DevFull;
        what.stderr_on_terminal = stderr_on_terminal;
        return run_program(what);
    }

    TempDir locales_;
};

// Where standard error is a console, the reason is written in the
// console's own code page: the a-umlaut of "Datentr\xE4ger voll" reaches
// the terminal as itself, not as the o-tilde that its byte in the ANSI
// code page stands for in the OEM one.
TEST_F(WindowsInGerman, WriteErrorOnAConsoleIsInTheConsolesCodePage) {
    Outcome ran = on_a_full_disk(true);
    EXPECT_THAT(ran.err, testing::HasSubstr("omer: write error: Datentr\xC3\xA4ger voll"));
    EXPECT_EQ(ran.status, 1);
}

// Elsewhere it is in the ANSI code page, Windows-1252, as a file or a
// pipe takes it.
TEST_F(WindowsInGerman, WriteErrorOnAPipeIsInTheAnsiCodePage) {
    EXPECT_EQ(on_a_full_disk(false), (Outcome{"", "omer: write error: Datentr\xE4ger voll\r\n", 1}));
}

TEST(WindowsImage, ImportsOnlyWindowsOwnDlls) {
    Outcome ran = run_tool({MINGW_OBJDUMP, "-p", OMER_EXE});
    ASSERT_EQ(ran.status, 0) << ran.err;

    const std::set<std::string> system_dlls = {"kernel32.dll", "msvcrt.dll", "ucrtbase.dll"};
    std::istringstream lines(ran.out);
    std::set<std::string> imported;
    for (std::string line; std::getline(lines, line);) {
        const std::string tag = "DLL Name: ";
        const size_t at = line.find(tag);
        if (at == std::string::npos)
            continue;
        std::string dll = line.substr(at + tag.size());
        for (char& c : dll)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        imported.insert(dll);
    }
    EXPECT_TRUE(imported.count("kernel32.dll"));
    for (const std::string& dll : imported)
        EXPECT_TRUE(system_dlls.count(dll) || dll.rfind("api-ms-win-", 0) == 0) << dll;
}

// Explorer's Properties show the project's one version, its description
// and the licence's copyright line: the strings of the table that the
// Translation names, US English in UTF-16.
TEST(WindowsImage, CarriesTheVersionOfTheProject) {
    const PeVersion version = read_pe_version(OMER_EXE);
    ASSERT_TRUE(version.read) << OMER_EXE;
    const std::string numbers = std::string(VERSION) + ".0";
    EXPECT_EQ(version.file_version, numbers);
    EXPECT_EQ(version.product_version, numbers);
    EXPECT_EQ(version.translation, "040904b0");
    std::string copyright = read_file(SOURCE_DIR "/LICENSE");
    copyright = copyright.substr(copyright.find("Copyright "));
    copyright = copyright.substr(0, copyright.find('\n'));
    const std::map<std::string, std::string> expected = {
        {"FileDescription", PROJECT_DESCRIPTION}, {"FileVersion", VERSION},   {"LegalCopyright", copyright},
        {"OriginalFilename", "omer.exe"},         {"ProductName", "omer"},   {"ProductVersion", VERSION}};
    EXPECT_EQ(version.strings, expected);
}

// The reader of the version resource, against resources made here.
// ascii in UTF-16, with its NUL.
std::string utf16(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes + std::string(2, '\0');
}

std::string le16(size_t n) { return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8 & 0xFF)}; }

// A block of a version resource, laid out as Windows reads it: its
// length, its value's (in characters for text), its type (1 for text),
// its key in UTF-16, then its value and its children, each on a 32-bit
// boundary.
std::string version_block(const std::string& key, const std::string& value, bool text, size_t value_length,
                          const std::vector<std::string>& children = {}) {
    std::string block = le16(0) + le16(value_length) + le16(text ? 1 : 0) + utf16(key);
    std::vector<std::string> parts = {value};
    parts.insert(parts.end(), children.begin(), children.end());
    for (const std::string& part : parts) {
        block.resize((block.size() + 3) / 4 * 4, '\0');
        block += part;
    }
    return block.replace(0, 2, le16(block.size()));
}

struct TranslationCase {
    const char* name;
    std::vector<std::pair<uint16_t, uint16_t>> translation;  // language and code page pairs
    std::vector<std::string> tables;                          // each with a ProductName of its own name
    const char* looked_up;
    std::map<std::string, std::string> strings;
};

std::ostream& operator<<(std::ostream& os, const TranslationCase& c) { return os << c.name; }

class VersionReader : public testing::TestWithParam<TranslationCase> {};

// The strings are those of the table that the first pair of the
// Translation names, in any case, wherever it stands.
TEST_P(VersionReader, TakesTheStringTableThatTheTranslationNames) {
    std::vector<std::string> tables;
    for (const std::string& name : GetParam().tables)
        tables.push_back(
            version_block(name, "", true, 0, {version_block("ProductName", utf16(name), true, name.size() + 1)}));
    std::string pairs;
    for (const auto& [language, code_page] : GetParam().translation)
        pairs += le16(language) + le16(code_page);
    const std::string fixed = std::string("\xBD\x04\xEF\xFE", 4) + std::string(48, '\0');
    const std::string resource = version_block(
        "VS_VERSION_INFO", fixed, false, fixed.size(),
        {version_block("StringFileInfo", "", true, 0, tables),
         version_block("VarFileInfo", "", true, 0, {version_block("Translation", pairs, false, pairs.size())})});
    TempDir dir;
    write_file(dir.path() + "/version.res", resource);
    const PeVersion version = read_pe_version(dir.path() + "/version.res");
    EXPECT_TRUE(version.read);
    EXPECT_EQ(version.translation, GetParam().looked_up);
    EXPECT_EQ(version.strings, GetParam().strings);
}

const TranslationCase kVersionReaderCases[] = {
    {"NotTheFirst", {{0x409, 1200}}, {"040704b0", "040904B0"}, "040904b0",
     {{"ProductName", "040904B0"}}},
    {"OfTheFirstPair", {{0x407, 1200}, {0x409, 1200}}, {"040904b0", "040704b0"},
     "040704b0", {{"ProductName", "040704b0"}}},
    {"NoneOfThatName", {{0x409, 1252}}, {"040904b0"}, "040904e4", {}},
};

INSTANTIATE_TEST_SUITE_P(Tables, VersionReader, testing::ValuesIn(kVersionReaderCases), row_name);

}  // namespace
