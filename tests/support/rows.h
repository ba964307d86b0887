// GoogleTest's name for a row of a table, taken from the row's own name,
// so that the name ctest prints is found by grep in the table:
// INSTANTIATE_TEST_SUITE_P(Rows, Test, testing::ValuesIn(kRows), row_name).
#ifndef OMER_TESTS_ROWS_H
#define OMER_TESTS_ROWS_H

#include <gtest/gtest.h>

#include <string>

inline constexpr struct {
    template <typename Row>
    std::string operator()(const testing::TestParamInfo<Row>& row) const {
        return row.param.name;
    }
} row_name;

#endif
