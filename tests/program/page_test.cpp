// The texts about omer against the program: its manual page, as the
// build made it, and what doc/prose.cmake takes from the program's lists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "exhortations/exhortations.h"
#include "frame/run.h"
#include "support/cmake_script.h"
#include "support/lists.h"
#include "support/rows.h"
#include "support/run.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

// The page as made from doc/omer.1.in, a line each.
std::vector<std::string> page_lines() { return lines_of(read_file(BUILD_DIR "/omer.1")); }

// A line of the page's source as groff prints it: "\-" is a plain
// hyphen, "\&" nothing and "\e" a backslash.
std::string as_printed(const std::string& line) {
    std::string text;
    for (size_t at = 0; at < line.size(); ++at)
        if (line[at] == '\\' && at + 1 < line.size() && (line[at + 1] == '-' || line[at + 1] == '&' || line[at + 1] == 'e'))
            text += line[++at] == '-' ? "-" : line[at] == 'e' ? "\\" : "";
        else
            text += line[at];
    return text;
}

// The page lists the texts that the program picks from, each as it
// prints it, in its one block of lines kept as they stand (.nf to .fi).
TEST(ManualPage, ListsEachExhortationAsTheProgramHasIt) {
    std::vector<std::vector<std::string>> blocks;
    bool in_block = false;
    for (const std::string& line : page_lines()) {
        if (line == ".nf") {
            in_block = true;
            blocks.emplace_back();
        } else if (line == ".fi") {
            in_block = false;
        } else if (in_block && !line.empty() && line[0] != '.') {
            blocks.back().push_back(as_printed(line));
        }
    }
    std::vector<std::string> texts;
    for (int32_t slot = 1; slot <= kExhortationCount; ++slot)
        texts.push_back(exhortation(slot));
    EXPECT_EQ(blocks, std::vector<std::vector<std::string>>{texts});
}

// Each place of the page that counts the texts, by the words around the
// count; the right count must stand there, and nothing else.
TEST(ManualPage, CountsTheExhortationsAsTheProgramHasThem) {
    const std::string page = read_file(BUILD_DIR "/omer.1");
    const std::regex counted("one of ([a-z]+) short exhortations|The ([a-z]+) are:");
    std::vector<std::string> counts;
    for (std::sregex_iterator at(page.begin(), page.end(), counted), end; at != end; ++at)
        counts.push_back((*at)[1].matched ? (*at)[1] : (*at)[2]);
    EXPECT_EQ(counts, std::vector<std::string>(2, count_in_words(kExhortationCount)));
}

// What the program can write on standard error, one case for each way
// that it fails: the line's start, up to the reason that the system gives.
struct Failing {
    static inline int fails_at;  // 1 the date, 2 the time, 3 the write, 4 the close
    static inline std::string err;
    static bool date(CalendarDate& d) { return d = CalendarDate{2026, 4, 10}, fails_at != 1; }
    static bool time(ClockTime& t) { return t = ClockTime{10, 0, 0, 0}, fails_at != 2; }
    static bool out(const char*, size_t) { return fails_at != 3; }
    static bool err_sink(const char* bytes, size_t count) { return err.append(bytes, count), true; }
    static bool close() { return fails_at != 4; }
    static const char* reason() { return "REASON"; }
    static uint32_t code() { return 0; }
};

