// Installing omer: cmake --install, the manual page, the .deb.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/cases.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// Sets nothing but the argument list, so environment, input and outputs keep the defaults of
// Command; a test that needs more, such as DESTDIR, fills in a Command itself.
Outcome run_tool(std::vector<std::string> argv) {
    Command what;
    what.argv = std::move(argv);
    return run(what);
}

// Takes the program's path, so that the same check serves an installed copy and one unpacked from
// the package. The clock is frozen, so the output is a fixed text.
void expect_runs_on_the_tenth_of_april(const std::string& program) {
    Outcome ran = run(frozen_run(program, kTenthOfApril));
    EXPECT_EQ(ran.out, kTenthOfAprilOutput);
    EXPECT_EQ(ran.status, 0);
}

TEST(ManualPage, RendersWithoutWarnings) {
    // With -z groff formats the page but prints none of it, and -ww turns on every warning.
    // Warnings go to standard error and need not change the status, so both are checked.
    Outcome ran = run_tool({GROFF, "-man", "-ww", "-z", BUILD_DIR "/omer.1"});
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.status, 0);
}

// Builds the .deb from the tested build into folder and returns its path.
std::string build_deb(const std::string& folder, const std::string& build_dir = BUILD_DIR) {
    // The configuration file comes from build_dir, while -B puts the package, and CPack's own
    // staging tree under _CPack_Packages, into folder.
    Outcome packed =
        run_tool({CPACK_COMMAND, "-G", "DEB", "--config", build_dir + "/CPackConfig.cmake", "-B", folder});
    EXPECT_EQ(packed.status, 0) << packed.out << packed.err;
    // The file name holds a version and an architecture, so the package is found by its extension.
    // The iterator does not go down into folders, so the staging tree is not searched.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".deb")
            return entry.path().string();
    // An ASSERT cannot be used in a function that returns a value; the empty path lets the caller
    // stop with its own ASSERT_FALSE.
    ADD_FAILURE() << "no .deb: " << packed.out << packed.err;
    return "";
}

TEST(DebianPackage, HoldsTheProgramItsCompressedPageAndItsCopyright) {
    TempDir work;
    const std::string deb = build_deb(work.path());
    ASSERT_FALSE(deb.empty());

    EXPECT_EQ(run_tool({DPKG_DEB, "-f", deb, "Package"}).out, "omer\n");
    // rfind with position 0 gives 0 only where the text begins with the prefix. The version after
    // it depends on the system the build ran on, so it is left open.
    EXPECT_EQ(run_tool({DPKG_DEB, "-f", deb, "Depends"}).out.rfind("libc6 (>= ", 0), 0u);
    EXPECT_EQ(run_tool({DPKG_DEB, "-f", deb, "Maintainer"}).out, OMER_MAINTAINER "\n");
    const std::string listing = run_tool({DPKG_DEB, "-c", deb}).out;
    // The listing shows each path as " ./usr/bin/omer" at the end of a line. The space and dot
    // before it and the newline after it keep a longer path, such as /usr/bin/omer-old, from
    // matching.
    for (const char* path : {"/usr/bin/omer", "/usr/share/man/man1/omer.1.gz", "/usr/share/doc/omer/copyright",
                             "/usr/share/doc/omer/changelog.gz"})
        EXPECT_NE(listing.find(std::string(" .") + path + "\n"), std::string::npos) << path << " in " << listing;

    // Option -x only unpacks the files: it needs no root and leaves the system's package database
    // alone.
    const std::string root = work.path() + "/root";
    ASSERT_EQ(run_tool({DPKG_DEB, "-x", deb, root}).status, 0);
    expect_runs_on_the_tenth_of_april(root + "/usr/bin/omer");
    Outcome page = run_tool({"/bin/gzip", "-dc", root + "/usr/share/man/man1/omer.1.gz"});
    EXPECT_EQ(page.out, read_file(BUILD_DIR "/omer.1"));
    EXPECT_EQ(read_file(root + "/usr/share/doc/omer/copyright"), read_file(SOURCE_DIR "/doc/copyright"));
}

