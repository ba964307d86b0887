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

// A compile line of a build's compile_commands.json: the source it
// compiles, and the words of the command (a path that holds a blank is
// two words there, within quotes).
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
            command = words(line.substr(command_key.size()));
        else if (line.rfind(file_key, 0) == 0)
            lines.push_back({line.substr(file_key.size(), line.rfind('"') - file_key.size()), command});
    }
    return lines;
}

#endif
