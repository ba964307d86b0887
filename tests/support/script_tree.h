// The scripts of a tree of their own, run against stand-ins for the tools
// they call, which log what they are asked: for the program's scripts
// group and for the kit's.  The group that includes this defines
// SOURCE_DIR, the top of the tree under test.
#ifndef OMER_TESTS_SCRIPT_TREE_H
#define OMER_TESTS_SCRIPT_TREE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/run.h"
#include "support/text.h"

#define OMER_UPDATE_FAILED \
    "install-packages: apt-get could not update its package lists: the archive is out of reach or refused them\n"
#define OMER_ARCHIVE_OUT_OF_REACH "E: the archive is out of reach\n" OMER_UPDATE_FAILED
#define OMER_UPDATE_LOG "apt-get update --error-on=any\n"
// What a workflow of the check's stand-in cmake prints where it passes.
#define OMER_SEVEN "100% tests passed, 0 tests failed out of 7\n"

// A folder of stand-ins, each a shell script of a folder of the tree
// copied in; they log to its file "log".
class StandIns {
  public:
    // The stand-ins of FOLDER, by its path from the top of the tree.
    void add_all(const std::string& folder) {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(std::string(SOURCE_DIR "/") + folder))
            fs::copy_file(entry.path(), path() + "/" + entry.path().filename().string());
    }
    void write(const std::string& name, const std::string& text) { write_file(path() + "/" + name, text); }
    std::string log() const { return read_file(path() + "/log"); }
    std::string read(const std::string& name) const {
        return std::filesystem::exists(path() + "/" + name) ? read_file(path() + "/" + name) : "";
    }
    const std::string& path() const { return dir_.path(); }

  private:
    TempDir dir_;
};

// How the project's own facts file of that path, from the top of the
// tree, prints a fact: the lines that a fake tree's facts end with.
inline std::string printing_of(const std::string& facts) {
    const std::string text = read_file(std::string(SOURCE_DIR "/") + facts);
    return text.substr(text.find("if(CMAKE_SCRIPT_MODE_FILE"));
}

// The port table of the fake trees: one port, zeta.
inline const std::string kZetaPort = "set(OMER_PORTS zeta)\nset(OMER_PORT_zeta \"zeta-linux-gnu;zeta;qemu-zeta\")\n";

// A copy of the named scripts in a tree of their own, where their logs
// and builds go, run with the stand-ins first on PATH.
class ScriptTree : public testing::Test {
  protected:
    // Each at its path from the top of the tree, as "packaging/scripts/release".
    void copy_scripts(std::initializer_list<const char*> paths) {
        namespace fs = std::filesystem;
        for (const char* path : paths) {
            const std::string copy = tree_.path() + "/" + path;
            fs::create_directories(fs::path(copy).parent_path());
            fs::copy_file(std::string(SOURCE_DIR "/") + path, copy);
        }
    }

    // The tree's facts.cmake, which gives the version, the release's date
    // in seconds and the packages of each step of the program to the
    // builds and the scripts, and prints one as the project's own does,
    // by its lines; the CMake lines of more, where given, set others or
    // set these again.
    void write_facts(const std::string& version, const std::string& more = "") {
        write_file(tree_.path() + "/facts.cmake",
                   "set(OMER_VERSION " + version + ")\nset(OMER_RELEASE_DATE 2026-12-23)\nset(OMER_RELEASE_EPOCH 1797984000)\n"
                   "set(OMER_BUILD_PACKAGES cmake ninja-build g++ libgtest-dev)\n"
                   "set(OMER_CHECK_NATIVE_PACKAGES cmake ninja-build g++ libgtest-dev libfaketime dpkg-dev)\n"
                   "set(OMER_CHECK_PACKAGES cmake ninja-build g++ libgtest-dev libfaketime clang libclang-rt-dev "
                   "g++-mingw-w64-x86-64 wine64 locales dosbox dpkg-dev file groff-base gcovr mtools)\n"
                   "set(OMER_CHECK_PORTS_PACKAGES cmake ninja-build g++ libgtest-dev qemu-user)\n" +
                       more + "\n" + printing_of("facts.cmake"));
    }

    // The stand-ins, then a folder of links to each program of the bare
    // PATH but cmake, as on a machine where cmake is not installed yet.
    std::string path_without_cmake() const {
        namespace fs = std::filesystem;
        const std::string bare = tree_.path() + "/bare-path";
        fs::create_directories(bare);
        for (const std::string& folder : path_folders())
            if (fs::is_directory(folder))
                for (const auto& entry : fs::directory_iterator(folder)) {
                    const fs::path link = bare / entry.path().filename();
                    if (entry.path().filename() != "cmake" && !fs::is_symlink(link))
                        fs::create_symlink(entry.path(), link);
                }
        return "PATH=" + tools_.path() + ":" + bare;
    }

    Outcome run_script(std::vector<std::string> argv, std::vector<std::string> env = {}) {
        return run_program(script_command(std::move(argv), std::move(env)));
    }

    // The script of the tree that argv[0] names by its path from the top
    // of the tree, with env on top of the stand-ins' settings.
    Command script_command(std::vector<std::string> argv, std::vector<std::string> env = {}) {
        Command what;
        what.argv = std::move(argv);
        what.argv[0] = tree_.path() + "/" + what.argv[0];
        what.env = {"PATH=" + tools_.path() + ":" + kBarePath, "STANDINS=" + tools_.path(),
                    // A tree inside the project's own work tree is not its git tree.
                    "GIT_CEILING_DIRECTORIES=" + std::filesystem::path(tree_.path()).parent_path().string()};
        what.env.insert(what.env.end(), env.begin(), env.end());
        return what;
    }

    StandIns tools_;
    TempDir tree_;
};

// The check's scripts in the tree, against the stand-ins of
// tests/scripts/standins/check: cmake's workflows and ctest pass with
// seven tests, but where FAIL_PRESET names the preset: there one of them
// fails, and a configure or build fails before any test.  The packages
// are all installed but where NOT_INSTALLED is set, and then apt-get
// cannot reach the archive.
class CheckTree : public ScriptTree {
  protected:
    void SetUp() override {
        tools_.add_all("tests/scripts/standins/check");
        tools_.write("log", "");
        copy_scripts({"scripts/check", "scripts/steps", "scripts/install-packages", "scripts/ports", "cmake/ports.cmake"});
        write_facts("1.0.0");
    }

    // SCRIPT with LEG (none where it is empty) where no package is
    // installed and the archive is out of reach, and without cmake where
    // asked: what it installs first.
    Outcome run_leg_uninstalled(const char* script, const char* leg, bool without_cmake) {
        Command what = script_command({script, leg}, {"FAIL_PRESET=none", "NOT_INSTALLED=yes"});
        if (std::string(leg).empty())
            what.argv.pop_back();
        if (without_cmake) {
            std::filesystem::remove(tools_.path() + "/cmake");
            what.env[0] = path_without_cmake();
        }
        return run_program(what);
    }
};

#endif
