// A GnuPG keyring of a test's own, for the tests that sign and verify.
#ifndef OMER_TESTS_KEYRING_H
#define OMER_TESTS_KEYRING_H

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run.h"

// A keyring in home, whose agent is stopped with it, for a test program
// compiled with GPG and GPGCONF.  A socket's path holds 107 bytes at most, which
// a home deep in a build folder passes, and where there is no
// /run/user/UID, gpg-agent puts its sockets in the home.  There each
// socket's name is a file that sends gpg-agent and its clients (by
// libassuan) to the socket of that name in home/sockets, by a short path
// through this program's open descriptor of that folder:
// /proc/PID/fd/N/NAME.
class Keyring {
  public:
    explicit Keyring(const std::string& home) : home_(home) {
        std::filesystem::create_directories(home + "/sockets");
        for (const std::string& folder : {home, home + "/sockets"})
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        sockets_ = open((home + "/sockets").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const std::string sockets = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(sockets_);
        for (const char* name : {"S.gpg-agent", "S.gpg-agent.extra", "S.gpg-agent.browser", "S.gpg-agent.ssh"})
            write_file(home + "/" + name, "%Assuan%\nsocket=" + sockets + "/" + name + "\n");
    }
    ~Keyring() {
        run_tool({GPGCONF, "--kill", "all"}, env());
        close(sockets_);
    }
    Keyring(const Keyring&) = delete;
    Keyring& operator=(const Keyring&) = delete;

    std::vector<std::string> env() const { return {"GNUPGHOME=" + home_}; }

    // A signing key with no passphrase for who, "Name <address>"; with
    // gpg's defaults where asked, a key that has an encryption subkey too.
    Outcome make_key(const std::string& who, bool gpgs_defaults = false) const {
        const char* algorithm = gpgs_defaults ? "default" : "ed25519";
        const char* usage = gpgs_defaults ? "default" : "sign";
        return run_tool({GPG, "--batch", "--passphrase", "", "--quick-gen-key", who, algorithm, usage, "never"}, env());
    }

  private:
    std::string home_;
    int sockets_;
};

#endif
