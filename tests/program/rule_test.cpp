// The day numbers that the rule's paragraph states (doc/prose.cmake's
// OMER_RULE, which the page, the notes and the .deb's description give)
// against the program's report line at each date they are stated for.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/frozen.h"
#include "support/run.h"

namespace {

// A day number and the date that the paragraph gives it for, "27 March".
struct Example {
    std::string day, date;
    bool operator==(const Example&) const = default;
};

// The paragraph, its blanks and line ends each one blank.
std::string rule_paragraph() {
    const Outcome printed = run_tool({CMAKE_COMMAND, "-P", SOURCE_DIR "/tests/program/rule.cmake"});
    EXPECT_EQ(printed.status, 0) << printed.err;
    return std::regex_replace(printed.out, std::regex("\\s+"), " ");
}

const std::string kMonths = "(January|February|March|April|May|June|July|August|September|October|November|December)";

// Each example in the paragraph's two forms, "day 1 is always 27 March"
// (or "day 49 always 14 May") and "-87 on 1 January".
std::vector<Example> stated_examples(const std::string& paragraph) {
    const std::regex form("[Dd]ay (-?[0-9]+) (?:is )?always ([0-9]+ " + kMonths + ")|(-?[0-9]+) on ([0-9]+ " +
                          kMonths + ")");
    std::vector<Example> found;
    for (std::sregex_iterator at(paragraph.begin(), paragraph.end(), form), end; at != end; ++at)
        found.push_back((*at)[1].matched ? Example{(*at)[1], (*at)[2]} : Example{(*at)[4], (*at)[5]});
    return found;
}

// Every date that the paragraph names, so that none is left to a form
// that the examples' reader misses.
std::vector<std::string> named_dates(const std::string& paragraph) {
    const std::regex date("[0-9]+ " + kMonths);
    std::vector<std::string> found;
    for (std::sregex_iterator at(paragraph.begin(), paragraph.end(), date), end; at != end; ++at)
        found.push_back((*at)[0]);
    return found;
}

// The number on the report line of the program at noon of that date,
// in UTC, in a year; the whole line must be the report's.
std::string reported_day(const std::string& date, int year) {
    static const std::vector<std::string> kMonthNames = {"January", "February", "March",     "April",
                                                         "May",     "June",     "July",      "August",
                                                         "September", "October", "November", "December"};
    const size_t blank = date.find(' ');
    const int day = std::stoi(date.substr(0, blank));
    int month = 1;
    while (kMonthNames.at(static_cast<size_t>(month - 1)) != date.substr(blank + 1))
        ++month;
    char stamp[64], start[40];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d 12:34:56.785", year, month, day);
    std::snprintf(start, sizeof start, "%02d-%02d-%04d", month, day, year);
    const Outcome ran = run_program(frozen_run(OMER_BINARY, Stamp{stamp, "UTC"}));
    std::smatch line;
    const std::regex report(std::string(start) + ": Count Omer day ?(-?[0-9]+) at night\r\n.*\r\n");
    EXPECT_TRUE(std::regex_match(ran.out, line, report) && ran.err.empty() && ran.status == 0)
        << "at " << stamp << ": " << ran.out << ran.err << ran.status;
    return line.empty() ? "" : line[1].str();
}

// "Whatever the year": a leap year and a common one.
TEST(RuleParagraph, StatesTheDayThatTheProgramReportsForEachDateItNames) {
    const std::string paragraph = rule_paragraph();
    const std::vector<Example> examples = stated_examples(paragraph);
    std::vector<std::string> dates;
    for (const Example& example : examples)
        dates.push_back(example.date);
    EXPECT_EQ(dates, named_dates(paragraph)) << "a date stated in a form this test cannot read: " << paragraph;
    EXPECT_FALSE(examples.empty()) << paragraph;
    for (const Example& example : examples)
        for (int year : {2024, 2026})
            EXPECT_EQ(reported_day(example.date, year), example.day) << example.date << " " << year;
}

}  // namespace
