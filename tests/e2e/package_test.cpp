// Installing omer: cmake --install, the manual page, the .deb, the hardened binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/cases.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

Outcome run_tool(std::vector<std::string> argv) {
    Command what;
    what.argv = std::move(argv);
    return run(what);
}

void expect_runs_on_the_tenth_of_april(const std::string& program) {
    Outcome ran = run(frozen_run(program, kTenthOfApril));
    EXPECT_EQ(ran.out, kTenthOfAprilOutput);
    EXPECT_EQ(ran.status, 0);
}

TEST(Install, PutsTheProgramAndItsPageInPlace) {
    TempDir prefix;
    Outcome ran = run_tool({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(ran.status, 0) << ran.out << ran.err;
    expect_runs_on_the_tenth_of_april(prefix.path() + "/bin/omer");
    EXPECT_EQ(read_file(prefix.path() + "/share/man/man1/omer.1"), read_file(BUILD_DIR "/omer.1"));
}

TEST(ManualPage, RendersWithoutWarnings) {
    Outcome ran = run_tool({GROFF, "-man", "-ww", "-z", BUILD_DIR "/omer.1"});
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.status, 0);
}

TEST(DebianPackage, HoldsTheProgramAndItsCompressedPage) {
    TempDir work;
    Outcome packed = run_tool({CPACK_COMMAND, "-G", "DEB", "--config", BUILD_DIR "/CPackConfig.cmake", "-B",
                               work.path()});
    ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
    std::string deb;
    for (const auto& entry : fs::directory_iterator(work.path()))
        if (entry.path().extension() == ".deb")
            deb = entry.path().string();
    ASSERT_FALSE(deb.empty()) << packed.out;

    EXPECT_EQ(run_tool({DPKG_DEB, "-f", deb, "Package"}).out, "omer\n");
    EXPECT_EQ(run_tool({DPKG_DEB, "-f", deb, "Depends"}).out.rfind("libc6 (>= ", 0), 0u);
    const std::string listing = run_tool({DPKG_DEB, "-c", deb}).out;
    EXPECT_NE(listing.find(" ./usr/bin/omer\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" ./usr/share/man/man1/omer.1.gz\n"), std::string::npos) << listing;

    const std::string root = work.path() + "/root";
    ASSERT_EQ(run_tool({DPKG_DEB, "-x", deb, root}).status, 0);
    expect_runs_on_the_tenth_of_april(root + "/usr/bin/omer");
    Outcome page = run_tool({"/bin/gzip", "-dc", root + "/usr/share/man/man1/omer.1.gz"});
    EXPECT_EQ(page.out, read_file(BUILD_DIR "/omer.1"));
}

TEST(NativeBinary, IsHardenedAndNeedsOnlyTheCLibrary) {
    const std::string dynamic = run_tool({READELF, "-dW", OMER_BINARY}).out;
    const std::string segments = run_tool({READELF, "-lW", OMER_BINARY}).out;
    const std::string symbols = run_tool({READELF, "--dyn-syms", "-W", OMER_BINARY}).out;
    EXPECT_NE(dynamic.find("Flags: NOW PIE"), std::string::npos) << dynamic;
    EXPECT_NE(dynamic.find("BIND_NOW"), std::string::npos);
    EXPECT_NE(segments.find("GNU_RELRO"), std::string::npos);
    EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos) << "no stack protector";

    std::vector<std::string> needed;
    for (size_t at = dynamic.find("(NEEDED)"); at != std::string::npos; at = dynamic.find("(NEEDED)", at + 1)) {
        const size_t open = dynamic.find('[', at), close = dynamic.find(']', open);
        needed.push_back(dynamic.substr(open + 1, close - open - 1));
    }
    EXPECT_EQ(needed, std::vector<std::string>{"libc.so.6"});
}

}  // namespace