struct ErrorLines {
    std::vector<std::string> starts;
    std::vector<int> statuses;
    bool operator==(const ErrorLines&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ErrorLines& lines) {
    for (const std::string& start : lines.starts)
        os << '"' << start << "\" ";
    for (int status : lines.statuses)
        os << status << ' ';
    return os;
}

ErrorLines written_by_the_program() {
    ErrorLines lines;
    for (Failing::fails_at = 1; Failing::fails_at <= 4; ++Failing::fails_at) {
        Failing::err.clear();
        lines.statuses.push_back(run(System{Failing::date, Failing::time, Failing::out, Failing::err_sink, Failing::close,
                                            Failing::reason, Failing::code, "\n"}));
        const std::string start = Failing::err.substr(0, Failing::err.rfind("REASON\n"));
        if (std::find(lines.starts.begin(), lines.starts.end(), start) == lines.starts.end())
            lines.starts.push_back(start);
    }
    Failing::fails_at = 0;
    lines.statuses.push_back(run(System{Failing::date, Failing::time, Failing::out, Failing::err_sink, Failing::close,
                                        Failing::reason, Failing::code, "\n"}));
    std::sort(lines.statuses.begin(), lines.statuses.end());
    lines.statuses.erase(std::unique(lines.statuses.begin(), lines.statuses.end()), lines.statuses.end());
    return lines;
}

// The page's EXIT STATUS: each status that the program can end with, and
// each line that it can write on a failure, its start as it writes it.
TEST(ManualPage, GivesEachErrorLineAndStatusAsTheProgramHasThem) {
    ErrorLines listed;
    const std::vector<std::string> lines = page_lines();
    const std::regex error_line(R"re(\.BI "([^"]*)" reason)re"), status(R"(\.B ([0-9]+))");
    std::smatch match;
    for (size_t at = 0; at < lines.size(); ++at) {
        if (std::regex_match(lines[at], match, error_line))
            listed.starts.push_back(as_printed(match[1]));
        else if (at > 0 && lines[at - 1] == ".TP" && std::regex_match(lines[at], match, status))
            listed.statuses.push_back(std::stoi(match[1]));
    }
    EXPECT_EQ(listed, written_by_the_program());
}


// What the notes take from the program's lists, by doc/prose.cmake, in
// a copy of the lists where a row has changed a line of DOS's reasons:
// each that it names, and a write cut short apart (without the latter,
// or with a line not in the list's form, the configure stops); and a
// text filled to a width of 9.
struct ProseCase {
    std::string name;
    std::string before, after;  // the start of a line of the list, and the lines it becomes ("$0": itself)
    std::string stops_with;     // the configure's error, or "" where it reads the list
};

const std::string kFilled = "a bb ccc;\ndddd\neeeee\n";

const ProseCase kProseCases[] = {
    {"AsTheProgramHasThem", "", "", ""},
    {"AnotherReasonJoinsTheList", "kShortWrite ", "kFileNotFound 0x02 File not found\n$0", ""},
    {"NoWordsForAShortWriteStopIt", "kShortWrite ", "",
     "dos-reasons.txt names no reason for a failure, or none for a write cut short"},
    {"ARowWithoutItsCodeStopsIt", "kAccessDenied ", "kAccessDenied Access denied",
     "not a value of kAccessDenied as its header states: Access denied"},
    {"AQuoteStopsIt", "kAccessDenied ", "kAccessDenied 0x05 Access \"denied\"",
     "not plain text as its header states: kAccessDenied 0x05 Access \"denied\""},
};

// DOS's reasons as the notes give them, of the list at file: each code's
// words but a short write's, "A, B or C", then those of a short write.
std::string notes_reasons(const std::string& file) {
    std::vector<std::string> named;
    std::string short_write;
    for (const ListRow& row : list_rows(file)) {
        const std::string said = row.value.substr(row.value.find(' ') + 1);
        if (row.name == "kShortWrite")
            short_write = said;
        else
            named.push_back(said);
    }
    std::string joined;
    for (size_t at = 0; at < named.size(); ++at)
        joined += (at == 0 ? "" : at + 1 == named.size() ? " or " : ", ") + named[at];
    return joined + "\n" + short_write + "\n";
}

// The list's text with the line that starts with before replaced.
std::string edited(const std::string& list, const ProseCase& row) {
    std::string text;
    for (const std::string& line : lines_of(list)) {
        std::string becomes = line.rfind(row.before, 0) == 0 ? row.after : line;
        for (size_t at; (at = becomes.find("$0")) != std::string::npos;)
            becomes.replace(at, 2, line);
        text += becomes.empty() ? "" : becomes + "\n";
    }
    return text;
}

class ProseFacts : public testing::TestWithParam<ProseCase> {};

TEST_P(ProseFacts, FollowTheProgramsLists) {
    const ProseCase& row = GetParam();
    TempDir tree;
    for (const char* file : {"doc/prose.cmake", "cmake/lists.cmake", "src/exhortations/texts.txt",
                             "src/platform/dos-reasons.txt", "src/frame/messages.txt"}) {
        fs::create_directories((fs::path(tree.path()) / file).parent_path());
        fs::copy_file(std::string(SOURCE_DIR "/") + file, tree.path() + "/" + file);
    }
    const std::string list = tree.path() + "/src/platform/dos-reasons.txt";
    if (!row.before.empty()) {
        const std::string text = edited(read_file(list), row);
        ASSERT_NE(text, read_file(list)) << "the list has no line that starts " << row.before;
        write_file(list, text);
    }
    Outcome read = run_tool({CMAKE_COMMAND, "-DTREE=" + tree.path(), "-P", SOURCE_DIR "/tests/program/prose-facts.cmake"});
    expect_script_outcome(read, row.stops_with.empty() ? Outcome{notes_reasons(list) + kFilled, "", 0}
                                                       : Outcome{"", row.stops_with, 1});
}

INSTANTIATE_TEST_SUITE_P(Cases, ProseFacts, testing::ValuesIn(kProseCases), row_name);

}  // namespace
