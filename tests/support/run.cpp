#include "support/run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

void drain(int out_fd, int err_fd, Outcome& ran) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&ran.out, &ran.err};
    int open_count = (out_fd >= 0) + 1;
    if (out_fd < 0)
        fds[0].fd = -1;
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

}  // namespace

Outcome run(const Command& what) {
    int out_pipe[2] = {-1, -1}, err_pipe[2];
    if (what.stdout_to == Output::Captured && pipe(out_pipe) != 0)
        std::abort();
    if (pipe(err_pipe) != 0)
        std::abort();

    std::vector<std::string> argv = what.argv;
    std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin"};
    env.insert(env.end(), what.env.begin(), what.env.end());
    std::vector<char*> argv_p = pointers(argv), env_p = pointers(env);

    pid_t child = fork();
    if (child == 0) {
        if (!what.cwd.empty() && chdir(what.cwd.c_str()) != 0)
            _exit(126);
        if (what.stdin_closed)
            close(STDIN_FILENO);
        else
            dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
        switch (what.stdout_to) {
        case Output::Captured: dup2(out_pipe[1], STDOUT_FILENO); break;
        case Output::DevFull: dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO); break;
        case Output::Closed: close(STDOUT_FILENO); break;
        }
        dup2(err_pipe[1], STDERR_FILENO);
        closefrom(STDERR_FILENO + 1);
        execve(argv_p[0], argv_p.data(), env_p.data());
        _exit(127);
    }

    Outcome ran;
    if (out_pipe[1] >= 0)
        close(out_pipe[1]);
    close(err_pipe[1]);
    drain(out_pipe[0], err_pipe[0], ran);
    int status = 0;
    waitpid(child, &status, 0);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ran;
}

void run_quietly(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    Command what;
    what.argv = argv;
    what.env = env;
    what.stdin_closed = true;
    Outcome ran = run(what);
    ASSERT_EQ(ran.status, 0) << argv[0] << " failed:\n" << ran.out << ran.err;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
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
