// The program's plain lists as the tests read them, by a reader of their
// own beside the build's (cmake/lists.cmake), so that a fault of either
// shows: a list's lines but its comments and blank lines, and its rows
// "NAME VALUE".  A group that includes this defines SOURCE_DIR.
#ifndef OMER_TESTS_LISTS_H
#define OMER_TESTS_LISTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "support/run.h"
#include "support/text.h"

#define OMER_TEXTS_LIST SOURCE_DIR "/src/exhortations/texts.txt"
#define OMER_DOS_REASONS_LIST SOURCE_DIR "/src/platform/dos-reasons.txt"

inline std::vector<std::string> list_lines(const std::string& file) {
    std::vector<std::string> kept;
    for (const std::string& line : lines_of(read_file(file)))
        if (!line.empty() && line[0] != '#')
            kept.push_back(line);
    return kept;
}

struct ListRow {
    std::string name, value;
};

inline std::vector<ListRow> list_rows(const std::string& file) {
    std::vector<ListRow> rows;
    for (const std::string& line : list_lines(file)) {
        const size_t blank = line.find(' ');
        rows.push_back({line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1)});
    }
    return rows;
}

// The exhortation in a slot from 1, as the list has it.
inline std::string listed_text(int32_t slot) { return list_lines(OMER_TEXTS_LIST).at(static_cast<size_t>(slot - 1)); }

// DOS's words for a constant of its list of reasons ("kAccessDenied"),
// the value's words after its code; "" where the list lacks it.
inline std::string dos_words(const std::string& list, const std::string& constant) {
    for (const ListRow& row : list_rows(list))
        if (row.name == constant)
            return row.value.substr(row.value.find(' ') + 1);
    return "";
}

#endif