TEST(DebianPackage, PassesLintian) {
    TempDir work;
    const std::string deb = build_deb(work.path());
    ASSERT_FALSE(deb.empty());
    Outcome checked = run_tool({LINTIAN, "--fail-on", "error,warning", deb});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

bool exists(const std::string& path) { return fs::exists(path); }

// cmake --install of a build of its own, so that the install record of
// the build under test stays as it was; then what a test run does
// (another install, staged under DESTDIR, and a package), then the
// uninstall target: it takes away what the installs put in place, and
// nothing else.
TEST(Install, PutsTheProgramAndItsPageInPlaceAndUninstallRemovesThemAndNothingElse) {
    TempDir work;
    const std::string build = work.path() + "/build", local = work.path() + "/local";
    ASSERT_EQ(run_tool({CMAKE_COMMAND, "-S", SOURCE_DIR, "-B", build, "-G", "Ninja", "-DBUILD_TESTING=OFF",
                        "-DCMAKE_CXX_COMPILER=" CXX_COMPILER,
                        "-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_INSTALL_PREFIX=" + local})
                  .status,
              0);
    ASSERT_EQ(run_tool({CMAKE_COMMAND, "--build", build}).status, 0);
    ASSERT_EQ(run_tool({CMAKE_COMMAND, "--install", build}).status, 0);
    expect_runs_on_the_tenth_of_april(local + "/bin/omer");
    EXPECT_EQ(read_file(local + "/share/man/man1/omer.1"), read_file(BUILD_DIR "/omer.1"));

    // DESTDIR goes in front of the whole prefix: with local at /tmp/x/local, the staged copy lies
    // in /tmp/x/staged/tmp/x/local.
    const std::string staged = work.path() + "/staged", elsewhere = staged + local;
    Command staging;
    staging.argv = {CMAKE_COMMAND, "--install", build};
    staging.env = {"DESTDIR=" + staged};
    ASSERT_EQ(run(staging).status, 0);
    ASSERT_TRUE(exists(elsewhere + "/bin/omer"));
    const std::string deb = build_deb(work.path() + "/pack", build);
    // To make the package CPack installs the same build into a tree of its own. The check that
    // omer is there makes the later check, that uninstall left it, mean something.
    const std::string cpack_staging = work.path() + "/pack/_CPack_Packages/Linux/DEB/omer-1.0.0-Linux";
    ASSERT_TRUE(exists(cpack_staging + "/usr/bin/omer"));
    const std::string packaged = work.path() + "/system";
    ASSERT_EQ(run_tool({DPKG_DEB, "-x", deb, packaged}).status, 0);
    // A page changed after the install is no longer the one installed.
    std::ofstream(local + "/share/man/man1/omer.1", std::ios::app) << ".\\\" edited\n";

    Outcome removed = run_tool({CMAKE_COMMAND, "--build", build, "--target", "uninstall"});
    // Uninstall must succeed even though it leaves the edited page where it is.
    ASSERT_EQ(removed.status, 0) << removed.out << removed.err;
    for (const std::string& prefix : {local, elsewhere}) {
        EXPECT_FALSE(exists(prefix + "/bin/omer")) << prefix;
        EXPECT_FALSE(exists(prefix + "/share/doc/omer/copyright")) << prefix;
        EXPECT_FALSE(exists(prefix + "/share/doc/omer/changelog.gz")) << prefix;
    }
    // Only the page under local was edited, so the staged one still goes.
    EXPECT_FALSE(exists(elsewhere + "/share/man/man1/omer.1"));
    EXPECT_TRUE(exists(local + "/share/man/man1/omer.1")) << "changed since the install";
    EXPECT_TRUE(exists(cpack_staging + "/usr/bin/omer")) << "CPack's install is not cmake --install";
    EXPECT_TRUE(exists(packaged + "/usr/bin/omer")) << "the package's own file";
    EXPECT_TRUE(exists(packaged + "/usr/share/man/man1/omer.1.gz"));
}

}  // namespace
