// Runs a program as a user would and keeps what it printed.
#ifndef OMER_TESTS_RUN_H
#define OMER_TESTS_RUN_H

#include <ostream>
#include <string>
#include <vector>

enum class Output { Captured, DevFull, Closed };

inline std::ostream& operator<<(std::ostream& os, Output output) {
    switch (output) {
    case Output::Captured: return os << "captured";
    case Output::DevFull: return os << "dev_full";
    case Output::Closed: return os << "closed";
    }
    return os;
}

struct Command {
    std::vector<std::string> argv;
    std::vector<std::string> env;  // NAME=value, on top of a bare PATH
    Output stdout_to = Output::Captured;
    bool stdin_closed = false;
};

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;  // the exit status, or 128 + the signal that ended it
};

Outcome run(const Command& what);

std::string read_file(const std::string& path);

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
