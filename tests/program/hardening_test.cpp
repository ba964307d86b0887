// The built program as the dynamic loader sees it, its hardening, and its
// stack guard at work; and the compile lines of this build against the
// hardening flags that dpkg-buildflags gives for its architecture.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "support/elf.h"
#include "support/frozen.h"
#include "support/rows.h"
#include "support/run.h"
#include "support/text.h"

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

TEST(ProgramBinary, NeedsOnlyTheCLibrary) {
    const ElfFacts elf = read_elf(OMER_BINARY);
    ASSERT_TRUE(elf.read) << OMER_BINARY;
    EXPECT_NE(std::find(elf.needed.begin(), elf.needed.end(), "libc.so.6"), elf.needed.end());
    EXPECT_EQ(beyond_the_c_library(elf), std::vector<std::string>{}) << "loader " << elf.interpreter;
}

TEST(Hardening, ProgramIsPieWithReadOnlyRelocationsBoundAtStart) {
    const ElfFacts elf = read_elf(OMER_BINARY);
    ASSERT_TRUE(elf.read) << OMER_BINARY;
    EXPECT_TRUE(elf.pie);
    EXPECT_TRUE(elf.now);
    EXPECT_TRUE(elf.bind_now);
    EXPECT_TRUE(elf.relro);
    EXPECT_TRUE(imports(elf, "__stack_chk_fail")) << "no stack protector";
}

// On arm64, -mbranch-protection=standard signs the return address of
// each function that saves it: the program holds PACIASP (0xd503233f,
// little-endian), which no other flag puts in omer's own code.
TEST(Hardening, Arm64ProgramSignsItsReturnAddresses) {
    const ElfFacts elf = read_elf(OMER_BINARY);
    ASSERT_TRUE(elf.read) << OMER_BINARY;
    constexpr int kAarch64 = 183;
    if (elf.target.machine != kAarch64)
        return;  // a check of arm64's alone
    EXPECT_NE(read_file(OMER_BINARY).find(std::string("\x3f\x23\x03\xd5", 4)), std::string::npos);
}

// The function that reads the local date holds a struct tm and no
// character array, so only -fstack-protector-strong gives it a guard;
// without one, the overrun returns into the bytes written over the stack.
TEST(Hardening, StackGuardEndsAnOverrunOfTheLocalDate) {
    Command what = target_command(OMER_BINARY);
    what.env = preloading({FAULT_SHIM});
    what.env.insert(what.env.end(), {"OMER_TEST_CLOCK=overruns", "TZ=UTC"});
    EXPECT_EQ(run_program(what), (Outcome{"", "*** stack smashing detected ***: terminated\n", 128 + SIGABRT}));
}

// The hardening flags that dpkg-buildflags gives for this build's
// architecture: those that it gives by default and not with every
// hardening feature off.
std::vector<std::string> dpkg_hardening_flags() {
    std::vector<std::string> flags;
    for (const char* kind : {"CPPFLAGS", "CXXFLAGS"}) {
        const auto none = words(run_tool({DPKG_BUILDFLAGS, "--get", kind},
                                         {"DEB_HOST_ARCH=" DEBIAN_ARCH, "DEB_BUILD_MAINT_OPTIONS=hardening=-all"})
                                    .out);
        for (const std::string& flag : words(run_tool({DPKG_BUILDFLAGS, "--get", kind}, {"DEB_HOST_ARCH=" DEBIAN_ARCH}).out))
            if (std::find(none.begin(), none.end(), flag) == none.end())
                flags.push_back(flag);
    }
    return flags;
}

// The words of the line that compiles source, from this build's
// compile_commands.json.
std::vector<std::string> compile_line(const std::string& source) {
    for (const CompileLine& line : compile_lines(COMPILE_COMMANDS_DIR))
        if (line.file == SOURCE_DIR "/" + source)
            return line.words;
    return {};
}

// The program's own files and one of the core's.
struct SourceCase {
    const char* name;
    const char* source;
};

std::ostream& operator<<(std::ostream& os, const SourceCase& c) { return os << c.source; }

class DpkgBuildflags : public testing::TestWithParam<SourceCase> {};

// Whether the line optimizes: its last -O is not -O0.
bool optimizes(const std::vector<std::string>& line) {
    const auto last = std::find_if(line.rbegin(), line.rend(), [](const std::string& word) {
        return word.rfind("-O", 0) == 0;
    });
    return last != line.rend() && *last != "-O0";
}

// Each flag once; glibc's _FORTIFY_SOURCE where the line optimizes, as
// it needs the optimizer.
TEST_P(DpkgBuildflags, CompileLineHoldsEachHardeningFlagOnce) {
    const std::vector<std::string> line = compile_line(GetParam().source);
    ASSERT_FALSE(line.empty()) << "no compile line for " << GetParam().source;
    const bool optimized = optimizes(line);
    const std::vector<std::string> wanted = dpkg_hardening_flags();
    ASSERT_FALSE(wanted.empty()) << "dpkg-buildflags gives no hardening flag";
    std::vector<std::string> wrong;
    for (const std::string& flag : wanted) {
        if (!optimized && flag.rfind("-D_FORTIFY_SOURCE=", 0) == 0)
            continue;
        if (std::count(line.begin(), line.end(), flag) != 1)
            wrong.push_back(flag + " " + std::to_string(std::count(line.begin(), line.end(), flag)) + " times");
    }
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

const SourceCase kDpkgBuildflagsCases[] = {
    {"Main", "src/frame/main.cpp"},
    {"OsUnix", "src/platform/os_unix.cpp"},
    {"Report", "src/omer/report.cpp"},
};

INSTANTIATE_TEST_SUITE_P(Sources, DpkgBuildflags, testing::ValuesIn(kDpkgBuildflagsCases), row_name);

}  // namespace
