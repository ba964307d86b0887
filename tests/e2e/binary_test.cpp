// The built program as the dynamic loader sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/elf.h"

namespace {

TEST(NativeBinary, IsHardenedAndNeedsOnlyTheCLibrary) {
    const ElfFacts elf = read_elf(OMER_BINARY);
    // Stops here on failure, as the checks below would judge facts never read.
    ASSERT_TRUE(elf.read) << OMER_BINARY;
    EXPECT_TRUE(elf.pie);
    EXPECT_TRUE(elf.now);
    EXPECT_TRUE(elf.bind_now);
    EXPECT_TRUE(elf.relro);
    // Code calls this symbol only from functions given a stack canary.
    EXPECT_NE(std::find(elf.dynamic_symbols.begin(), elf.dynamic_symbols.end(), "__stack_chk_fail"),
              elf.dynamic_symbols.end())
        << "no stack protector";
    // Compares the whole list, so one more library fails too.
    EXPECT_EQ(elf.needed, std::vector<std::string>{"libc.so.6"});
}

}  // namespace
