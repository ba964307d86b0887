// Runs a program as a user would and keeps what it printed.
#ifndef OMER_TESTS_RUN_H
#define OMER_TESTS_RUN_H

#include <ostream>
#include <string>
#include <vector>

// Standard output: a pipe read back, /dev/full, closed, open for reading
// only, or a pipe whose reader has gone.
enum class Output { Captured, DevFull, Closed, ReadOnly, NoReader };

inline std::ostream& operator<<(std::ostream& os, Output output) {
    switch (output) {
    case Output::Captured: return os << "captured";
    case Output::DevFull: return os << "dev_full";
    case Output::Closed: return os << "closed";
    case Output::ReadOnly: return os << "read_only";
    case Output::NoReader: return os << "no_reader";
    }
    return os;
}

// Standard input: /dev/null, closed, or a pipe that is held open and
// never written, so that a read waits for good.
enum class Input { DevNull, Closed, SilentPipe };

inline std::ostream& operator<<(std::ostream& os, Input input) {
    switch (input) {
    case Input::DevNull: return os << "dev_null";
    case Input::Closed: return os << "closed";
    case Input::SilentPipe: return os << "silent_pipe";
    }
    return os;
}

struct Command {
    std::vector<std::string> argv;
    std::vector<std::string> env;  // NAME=value on top of a bare PATH, which a PATH here replaces; NAME unsets
    Output stdout_to = Output::Captured;
    Input stdin_from = Input::DevNull;
    bool stderr_on_terminal = false;  // a pseudo-terminal, read back as err
    bool stderr_on_dev_full = false;  // where nothing written to it stays
    bool sigpipe_ignored = false;     // as a shell may leave it; otherwise SIGPIPE's default
    int time_limit_seconds = 60;  // then the program is killed
    // Where it is set: once this file exists, the signal goes to the
    // program's process group, its own, as a terminal's ^C does, or to
    // the program alone, as a kill of its process ID does.
    std::string interrupt_when;
    int interrupt_signal = 0;
    bool interrupt_alone = false;
    // A program built for the target, which a cross build starts under
    // its emulator, with env handed to the program rather than to it.
    bool on_target = false;
    // For a program of another architecture than this build's: the
    // emulator that starts it in place of this build's own.
    std::vector<std::string> emulator;
};

// A command that runs program, built for this build's target, with args.
Command target_command(const std::string& program, std::vector<std::string> args = {});

// What a user sees of a run, compared whole so that a failure shows all of
// it: EXPECT_EQ(run_program(what), (Outcome{out, err, status})).
struct Outcome {
    std::string out;
    std::string err;
    int status = -1;  // the exit status, or 128 + the signal that ended it
    bool timed_out = false;
    bool operator==(const Outcome&) const = default;
};

// Out, err and status on one line, with CR, LF and other control bytes
// escaped, and whether the run was cut off.
std::ostream& operator<<(std::ostream& os, const Outcome& ran);

Outcome run_program(const Command& what);

// The PATH that a run has where its env sets none.  A tool of this
// machine's is named by what a PATH finds: whether it lives in /bin or
// in /usr/bin differs from system to system (a buildd's has no merged
// /usr).
inline constexpr const char* kBarePath = "/usr/local/bin:/usr/bin:/bin";

// The folders of a PATH, in their order.
std::vector<std::string> path_folders(const std::string& path = kBarePath);

// The program called name that a run finds first on path, by its path,
// or "" where there is none.
std::string find_tool(const std::string& name, const std::string& path = kBarePath);

// A tool of this machine's, with argv and the settings env.
Outcome run_tool(std::vector<std::string> argv, std::vector<std::string> env = {});

std::string read_file(const std::string& path);

// Writes text to path, byte for byte, as a program to run where asked.
void write_file(const std::string& path, const std::string& text, bool executable = false);

// The names of what folder holds, in name order.
std::vector<std::string> sorted_names(const std::string& folder);

// Everything under folder, the folders within it and their files too, by
// its path from folder, in tree order: a folder, then what it holds, then
// the names after it.
std::vector<std::string> sorted_paths(const std::string& folder);

// A fresh folder that is removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

#endif
