// The apt repository and the keyring package, made by their own scripts
// from the release's packages and a throwaway key, and read by the real
// apt: apt-get update, install and upgrade against a file: URI, into a
// root of the test's own, whose dpkg database has the C library alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/keyring.h"
#include "support/run.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

const std::string kVersion = VERSION;
const std::string kNewer = kVersion + "+test1";
// The release's time, which every file but the signatures carries.
const std::string kEpoch = "1766448000";  // 2025-12-23 00:00:00 UTC

std::string release_deb(const std::string& architecture) {
    return RELEASE_DIR "/omer_" + kVersion + "_" + architecture + ".deb";
}

// A throwaway signing key in a keyring of the test's own, and that key
// exported as the binary keyring that apt's Signed-By takes.
class SigningKey {
  public:
    SigningKey(const std::string& home, const std::string& address) : keyring_(home), address_(address) {
        Outcome made = keyring_.make_key("omer test <" + address + ">");
        EXPECT_EQ(made.status, 0) << made.err;
        exported_ = home + "/exported.pgp";
        Outcome exported = run_tool({GPG, "--batch", "--export", "--output", exported_, address}, keyring_.env());
        EXPECT_EQ(exported.status, 0) << exported.err;
    }

    // What a script that signs with this key needs.
    std::vector<std::string> env() const {
        std::vector<std::string> env = keyring_.env();
        env.insert(env.end(), {"OMER_SIGNING_KEY=" + address_, "SOURCE_DATE_EPOCH=" + kEpoch});
        return env;
    }
    const std::string& exported() const { return exported_; }

  private:
    Keyring keyring_;
    std::string address_, exported_;
};

// packaging/scripts/apt-repository FOLDER DEB..., signed by key.
Outcome make_repository(const SigningKey& key, const std::string& folder, const std::vector<std::string>& debs) {
    std::vector<std::string> argv = {SOURCE_DIR "/packaging/scripts/apt-repository", folder};
    argv.insert(argv.end(), debs.begin(), debs.end());
    return run_tool(argv, key.env());
}

// The release's amd64 package as a newer version, in folder, by a name
// that says nothing of what it is.
std::string newer_package(const std::string& folder) {
    const std::string tree = folder + "/newer";
    EXPECT_EQ(run_tool({DPKG_DEB, "--raw-extract", release_deb("amd64"), tree}).status, 0);
    std::string control = read_file(tree + "/DEBIAN/control");
    const std::string field = "\nVersion: " + kVersion + "\n";
    control.replace(control.find(field), field.size(), "\nVersion: " + kNewer + "\n");
    write_file(tree + "/DEBIAN/control", control);
    const std::string deb = folder + "/newer.deb";
    EXPECT_EQ(run_tool({DPKG_DEB, "--root-owner-group", "--build", tree, deb}).status, 0);
    return deb;
}

// A root of apt's and dpkg's own: an empty system but for the C library
// in dpkg's database, and apt's settings in root/apt.conf, which
// APT_CONFIG names, so that nothing of this machine's apt is read.
class AptRoot {
  public:
    explicit AptRoot(const std::string& root) : root_(root) {
        for (const char* folder : {"etc/apt/sources.list.d", "etc/apt/apt.conf.d", "etc/apt/preferences.d",
                                   "var/lib/dpkg/updates", "var/lib/dpkg/info", "var/lib/apt/lists/partial",
                                   "var/cache/apt/archives/partial", "var/log/apt"})
            fs::create_directories(root + "/" + folder);
        write_file(root + "/var/lib/dpkg/status",
                   "Package: libc6\nStatus: install ok installed\nPriority: optional\nSection: libs\n"
                   "Maintainer: none\nArchitecture: amd64\nMulti-Arch: same\nVersion: 2.36-9\n"
                   "Description: the C library, as the machine has it\n\n");
        write_file(root + "/apt.conf", "Dir \"" + root + "/\";\n"
                   "Dir::State::status \"" + root + "/var/lib/dpkg/status\";\n"
                   "Dir::Etc::main \"" + root + "/etc/apt/apt.conf\";\n"
                   "Dir::Etc::Parts \"" + root + "/etc/apt/apt.conf.d\";\n"
                   "Dir::Bin::dpkg \"" DPKG "\";\n"
                   "DPkg::Options { \"--root=" + root + "\"; \"--log=/dev/null\"; \"--force-not-root\"; };\n"
                   "APT::Architecture \"amd64\";\n"
                   "APT::Sandbox::User \"root\";\n"
                   "Acquire::Languages \"none\";\n");
    }

    // The repository at folder, signed by the key of keyring.
    void add_source(const std::string& folder, const std::string& keyring) const {
        write_file(root_ + "/etc/apt/sources.list.d/omer.sources",
                   "Types: deb\nURIs: file:" + folder + "\nSuites: stable\nComponents: main\nSigned-By: " + keyring +
                       "\n");
    }

