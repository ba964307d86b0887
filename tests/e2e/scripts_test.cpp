// scripts/install-packages against stand-ins for dpkg, dpkg-query,
// apt-get, sudo and id, which log what they are asked.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// Each stand-in appends its name and arguments to the log, one line a call.
const char* const kStandIns[][2] = {
    // Answers -W -f FORMAT PACKAGE from the installed file's "name:arch
    // status" lines, one status for each architecture, as dpkg-query does.
    {"dpkg-query", R"sh(format=$3 package=$4 found=no
while read -r name status; do
    case $name in "$package" | "$package":*) ;; *) continue ;; esac
    printf "$(printf '%s' "$format" | sed "s/\${Status}/$status/g")"
    found=yes
done <"$STANDINS/installed"
[ $found = yes ] || { echo "dpkg-query: no packages found matching $package" >&2; exit 1; })sh"},
    {"dpkg", R"sh(echo "dpkg $*" >>"$STANDINS/log"
case $1 in
--print-architecture) echo amd64 ;;
--print-foreign-architectures) cat "$STANDINS/foreign" ;;
esac)sh"},
    {"apt-get", R"sh(echo "apt-get $*" >>"$STANDINS/log")sh"},
    {"sudo", R"sh(echo "sudo $*" >>"$STANDINS/log"; exec "$@")sh"},
    {"id", R"sh(echo "$UID_OF_USER")sh"},
};

class InstallPackages : public testing::Test {
  protected:
    void SetUp() override {
        for (const auto& [name, body] : kStandIns)
            write(name, std::string("#!/bin/sh\n") + body + "\n", true);
        for (const char* tool : {"sed", "grep", "cat", "env"})
            fs::create_symlink(fs::path("/bin") / tool, dir_.path() + "/" + tool);
        write("installed", "cmake:amd64 install ok installed\n"
                           // for two architectures, as multiarch packages may be
                           "libfaketime:amd64 install ok installed\n"
                           "libfaketime:i386 install ok installed\n"
                           "dosbox:amd64 deinstall ok config-files\n");
        write("foreign", "");
        write("log", "");
    }

    // install-packages with packages, as root or as another user with or without sudo.
    Outcome install(std::vector<std::string> packages, bool root, bool with_sudo = true) {
        if (!with_sudo)
            fs::remove(dir_.path() + "/sudo");
        Command what;
        what.argv = {SOURCE_DIR "/scripts/install-packages"};
        what.argv.insert(what.argv.end(), packages.begin(), packages.end());
        what.env = {"PATH=" + dir_.path(), "STANDINS=" + dir_.path(), root ? "UID_OF_USER=0" : "UID_OF_USER=1000"};
        return run(what);
    }

    std::string log() const { return read_file(dir_.path() + "/log"); }

  private:
    void write(const std::string& name, const std::string& text, bool executable = false) {
        const std::string path = dir_.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        if (executable)
            chmod(path.c_str(), 0755);
    }

    TempDir dir_;
};

constexpr const char* kInstallLine =
    "env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends";

TEST_F(InstallPackages, AsksForNothingWhenEveryPackageIsInstalled) {
    Outcome ran = install({"cmake", "libfaketime"}, true);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(log(), "");
}

TEST_F(InstallPackages, AsRootInstallsExactlyTheMissingOnesWithoutSudo) {
    Outcome ran = install({"cmake", "dosbox", "libfaketime", "lintian"}, true);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(log(), std::string("apt-get update\n") +
                         "apt-get install -y --no-install-recommends dosbox lintian\n");
}

TEST_F(InstallPackages, AsAnotherUserGoesThroughSudo) {
    Outcome ran = install({"lintian"}, false);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(log(), std::string("sudo apt-get update\napt-get update\nsudo ") + kInstallLine + " lintian\n" +
                         "apt-get install -y --no-install-recommends lintian\n");
}

TEST_F(InstallPackages, AsAnotherUserWithoutSudoSaysItNeedsRoot) {
    Outcome ran = install({"cmake", "lintian"}, false, false);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "install-packages: installing lintian needs root: run this as root\n");
    EXPECT_EQ(log(), "");
}

TEST_F(InstallPackages, BringsInTheArchitectureOfAPackageNamedWithOne) {
    Outcome ran = install({"libgtest-dev:i386", "libfaketime:i386"}, false);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(log(), std::string("dpkg --print-architecture\ndpkg --print-foreign-architectures\n") +
                         "sudo dpkg --add-architecture i386\ndpkg --add-architecture i386\n" +
                         "sudo apt-get update\napt-get update\nsudo " + kInstallLine + " libgtest-dev:i386\n" +
                         "apt-get install -y --no-install-recommends libgtest-dev:i386\n");
}

}  // namespace
