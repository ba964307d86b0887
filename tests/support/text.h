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

// The words of each compile line in the compile_commands.json of build;
// the last is the source's path with the end of its JSON string: PATH",
inline std::vector<std::vector<std::string>> compile_lines(const std::string& build) {
    std::vector<std::vector<std::string>> lines;
    for (const std::string& line : lines_of(read_file(build + "/compile_commands.json")))
        if (line.find("\"command\": ") != std::string::npos)
            lines.push_back(words(line));
    return lines;
}

#endif
