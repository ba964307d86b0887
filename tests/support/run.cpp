#include "support/run.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Reads both pipes until the child has ended and they hold nothing more.
// A daemon that the child started may keep the pipes open for good, so
// the end of the child, not the end of the pipes, ends the reading.  A
// child still running at the time limit is killed, even one whose pipes
// have both been closed.
int drain_until_exit(pid_t child, int out_fd, int err_fd, const Command& what, Outcome& ran) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&ran.out, &ran.err};
    constexpr int kPollMilliseconds = 50;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(what.time_limit_seconds);
    int status = 0;
    bool ended = false;
    bool interrupted = what.interrupt_when.empty();
    while (true) {
        if (!ended && !interrupted && std::filesystem::exists(what.interrupt_when)) {
            kill(what.interrupt_alone ? child : -child, what.interrupt_signal);
            interrupted = true;
        }
        if (!ended && std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ended = ran.timed_out = true;
        }
        int ready = poll(fds, 2, ended ? 0 : kPollMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            if (ended)
                break;
            ended = waitpid(child, &status, WNOHANG) == child;
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            } else {  // the end, or EIO where a terminal's last user has gone
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    for (pollfd& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
    return status;
}

int status_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// A bare environment, but for the sanitizers' settings of a sanitizer
// build and the folder for temporary files, in the C locale's UTF-8 form:
// in plain C, libarchive (CPack's tar) and Wine take no path with a byte
// beyond ASCII, as a build in a folder of a user's own may have.
std::vector<std::string> environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env = {std::string("PATH=") + kBarePath, "LANG=C.UTF-8"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TMPDIR"})
        if (const char* value = std::getenv(name))
            env.push_back(std::string(name) + "=" + value);
    for (const std::string& setting : extra) {
        const size_t equals = setting.find('=');
        const std::string name = setting.substr(0, equals) + "=";
        std::erase_if(env, [&](const std::string& set) { return set.rfind(name, 0) == 0; });
        if (equals != std::string::npos)
            env.push_back(setting);
    }
    return env;
}

// The emulator that runs this build's programs, as a cross build gives
// it: its words joined by '|', or empty where they run as they are.
std::vector<std::string> target_emulator() {
    std::vector<std::string> words;
    std::istringstream joined(OMER_TARGET_EMULATOR);
    for (std::string word; std::getline(joined, word, '|');)
        words.push_back(word);
    return words;
}

// qemu-user's line when the program it runs ends by a signal that dumps
// core: the emulator's own, not the program's.
void drop_emulator_line(std::string& err) {
    const size_t at = err.rfind("qemu: uncaught target signal ");
    if (at != std::string::npos && (at == 0 || err[at - 1] == '\n'))
        err.erase(at);
}

// Whether emulator is qemu-user's, which takes the program's settings
// itself, rather than a dynamic loader that starts the program natively.
bool is_qemu(const std::vector<std::string>& emulator) {
    return std::filesystem::path(emulator[0]).filename().string().rfind("qemu-", 0) == 0;
}

}  // namespace

Command target_command(const std::string& program, std::vector<std::string> args) {
    Command what;
    what.argv = {program};
    what.argv.insert(what.argv.end(), args.begin(), args.end());
    what.on_target = true;
    return what;
}

Outcome run_program(const Command& asked) {
    // Under qemu-user the settings go to the program with -E and -U: a
    // library preloaded into the emulator itself would not load.  A
    // loader takes them as the program would.
    Command what = asked;
    const std::vector<std::string> emulator = !what.emulator.empty() ? what.emulator
                                              : what.on_target      ? target_emulator()
                                                                    : std::vector<std::string>{};
    if (!emulator.empty()) {
        std::vector<std::string> argv = emulator;
        if (is_qemu(emulator)) {
            for (const std::string& setting : what.env)
                argv.insert(argv.end(), {setting.find('=') != std::string::npos ? "-E" : "-U", setting});
            what.env.clear();
        }
        argv.insert(argv.end(), what.argv.begin(), what.argv.end());
        what.argv = argv;
    }
    int out_pipe[2] = {-1, -1}, err_pipe[2], in_pipe[2] = {-1, -1};
    if ((what.stdout_to == Output::Captured || what.stdout_to == Output::NoReader) && pipe(out_pipe) != 0)
        std::abort();
    if (what.stdout_to == Output::NoReader) {
        close(out_pipe[0]);  // before the child could have it
        out_pipe[0] = -1;
    }
    if (what.stdin_from == Input::SilentPipe && pipe(in_pipe) != 0)
        std::abort();
    std::string terminal;
    if (what.stderr_on_terminal) {
        err_pipe[0] = posix_openpt(O_RDWR | O_NOCTTY);
        if (err_pipe[0] < 0 || grantpt(err_pipe[0]) != 0 || unlockpt(err_pipe[0]) != 0)
            std::abort();
        terminal = ptsname(err_pipe[0]);
        err_pipe[1] = open(terminal.c_str(), O_RDWR | O_NOCTTY);
        if (err_pipe[1] < 0)
            std::abort();
    } else if (pipe(err_pipe) != 0) {
        std::abort();
    }

    std::vector<std::string> argv = what.argv;
    std::vector<std::string> env = environment(what.env);
    std::vector<char*> argv_p = pointers(argv), env_p = pointers(env);

    pid_t child = fork();
    if (child == 0) {
        if (!what.interrupt_when.empty())
            setpgid(0, 0);
        switch (what.stdin_from) {
        case Input::DevNull: dup2(open("/dev/null", O_RDONLY), STDIN_FILENO); break;
        case Input::Closed: close(STDIN_FILENO); break;
        case Input::SilentPipe: dup2(in_pipe[0], STDIN_FILENO); break;
        }
        signal(SIGPIPE, what.sigpipe_ignored ? SIG_IGN : SIG_DFL);
        switch (what.stdout_to) {
        case Output::Captured:
        case Output::NoReader: dup2(out_pipe[1], STDOUT_FILENO); break;
        case Output::DevFull: dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO); break;
        case Output::Closed: close(STDOUT_FILENO); break;
        case Output::ReadOnly: dup2(open("/dev/null", O_RDONLY), STDOUT_FILENO); break;
        }
        dup2(what.stderr_on_dev_full ? open("/dev/full", O_WRONLY) : err_pipe[1], STDERR_FILENO);
        closefrom(STDERR_FILENO + 1);
        // An emulator named without a folder is looked for on the tests' own PATH.
        if (argv[0].find('/') == std::string::npos)
            execvpe(argv_p[0], argv_p.data(), env_p.data());
        else
            execve(argv_p[0], argv_p.data(), env_p.data());
        _exit(127);
    }

    Outcome ran;
    if (out_pipe[1] >= 0)
        close(out_pipe[1]);
    close(err_pipe[1]);
    if (in_pipe[0] >= 0)
        close(in_pipe[0]);  // the write end stays open, and silent, until the child has ended
    ran.status = status_of(drain_until_exit(child, out_pipe[0], err_pipe[0], what, ran));
    if (in_pipe[1] >= 0)
        close(in_pipe[1]);
    if (!emulator.empty())
        drop_emulator_line(ran.err);
    return ran;
}

