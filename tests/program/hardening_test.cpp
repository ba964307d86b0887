// The built program as the dynamic loader sees it, and its stack guard at work.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "support/elf.h"
#include "support/run.h"

namespace {

bool imports(const ElfFacts& elf, const std::string& symbol) {
    return std::find(elf.imported.begin(), elf.imported.end(), symbol) != elf.imported.end();
}

// The libraries that omer needs besides the C library.  Where the program
// takes its stack guard from the dynamic loader (arm64, armhf, riscv64
// ...), the loader is one too, by the file name that PT_INTERP gives;
// elsewhere it is never needed by name.
std::vector<std::string> beyond_the_c_library(const ElfFacts& elf) {
    const std::string loader = elf.interpreter.substr(elf.interpreter.rfind('/') + 1);
    const bool guard_from_loader = imports(elf, "__stack_chk_guard");
    std::vector<std::string> others;
    for (const std::string& library : elf.needed)
        if (library != "libc.so.6" && !(guard_from_loader && library == loader))
            others.push_back(library);
    return others;
}

TEST(ProgramBinary, IsHardenedAndNeedsOnlyTheCLibrary) {
    const ElfFacts elf = read_elf(OMER_BINARY);
    ASSERT_TRUE(elf.read) << OMER_BINARY;
    EXPECT_TRUE(elf.pie);
    EXPECT_TRUE(elf.now);
    EXPECT_TRUE(elf.bind_now);
    EXPECT_TRUE(elf.relro);
    EXPECT_TRUE(imports(elf, "__stack_chk_fail")) << "no stack protector";
    EXPECT_NE(std::find(elf.needed.begin(), elf.needed.end(), "libc.so.6"), elf.needed.end());
    EXPECT_EQ(beyond_the_c_library(elf), std::vector<std::string>{}) << "loader " << elf.interpreter;
}

// The function that reads the local date holds a struct tm and no
// character array, so only -fstack-protector-strong gives it a guard;
// without one, the overrun returns into the bytes written over the stack.
TEST(ProgramBinary, StackGuardEndsAnOverrunOfTheLocalDate) {
    Command what = target_command(OMER_BINARY);
    what.env = {std::string("LD_PRELOAD=") + FAULT_SHIM, "OMER_TEST_CLOCK=overruns", "TZ=UTC"};
    EXPECT_EQ(run_program(what), (Outcome{"", "*** stack smashing detected ***: terminated\n", 128 + SIGABRT}));
}

}  // namespace
