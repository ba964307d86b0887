// What a cmake -P script gave, against what a row of a table expects.
#ifndef OMER_TESTS_CMAKE_SCRIPT_H
#define OMER_TESTS_CMAKE_SCRIPT_H

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/run.h"

// What CMake's message() said on err, its lines joined again: CMake
// indents and wraps them, between lines of its own that name the file
// and the line.
inline std::string cmake_message(const std::string& err) { return std::regex_replace(err, std::regex("\n +"), " "); }

// All of it where the script succeeds; where it fails, its status, no
// output, and the expected words within its message, its only error.
inline void expect_script_outcome(const Outcome& got, const Outcome& expected) {
    if (expected.status == 0) {
        EXPECT_EQ(got, expected);
    } else {
        EXPECT_THAT(cmake_message(got.err), testing::HasSubstr(expected.err)) << got.err;
        int errors = 0;
        for (size_t at = got.err.find("CMake Error"); at != std::string::npos; at = got.err.find("CMake Error", at + 1))
            ++errors;
        EXPECT_EQ(errors, 1) << got.err;
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.status, expected.status);
    }
}

#endif
