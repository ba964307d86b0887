// What Debian's own tools say of a package's tree.
#ifndef OMER_TESTS_DEBIAN_H
#define OMER_TESTS_DEBIAN_H

#include <filesystem>
#include <string>

#include "support/run.h"

// The Installed-Size line that dpkg-gencontrol gives the package tree
// root, from a source package of its own in work with changelog.
inline std::string dpkg_installed_size(const std::string& gencontrol, const std::string& changelog,
                                       const std::string& root, const std::string& work) {
    std::filesystem::create_directories(work + "/debian");
    write_file(work + "/debian/control", "Source: omer\nMaintainer: The tests <tests@example.org>\n\n"
                                         "Package: omer\nArchitecture: any\nDescription: the program\n omer\n");
    std::filesystem::copy_file(changelog, work + "/debian/changelog");
    Command what;
    what.argv = {"/bin/sh", "-c", "cd \"$0\" && \"$1\" -pomer -P\"$2\" -O", work, gencontrol, root};
    const std::string control = run_program(what).out;
    const size_t at = control.find("\nInstalled-Size: ");
    return at == std::string::npos ? control : control.substr(at + 1, control.find('\n', at + 1) - at);
}

#endif