std::vector<std::string> path_folders(const std::string& path) {
    std::vector<std::string> folders;
    std::istringstream joined(path);
    for (std::string folder; std::getline(joined, folder, ':');)
        folders.push_back(folder.empty() ? "." : folder);
    return folders;
}

std::string find_tool(const std::string& name, const std::string& path) {
    for (const std::string& folder : path_folders(path)) {
        const std::string candidate = folder + "/" + name;
        std::error_code ignored;
        if (std::filesystem::is_regular_file(candidate, ignored) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

Outcome run_tool(std::vector<std::string> argv, std::vector<std::string> env) {
    Command what;
    what.argv = std::move(argv);
    what.env = std::move(env);
    return run_program(what);
}

namespace {

std::string escaped(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string shown = "\"";
    for (unsigned char c : text) {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else if (c == '"' || c == '\\')
            shown += std::string("\\") + static_cast<char>(c);
        else if (c < 0x20 || c >= 0x7F)
            shown += std::string("\\x") + kHex[c >> 4] + kHex[c & 0xF];
        else
            shown += static_cast<char>(c);
    }
    return shown + "\"";
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Outcome& ran) {
    os << "out " << escaped(ran.out) << ", err " << escaped(ran.err) << ", status " << ran.status;
    return ran.timed_out ? os << ", timed out" : os;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& text, bool executable) {
    std::ofstream(path, std::ios::binary) << text;
    if (executable)
        std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                               std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "omer-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> sorted_names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> sorted_paths(const std::string& folder) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        paths.push_back(entry.path().lexically_relative(folder));
    std::sort(paths.begin(), paths.end());
    return std::vector<std::string>(paths.begin(), paths.end());
}