    Outcome apt_get(std::vector<std::string> args) const {
        args.insert(args.begin(), APT_GET);
        return run_tool(args, env());
    }

    // The version of package that dpkg's database in the root holds.
    std::string installed(const std::string& package) const {
        return run_tool({DPKG_QUERY, "--admindir=" + root_ + "/var/lib/dpkg", "--show", "--showformat=${Version}",
                         package})
            .out;
    }

    std::vector<std::string> env() const {
        return {"APT_CONFIG=" + root_ + "/apt.conf", "PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
    }
    const std::string& path() const { return root_; }

  private:
    std::string root_;
};

class AptRepository : public testing::Test {
  protected:
    AptRepository() : key_(work_.path() + "/gnupg", "test@example.org"), root_(work_.path() + "/root") {}

    std::string repository() const { return work_.path() + "/repository"; }

    TempDir work_;
    SigningKey key_;
    AptRoot root_;
};

// apt takes the repository, installs the one version listed, and once a
// newer one is added, upgrades to it.
TEST_F(AptRepository, InstallsTheVersionListedAndUpgradesToANewerOne) {
    const std::string newer = newer_package(work_.path());
    ASSERT_EQ(make_repository(key_, repository(), {release_deb("amd64")}), (Outcome{"", "", 0}));
    root_.add_source(repository(), key_.exported());
    Outcome updated = root_.apt_get({"update"});
    ASSERT_EQ(updated.status, 0) << updated.out << updated.err;
    Outcome installed = root_.apt_get({"install", "--yes", "omer"});
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    EXPECT_EQ(root_.installed("omer"), kVersion);
    EXPECT_TRUE(fs::exists(root_.path() + "/usr/bin/omer"));

    fs::remove_all(repository());
    ASSERT_EQ(make_repository(key_, repository(), {release_deb("amd64"), newer}), (Outcome{"", "", 0}));
    ASSERT_EQ(root_.apt_get({"update"}).status, 0);
    Outcome upgraded = root_.apt_get({"upgrade", "--yes"});
    ASSERT_EQ(upgraded.status, 0) << upgraded.out << upgraded.err;
    EXPECT_EQ(root_.installed("omer"), kNewer);
}

// A folder given by a name that ends in a line break is made by that
// name, not by the name without it.
TEST_F(AptRepository, MakesTheFolderByTheNameGivenWhole) {
    const std::string name = work_.path() + "/repository\n";
    ASSERT_EQ(make_repository(key_, name, {release_deb("amd64")}), (Outcome{"", "", 0}));
    EXPECT_TRUE(fs::exists(name + "/dists/stable/InRelease"));
    EXPECT_FALSE(fs::exists(repository()));
}

// A Packages file changed after the Release file was signed: its hash
// no longer holds, and apt takes none of it.
TEST_F(AptRepository, RefusesAPackagesFileChangedAfterSigning) {
    ASSERT_EQ(make_repository(key_, repository(), {release_deb("amd64")}), (Outcome{"", "", 0}));
    const std::string packages = repository() + "/dists/stable/main/binary-amd64/Packages";
    write_file(packages, read_file(packages) + "\n");
    root_.add_source(repository(), key_.exported());
    Outcome updated = root_.apt_get({"update"});
    EXPECT_NE(updated.status, 0) << updated.out;
    EXPECT_NE(root_.apt_get({"install", "--yes", "omer"}).status, 0);
    EXPECT_EQ(root_.installed("omer"), "");
}

// Signed by another key than the one that Signed-By names.
TEST_F(AptRepository, RefusesARepositorySignedByAnotherKey) {
    const SigningKey other(work_.path() + "/other", "other@example.org");
    ASSERT_EQ(make_repository(other, repository(), {release_deb("amd64")}), (Outcome{"", "", 0}));
    root_.add_source(repository(), key_.exported());
    Outcome updated = root_.apt_get({"update"});
    EXPECT_NE(updated.status, 0) << updated.out;
    EXPECT_THAT(updated.err, testing::HasSubstr("NO_PUBKEY"));
}

// Each field of a Packages stanza: "Name: value" lines, from a blank
// line to the next.
std::vector<std::vector<std::string>> stanzas(const std::string& text) {
    std::vector<std::vector<std::string>> found(1);
    for (const std::string& line : lines_of(text)) {
        if (line.empty())
            found.emplace_back();
        else
            found.back().push_back(line);
    }
    std::erase_if(found, [](const auto& stanza) { return stanza.empty(); });
    return found;
}

std::string field_of(const std::vector<std::string>& stanza, const std::string& name) {
    for (const std::string& line : stanza)
        if (line.rfind(name + ": ", 0) == 0)
            return line.substr(name.size() + 2);
    return "";
}

// The release's packages, one for each architecture: each architecture's
// Packages lists that architecture's alone, with its SHA256; the Release
// file names every architecture, the component and the release's time;
// and all but the signatures are the same bytes when made again.
TEST_F(AptRepository, ListsEachArchitecturesPackageWithItsSha256) {
    std::vector<std::string> debs, architectures;
    const std::string prefix = "omer_" + kVersion + "_";
    for (const std::string& name : sorted_names(RELEASE_DIR)) {
        if (name.rfind(prefix, 0) == 0 && fs::path(name).extension() == ".deb") {
            debs.push_back(RELEASE_DIR "/" + name);
            architectures.push_back(name.substr(prefix.size(), name.size() - prefix.size() - 4));
        }
    }
    ASSERT_EQ(architectures.size(), 8u);
    ASSERT_EQ(make_repository(key_, repository(), debs), (Outcome{"", "", 0}));
    // Readable by all: apt reads a file: repository as a user of its own.
    std::vector<std::string> not_readable;
    for (const auto& entry : fs::recursive_directory_iterator(repository()))
        if ((entry.status().permissions() & fs::perms::others_read) == fs::perms::none)
            not_readable.push_back(entry.path().string());
    if ((fs::status(repository()).permissions() & fs::perms::others_exec) == fs::perms::none)
        not_readable.push_back(repository());
    EXPECT_EQ(not_readable, std::vector<std::string>{});
    for (const std::string& architecture : architectures) {
        SCOPED_TRACE(architecture);
        const auto listed = stanzas(read_file(repository() + "/dists/stable/main/binary-" + architecture + "/Packages"));
        ASSERT_EQ(listed.size(), 1u);
        const std::string filename = "pool/main/o/omer/omer_" + kVersion + "_" + architecture + ".deb";
        EXPECT_EQ(field_of(listed[0], "Filename"), filename);
        EXPECT_EQ(field_of(listed[0], "Architecture"), architecture);
        EXPECT_EQ(field_of(listed[0], "SHA256"),
                  run_tool({"sha256sum", release_deb(architecture)}).out.substr(0, 64));
        EXPECT_EQ(read_file(repository() + "/" + filename), read_file(release_deb(architecture)));
    }
    const auto release = stanzas(read_file(repository() + "/dists/stable/Release"));
    ASSERT_FALSE(release.empty());
    std::string names;
    for (const std::string& architecture : architectures)
        names += (names.empty() ? "" : " ") + architecture;
    EXPECT_EQ(field_of(release[0], "Architectures"), names);
    EXPECT_EQ(field_of(release[0], "Components"), "main");
    EXPECT_EQ(field_of(release[0], "Suite"), "stable");
    EXPECT_EQ(field_of(release[0], "Date"), "Tue, 23 Dec 2025 00:00:00 UTC");

    const std::string again = work_.path() + "/again";
    ASSERT_EQ(make_repository(key_, again, debs), (Outcome{"", "", 0}));
    for (const auto& entry : fs::recursive_directory_iterator(repository())) {
        const std::string relative = fs::relative(entry.path(), repository()).string();
        if (entry.is_regular_file() && relative != "dists/stable/InRelease" && relative != "dists/stable/Release.gpg") {
            EXPECT_EQ(read_file(again + "/" + relative), read_file(entry.path().string())) << relative;
        }
    }
}

// The keyring package, made for a repository at a file: URL: lintian
// gives it no tag; dpkg installs its keyring, its source and its docs;
// and apt, reading that source, takes the repository with the installed
// keyring (bound over /etc/apt/keyrings in a mount namespace of its
// own, where it looks for it).  Removed, the package leaves its source
// with its key, so that apt still reads the repository; purged, neither.
TEST_F(AptRepository, KeyringPackageInstallsTheKeyAndASourceThatAptReads) {
    const std::string made = work_.path() + "/made";
    fs::create_directory(made);
    Outcome packed = run_tool({SOURCE_DIR "/packaging/scripts/archive-keyring", release_deb("amd64"), key_.exported(),
                               "file:" + repository(), made},
                              {"SOURCE_DATE_EPOCH=" + kEpoch});
    ASSERT_EQ(packed, (Outcome{"", "", 0}));
    const std::string keyring_deb = made + "/omer-archive-keyring_" + kVersion + "_all.deb";
    ASSERT_TRUE(fs::exists(keyring_deb));
    EXPECT_EQ(run_tool({LINTIAN, "-I", "--pedantic", keyring_deb}).out, "");
    // The same bytes whatever compression dpkg-deb's environment asks
    // for, and into a folder given by a relative name, where a CDPATH
    // with "." would have each cd print its folder.
    struct Anyhow {
        const char* folder;
        std::vector<std::string> env;
    };
    for (const Anyhow& row : {Anyhow{"anyhow", {"DPKG_DEB_COMPRESSOR_TYPE=gzip", "DPKG_DEB_COMPRESSOR_LEVEL=0"}},
                              Anyhow{"cdpath", {"CDPATH=.:" + work_.path()}}}) {
        fs::create_directory(work_.path() + "/" + row.folder);
        std::vector<std::string> env = row.env;
        env.push_back("SOURCE_DATE_EPOCH=" + kEpoch);
        EXPECT_EQ(run_tool({"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", work_.path(),
                            SOURCE_DIR "/packaging/scripts/archive-keyring", release_deb("amd64"), key_.exported(),
                            "file:" + repository(), row.folder},
                           env),
                  (Outcome{"", "", 0}))
            << row.folder;
        EXPECT_EQ(read_file(work_.path() + "/" + row.folder + "/omer-archive-keyring_" + kVersion + "_all.deb"),
                  read_file(keyring_deb))
            << row.folder;
    }
    // Made again where its name is taken, by the package or by a folder:
    // it stops, and what holds the name stays as it was.
    const std::string made_again = work_.path() + "/again";
    fs::create_directories(made_again + "/omer-archive-keyring_" + kVersion + "_all.deb");
    for (const std::string& folder : {made, made_again}) {
        const std::string taken = folder + "/omer-archive-keyring_" + kVersion + "_all.deb";
        const std::string before = fs::is_directory(taken) ? "a folder" : read_file(taken);
        EXPECT_EQ(run_tool({SOURCE_DIR "/packaging/scripts/archive-keyring", release_deb("amd64"), key_.exported(),
                            "file:" + repository(), folder}),
                  (Outcome{"", "packaging/scripts/archive-keyring: " + taken + " is there already\n", 1}));
        EXPECT_EQ(fs::is_directory(taken) ? "a folder" : read_file(taken), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }

    Outcome installed = run_tool({DPKG, "--root=" + root_.path(), "--log=/dev/null", "--force-not-root", "--install",
                                  keyring_deb},
                                 root_.env());
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    const std::string keyring = "/etc/apt/keyrings/omer-archive-keyring.pgp";
    EXPECT_EQ(read_file(root_.path() + keyring), read_file(key_.exported()));
    EXPECT_EQ(read_file(root_.path() + "/etc/apt/sources.list.d/omer.sources"),
              "Types: deb\nURIs: file:" + repository() + "\nSuites: stable\nComponents: main\nSigned-By: " + keyring +
                  "\n");
    EXPECT_EQ(run_tool({DPKG_QUERY, "--admindir=" + root_.path() + "/var/lib/dpkg", "--control-show",
                        "omer-archive-keyring", "conffiles"})
                  .out,
              keyring + "\n/etc/apt/sources.list.d/omer.sources\n");

    ASSERT_EQ(make_repository(key_, repository(), {release_deb("amd64"), keyring_deb}), (Outcome{"", "", 0}));
    std::vector<std::string> update = {"sh", "-c",
                                       "mount --bind \"$0\"/etc/apt/keyrings /etc/apt/keyrings && exec \"$@\"",
                                       root_.path(), APT_GET, "update"};
    update.insert(update.begin(), {"unshare", "--mount"});
    if (geteuid() != 0)
        update.insert(update.begin() + 1, "--map-root-user");
    Outcome updated = run_tool(update, root_.env());
    ASSERT_EQ(updated.status, 0) << updated.out << updated.err;
    Outcome policy = root_.apt_get({"install", "--yes", "omer"});
    EXPECT_EQ(policy.status, 0) << policy.out << policy.err;
    EXPECT_EQ(root_.installed("omer"), kVersion);

    const std::vector<std::string> dpkg = {DPKG, "--root=" + root_.path(), "--log=/dev/null", "--force-not-root"};
    std::vector<std::string> remove = dpkg;
    remove.insert(remove.end(), {"--remove", "omer-archive-keyring"});
    Outcome removed = run_tool(remove, root_.env());
    ASSERT_EQ(removed.status, 0) << removed.out << removed.err;
    EXPECT_EQ(read_file(root_.path() + keyring), read_file(key_.exported()));
    EXPECT_TRUE(fs::exists(root_.path() + "/etc/apt/sources.list.d/omer.sources"));
    updated = run_tool(update, root_.env());
    EXPECT_EQ(updated.status, 0) << updated.out << updated.err;
    std::vector<std::string> purge = dpkg;
    purge.insert(purge.end(), {"--purge", "omer-archive-keyring"});
    Outcome purged = run_tool(purge, root_.env());
    ASSERT_EQ(purged.status, 0) << purged.out << purged.err;
    EXPECT_FALSE(fs::exists(root_.path() + keyring));
    EXPECT_FALSE(fs::exists(root_.path() + "/etc/apt/sources.list.d/omer.sources"));
}

}  // namespace
