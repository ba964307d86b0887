// Splitting what tools print: lines, words, and the compile lines of a
// build's compile_commands.json.
#ifndef OMER_TESTS_TEXT_H
#define OMER_TESTS_TEXT_H

#include <sstream>
#include <string>
#include <vector>

#include "support/run.h"

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        found.push_back(word);
    return found;
}

// A count of texts in words, as the page, the notes and the .deb's
// description give it: "" past twelve.
inline std::string count_in_words(int count) {
    static const char* const kWords[] = {"one", "two", "three", "four",   "five",  "six",
                                         "seven", "eight", "nine", "ten", "eleven", "twelve"};
    return count >= 1 && count <= 12 ? kWords[count - 1] : "";
}

// A JSON string's text, from just after its opening quote: its escapes
// undone, up to its closing quote.
inline std::string json_text(const std::string& from) {
    std::string text;
    for (size_t at = 0; at < from.size() && from[at] != '"'; ++at)
        text += from[at] == '\\' && at + 1 < from.size() ? from[++at] : from[at];
    return text;
}

// The words of a command line as the shell reads them: a run within
// double quotes, where a backslash keeps the next character, is part of
// one word, blanks and all.
inline std::vector<std::string> shell_words(const std::string& line) {
    std::vector<std::string> found;
    std::string word;
    bool in_word = false, quoted = false;
    for (size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            quoted = !quoted, in_word = true;
        } else if (c == '\\' && at + 1 < line.size()) {
            word += line[++at], in_word = true;
        } else if (c == ' ' && !quoted) {
            if (in_word)
                found.push_back(word);
            word.clear(), in_word = false;
        } else {
            word += c, in_word = true;
        }
    }
    if (in_word)
        found.push_back(word);
    return found;
}

// The names that sha256sum's lines give, in their order.  A line that is
// not a sum, 64 hexadecimal digits, and two blanks before a name stays
// whole among them, for a comparison to show.
inline std::vector<std::string> names_summed(const std::string& sums) {
    std::vector<std::string> names;
    for (const std::string& line : lines_of(sums)) {
        const bool summed = line.size() > 66 && line.find_first_not_of("0123456789abcdef") == 64 &&
                            line.compare(64, 2, "  ") == 0;
        names.push_back(summed ? line.substr(66) : line);
    }
    return names;
}

// A compile line of a build's compile_commands.json: the source it
// compiles, and the words of the command.
struct CompileLine {
    std::string file;
    std::vector<std::string> words;
};

// Each compile line of build, from CMake's compile_commands.json, which
// writes each entry's "command" on a line of its own and its "file" after it.
inline std::vector<CompileLine> compile_lines(const std::string& build) {
    std::vector<CompileLine> lines;
    std::vector<std::string> command;
    for (const std::string& line : lines_of(read_file(build + "/compile_commands.json"))) {
        const std::string command_key = "  \"command\": \"", file_key = "  \"file\": \"";
        if (line.rfind(command_key, 0) == 0)
            command = shell_words(json_text(line.substr(command_key.size())));
        else if (line.rfind(file_key, 0) == 0)
            lines.push_back({json_text(line.substr(file_key.size())), command});
    }
    return lines;
}

#endif
