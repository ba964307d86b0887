// The release that packaging/scripts/release made, as its users meet it: the sums
// over its files; each .deb's fields, its lintian check, and its program
// unpacked and run on its own architecture, natively or under qemu-user;
// the amd64 one installed and removed again by dpkg; each archive for
// any Linux unpacked and its static program run from an empty root or
// under qemu-user; the Windows zip unpacked, its omer.exe's version read
// and the program run under Wine; the DOS zip unpacked, and the floppy
// image mounted in DOSBox and OMER.COM run from it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include "cases.h"
#include "omer/report.h"
#include "support/capture.h"
#include "../support/debian.h"
#include "support/dos_session.h"
#include "support/wine.h"
#include "support/elf.h"
#include "support/pe_version.h"
#include "support/rows.h"
#include "support/run.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

std::string in_release(const std::string& name) { return RELEASE_DIR "/" + name; }

// A PATH with the folders of the system's own programs, such as chroot
// and the ldconfig that dpkg looks for.
constexpr const char* kAdminPath = "/usr/sbin:/usr/bin:/sbin:/bin";

// text with CR LF line ends, as the zips hold the release notes and the licence.
std::string with_crlf(const std::string& text) {
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

// A port of omer's: its Debian architecture, its cross compiler's
// triplet, the qemu-user that runs its programs, and the compiler;
// amd64 runs here, by this build's compiler.
struct Port {
    std::string architecture, triplet, qemu, compiler;
};

std::ostream& operator<<(std::ostream& os, const Port& port) { return os << port.architecture; }

// amd64, then OMER_PORTS: "ARCH:TRIPLET:QEMU:COMPILER" words.
std::vector<Port> release_architectures() {
    std::vector<Port> ports = {{"amd64", "", "", CXX_COMPILER}};
    std::istringstream words(OMER_PORTS);
    for (std::string word; words >> word;) {
        std::vector<std::string> fields;
        std::istringstream in(word);
        for (std::string field; std::getline(in, field, ':');)
            fields.push_back(field);
        fields.resize(4);
        ports.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return ports;
}

std::string deb_of(const std::string& architecture) {
    return in_release(std::string("omer_") + VERSION + "_" + architecture + ".deb");
}

// The release's archives for any Linux, by their names, which uname -m
// gives; which architecture each is for, their programs tell.
std::vector<std::string> linux_archives() {
    const std::string prefix = std::string("omer-") + VERSION + "-linux-";
    std::vector<std::string> names;
    for (const std::string& name : sorted_names(RELEASE_DIR))
        if (name.rfind(prefix, 0) == 0 && name.size() > 7 && name.substr(name.size() - 7) == ".tar.gz")
            names.push_back(name);
    return names;
}

// A signed release, which SHA256SUMS.asc marks, holds the key as well,
// and the keyring package where it was given the repository's address;
// the key's signature over SHA256SUMS must hold, by the README's gpgv
// command.  An unsigned release has none of these.
TEST(ReleaseSums, HoldEachFileOfTheReleaseWithItsSha256) {
    const bool signed_release = fs::exists(in_release("SHA256SUMS.asc"));
    const std::string keyring_package = std::string("omer-archive-keyring_") + VERSION + "_all.deb";
    std::vector<std::string> expected = {std::string("omer-") + VERSION + "-dos.img",
                                         std::string("omer-") + VERSION + "-dos.zip"};
    const std::vector<std::string> archives = linux_archives();
    EXPECT_EQ(archives.size(), release_architectures().size());
    expected.insert(expected.end(), archives.begin(), archives.end());
    expected.push_back(std::string("omer-") + VERSION + "-windows.zip");
    expected.push_back(std::string("omer-") + VERSION + ".tar.gz");
    if (signed_release) {
        expected.push_back("omer-archive-keyring.asc");
        expected.push_back("omer-archive-keyring.pgp");
        if (fs::exists(in_release(keyring_package)))
            expected.push_back(keyring_package);
    }
    const size_t debs = expected.size();
    for (const Port& port : release_architectures())
        expected.push_back(fs::path(deb_of(port.architecture)).filename().string());
    std::sort(expected.begin() + debs, expected.end());

    EXPECT_EQ(names_summed(read_file(in_release("SHA256SUMS"))), expected);

    expected.push_back("SHA256SUMS");
    expected.push_back("PUBLISHING");
    if (signed_release) {
        expected.push_back("SHA256SUMS.asc");
        expected.push_back("apt");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted_names(RELEASE_DIR), expected);
    EXPECT_TRUE(signed_release || !fs::exists(in_release(keyring_package))) << "a keyring package with no signature";

    Outcome checked = run_tool({"/bin/sh", "-c", "cd \"$0\" && sha256sum --check --quiet SHA256SUMS", RELEASE_DIR});
    EXPECT_EQ(checked, (Outcome{"", "", 0}));
    if (!signed_release)
        return;
    const std::string gpgv = find_tool("gpgv");
    if (gpgv.empty())
        GTEST_SKIP() << "needs gpgv to check the signature";
    Outcome verified = run_tool({"/bin/sh", "-c",
                                 "cd \"$0\" && exec \"$1\" --keyring ./omer-archive-keyring.pgp SHA256SUMS.asc SHA256SUMS",
                                 RELEASE_DIR, gpgv});
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_THAT(verified.err, testing::HasSubstr("gpgv: Good signature from \"")) << verified.err;
    // The fingerprint that PUBLISHING tells the publisher to show is the one gpgv names.
    const std::string publishing = read_file(in_release("PUBLISHING"));
    const std::string before = "where users check it:\n";
    const size_t at = publishing.find(before);
    ASSERT_NE(at, std::string::npos) << publishing;
    const size_t from = at + before.size();
    const std::string fingerprint = publishing.substr(from, publishing.find('\n', from) - from);
    EXPECT_THAT(verified.err, testing::HasSubstr(" key " + fingerprint + "\n")) << publishing;
}

// The fault shim built for a port by its own cross compiler, whose ELF
// machine its programs must have; amd64's is this build's.
std::string shim_of(const Port& port) {
    return port.qemu.empty() ? std::string(FAULT_SHIM) : SHIMS_DIR "/fault_shim-" + port.architecture + ".so";
}

// program, unpacked from the package for port, at the tenth of April:
// here under libfaketime, elsewhere under qemu-user with that
// architecture's libraries and the fault shim built for it.
Command at_the_tenth_of_april(const Port& port, const std::string& program) {
    if (port.qemu.empty())
        return frozen_run(program, kTenthOfApril);
    Command what;
    what.argv = {program};
    what.emulator = {port.qemu, "-L", "/usr/" + port.triplet};
    what.env = shim_clock_at(epoch_seconds_of(kTenthOfApril), kTenthOfApril.tz, shim_of(port));
    return what;
}

class ReleaseDeb : public testing::TestWithParam<Port> {
  protected:
    std::string deb() const { return deb_of(GetParam().architecture); }
    TempDir work_;
};

// Every package depends on the C library as the native one does: omer
// calls the same few functions of it on every architecture.
TEST_P(ReleaseDeb, HasTheFieldsOfItsArchitecture) {
    const std::string depends = run_tool({DPKG_DEB, "-f", deb_of("amd64"), "Depends"}).out;
    ASSERT_EQ(depends.rfind("libc6 (>= ", 0), 0u) << depends;
    Outcome fields = run_tool({DPKG_DEB, "-f", deb(), "Package", "Version", "Architecture", "Multi-Arch", "Depends"});
    EXPECT_EQ(fields, (Outcome{std::string("Package: omer\nVersion: ") + VERSION + "\nArchitecture: " +
                                          GetParam().architecture + "\nMulti-Arch: foreign\nDepends: " + depends,
                                      "", 0}));
}

TEST_P(ReleaseDeb, PassesLintianWithNoTag) {
    Outcome checked = run_tool({LINTIAN, "-I", "--pedantic", deb()});
    EXPECT_EQ(checked.out, "");
    EXPECT_EQ(checked.status, 0) << checked.err;
}

TEST_P(ReleaseDeb, GivesDpkgsOwnInstalledSize) {
    ASSERT_EQ(run_tool({DPKG_DEB, "-x", deb(), work_.path() + "/root"}).status, 0);
    EXPECT_EQ("Installed-Size: " + run_tool({DPKG_DEB, "-f", deb(), "Installed-Size"}).out,
              dpkg_installed_size(DPKG_GENCONTROL, KIT_BUILD_DIR "/changelog", work_.path() + "/root",
                                  work_.path() + "/source"));
}

TEST_P(ReleaseDeb, HoldsAProgramForItsArchitectureThatPrintsTheTwoLines) {
    ASSERT_EQ(run_tool({DPKG_DEB, "-x", deb(), work_.path() + "/root"}).status, 0);
    const std::string program = work_.path() + "/root/usr/bin/omer";
    const ElfFacts built = read_elf(program), shim = read_elf(shim_of(GetParam()));
    ASSERT_TRUE(built.read && shim.read);
    EXPECT_EQ(built.target, shim.target);
    EXPECT_EQ(run_program(at_the_tenth_of_april(GetParam(), program)), (Outcome{kTenthOfAprilOutput, "", 0}));
}

INSTANTIATE_TEST_SUITE_P(Architectures, ReleaseDeb, testing::ValuesIn(release_architectures()),
                         [](const testing::TestParamInfo<Port>& port) { return port.param.architecture; });

// Every package of the release, the keyring package too, names the one
// maintainer and home page (or none) that the release was made with, and
// each entry of its changelog is signed by that maintainer; a signed
// release's maintainer is not the kit's placeholder.
TEST(ReleasePackages, CarryOneMaintainerWhoSignsEachChangelogEntry) {
    const std::string amd64 = deb_of("amd64");
    const Outcome own = run_tool({DPKG_DEB, "-f", amd64, "Maintainer", "Homepage"});
    ASSERT_EQ(own.out.rfind("Maintainer: ", 0), 0u) << own.out;
    const std::string maintainer = own.out.substr(12, own.out.find('\n') - 12);
    if (fs::exists(in_release("SHA256SUMS.asc"))) {
        EXPECT_NE(maintainer, OMER_PLACEHOLDER_MAINTAINER);
    }
    std::vector<std::string> debs;
    for (const std::string& name : sorted_names(RELEASE_DIR))
        if (name.ends_with(".deb"))
            debs.push_back(name);
    EXPECT_EQ(debs.size(), release_architectures().size() + fs::exists(in_release(std::string("omer-archive-keyring_") +
                                                                                  VERSION + "_all.deb")));
    for (const std::string& deb : debs) {
        EXPECT_EQ(run_tool({DPKG_DEB, "-f", in_release(deb), "Maintainer", "Homepage"}), own) << deb;
        TempDir root;
        ASSERT_EQ(run_tool({DPKG_DEB, "-x", in_release(deb), root.path()}).status, 0) << deb;
        const std::string package = deb.substr(0, deb.find('_'));
        const Outcome changelog =
            run_tool({find_tool("gzip"), "-dc", root.path() + "/usr/share/doc/" + package + "/changelog.gz"});
        ASSERT_EQ(changelog.status, 0) << deb << changelog.err;
        int signed_entries = 0;
        for (const std::string& line : lines_of(changelog.out))
            if (line.rfind(" -- ", 0) == 0) {
                ++signed_entries;
                EXPECT_EQ(line.substr(4, line.find("  ", 4) - 4), maintainer) << deb;
            }
        EXPECT_GE(signed_entries, 1) << deb << changelog.out;
    }
}

// The archive for any Linux whose program is for port: the only one of
// the release whose program has the ELF machine of the port's fault shim,
// unpacked into folder; its name, or "" where none or several are.
std::string linux_archive_of(const Port& port, const std::string& folder) {
    const ElfFacts shim = read_elf(shim_of(port));
    std::string found;
    for (const std::string& archive : linux_archives()) {
        const std::string into = folder + "/" + archive;
        fs::create_directories(into);
        if (run_tool({find_tool("tar"), "-C", into, "-xzf", in_release(archive)}).status != 0)
            continue;
        const std::string name = archive.substr(0, archive.size() - 7);
        if (read_elf(into + "/" + name + "/omer").target == shim.target) {
            if (!found.empty())
                return "";
            found = name;
        }
    }
    return found;
}

// The report line that omer prints on the local date of seconds in zone.
std::string report_line_at(time_t seconds, const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
    struct tm local {};
    localtime_r(&seconds, &local);
    unsetenv("TZ");
    tzset();
    Capture::reset();
    Console out = Capture::console();
    write_report_line(out, CalendarDate{static_cast<uint32_t>(local.tm_year + 1900),
                                        static_cast<uint8_t>(local.tm_mon + 1), static_cast<uint8_t>(local.tm_mday)});
    return Capture::written;
}

// The README's table of uname -m's names leads each user to an archive.
TEST(ReleaseLinuxNames, AreEachInTheReadmesTable) {
    const std::string readme = read_file(SOURCE_DIR "/README.md");
    for (const std::string& archive : linux_archives()) {
        const std::string machine = archive.substr(archive.find("-linux-") + 7, archive.size() - 7 - archive.find("-linux-") - 7);
        EXPECT_THAT(readme, testing::HasSubstr("| `omer-VERSION-linux-" + machine + ".tar.gz`")) << archive;
    }
}

class ReleaseLinux : public testing::TestWithParam<Port> {};

// Each way a user gives a zone, as TZ holds it (nullptr: unset, so that
// /etc/localtime rules), and the zone in which this build's C library,
// the .deb's, reads the same date.
struct ZoneRow {
    const char* tz;
    const char* read_as;
};

// The zone of the root's /etc/localtime: 14 hours ahead of UTC, so that
// its date is mostly not UTC's.
constexpr const char* kLocaltimeZone = "Pacific/Kiritimati";

const ZoneRow kZones[] = {
    {"UTC", "UTC"},
    {nullptr, kLocaltimeZone},
    {"Asia/Tokyo", "Asia/Tokyo"},
    {":Asia/Tokyo", ":Asia/Tokyo"},
    {"/usr/share/zoneinfo/Asia/Tokyo", "/usr/share/zoneinfo/Asia/Tokyo"},
    {"EST5EDT,M3.2.0,M11.1.0", "EST5EDT,M3.2.0,M11.1.0"},
    {"JST-9", "JST-9"},
    {"IST-5:30", "IST-5:30"},
    {"<+1345>-13:45", "<+1345>-13:45"},
    {"Nowhere/Land", "Nowhere/Land"},
    {"", ""},
};

// The static program, from an empty root where this machine runs it
// (amd64, and i386 where the kernel can), under qemu-user elsewhere, in
// each row's zone, the root holding /etc/localtime and the named zones'
// files.  No preloaded clock reaches a static program: the date is read
// before and after the run, and its first line must be the report line
// of one of them.
TEST_P(ReleaseLinux, ArchiveHoldsAStaticProgramThatPrintsTheTwoLinesFromAnEmptyRoot) {
    TempDir work;
    const std::string name = linux_archive_of(GetParam(), work.path());
    ASSERT_NE(name, "") << "no one archive for " << GetParam().architecture;
    const std::string folder = work.path() + "/" + name + ".tar.gz/" + name;
    EXPECT_EQ(sorted_names(folder), (std::vector<std::string>{"CHANGES", "LICENSE", "README", "omer", "omer.1"}));
    const ElfFacts elf = read_elf(folder + "/omer");
    EXPECT_EQ(elf.interpreter, "");
    EXPECT_EQ(elf.needed, std::vector<std::string>{});
    EXPECT_TRUE(elf.pie) << "static-pie: musl has the start file of one on every architecture";

    const std::string root = work.path() + "/root";
    fs::create_directories(root + "/usr/share/zoneinfo/Asia");
    fs::create_directories(root + "/etc");
    fs::copy_file(folder + "/omer", root + "/omer");
    fs::copy_file("/usr/share/zoneinfo/Asia/Tokyo", root + "/usr/share/zoneinfo/Asia/Tokyo");
    fs::copy_file(std::string("/usr/share/zoneinfo/") + kLocaltimeZone, root + "/etc/localtime");
    // qemu-user finds the program's files in the root first, as chroot would.
    const std::vector<std::string> under_qemu = {GetParam().qemu, "-L", root, root + "/omer"};
    for (const ZoneRow& zone : kZones) {
        Command what;
        if (GetParam().qemu.empty() || GetParam().architecture == "i386") {
            what.argv = {find_tool("chroot", kAdminPath), root, "/omer"};
            if (geteuid() != 0)
                what.argv.insert(what.argv.begin(), {find_tool("unshare", kAdminPath), "--map-root-user"});
        } else {
            what.argv = under_qemu;
        }
        if (zone.tz != nullptr)
            what.env = {std::string("TZ=") + zone.tz};
        const time_t before = time(nullptr);
        Outcome ran = run_program(what);
        const time_t after = time(nullptr);
        if (GetParam().architecture == "i386" && ran.status == 126) {  // a kernel without 32-bit x86
            what.argv = under_qemu;
            ran = run_program(what);
        }
        SCOPED_TRACE(zone.tz == nullptr ? "TZ unset" : zone.tz);
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(ran.err, "");
        const std::string first = ran.out.substr(0, ran.out.find("\r\n") + 2);
        EXPECT_TRUE(first == report_line_at(before, zone.read_as) || first == report_line_at(after, zone.read_as))
            << ran.out;
        EXPECT_TRUE(is_exhortation_line(ran.out.substr(first.size()))) << ran.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Architectures, ReleaseLinux, testing::ValuesIn(release_architectures()),
                         [](const testing::TestParamInfo<Port>& port) { return port.param.architecture; });

// The commands of the block under LEAD in an archive's note, each line
// indented by four blanks, up to the first blank line.
std::string note_block(const std::string& note, const std::string& lead) {
    const size_t at = note.find("\n" + lead + "\n\n");
    if (at == std::string::npos)
        return "";
    std::string commands;
    std::istringstream lines(note.substr(at + lead.size() + 3));
    for (std::string line; std::getline(lines, line) && line.rfind("    ", 0) == 0;)
        commands += line.substr(4) + "\n";
    return commands;
}

// The archive's own note, its commands for oneself typed as they stand,
// with a home of the test's own: it unpacks in the archive's folder and
// runs there; the program and its page land where the note says, whole,
// the folders made; and its removal takes both away.
TEST(ReleaseLinuxNote, CommandsForYourselfRunAsTheyStand) {
    TempDir work;
    const std::string name = linux_archive_of(release_architectures().front(), work.path());
    ASSERT_NE(name, "");
    const std::string note = read_file(work.path() + "/" + name + ".tar.gz/" + name + "/README");
    const std::string downloads = work.path() + "/downloads", home = work.path() + "/home";
    fs::create_directories(downloads);
    fs::create_directory(home);
    fs::copy_file(in_release(name + ".tar.gz"), downloads + "/" + name + ".tar.gz");
    const auto typed = [&](const std::string& lead, const std::string& in) {
        const std::string commands = note_block(note, lead);
        EXPECT_NE(commands, "") << lead << "\n" << note;
        return run_tool({"/bin/sh", "-c", "cd \"$0\" && eval \"$1\"", in, commands}, {"HOME=" + home});
    };
    Outcome unpacked = typed("In the folder that holds the archive:", downloads);
    EXPECT_EQ(unpacked.status, 0) << unpacked.err;
    EXPECT_EQ(unpacked.err, "");
    EXPECT_TRUE(is_exhortation_line(unpacked.out.substr(std::min(unpacked.out.size(), unpacked.out.find("\n") + 1))))
        << unpacked.out;
    const std::string folder = downloads + "/" + name;
    EXPECT_EQ(typed("For yourself, in that folder:", folder), (Outcome{"", "", 0}));
    EXPECT_EQ(read_file(home + "/.local/bin/omer"), read_file(folder + "/omer"));
    EXPECT_EQ(read_file(home + "/.local/share/man/man1/omer.1"), read_file(folder + "/omer.1"));
    EXPECT_EQ(fs::status(home + "/.local/bin/omer").permissions(), fs::perms(0755));
    EXPECT_EQ(typed("For yourself:", folder), (Outcome{"", "", 0}));
    EXPECT_FALSE(fs::exists(home + "/.local/bin/omer"));
    EXPECT_FALSE(fs::exists(home + "/.local/share/man/man1/omer.1"));
}

// The note's commands for every user name the same files as its own for
// oneself, under /usr/local for ~/.local, so that each removal takes
// what its install put.
TEST(ReleaseLinuxNote, CommandsForEveryUserMirrorThoseForYourself) {
    TempDir work;
    const std::string name = linux_archive_of(release_architectures().front(), work.path());
    ASSERT_NE(name, "");
    const std::string note = read_file(work.path() + "/" + name + ".tar.gz/" + name + "/README");
    for (const auto& [own, all] : {std::pair<std::string, std::string>{"For yourself, in that folder:",
                                                                        "For every user, as root, in that folder:"},
                                   {"For yourself:", "For every user, as root:"}}) {
        std::string mine = note_block(note, own);
        ASSERT_NE(mine, "") << own;
        for (size_t at; (at = mine.find("~/.local/")) != std::string::npos;)
            mine.replace(at, 9, "/usr/local/");
        EXPECT_EQ(note_block(note, all), mine) << all;
    }
}

// The processors that the README names for an archive, as qemu-user has
// them: the program of the archive for an architecture runs on those it
// is for, and dies on an instruction that the others lack.
struct ProcessorCase {
    std::string name;
    std::string architecture;
    std::string cpu;  // qemu's name for it
    bool runs;
};

Port port_of(const std::string& architecture) {
    for (const Port& port : release_architectures())
        if (port.architecture == architecture)
            return port;
    return {};
}

class ReleaseLinuxProcessor : public testing::TestWithParam<ProcessorCase> {};

TEST_P(ReleaseLinuxProcessor, RunsTheArchiveWhereTheReadmeSendsIt) {
    const ProcessorCase& row = GetParam();
    const Port port = port_of(row.architecture);
    ASSERT_NE(port.qemu, "") << "no port " << row.architecture;
    TempDir work;
    const std::string name = linux_archive_of(port, work.path());
    ASSERT_NE(name, "") << "no one archive for " << row.architecture;
    Command what;
    what.argv = {port.qemu, "-cpu", row.cpu, work.path() + "/" + name + ".tar.gz/" + name + "/omer"};
    what.env = {"TZ=UTC"};
    const Outcome ran = run_program(what);
    // What qemu says of the signal on standard error is its own wording.
    EXPECT_EQ(ran.status, row.runs ? 0 : 128 + SIGILL) << ran;
    EXPECT_EQ(ran.out.empty(), !row.runs) << ran;
}

const ProcessorCase kProcessors[] = {
    {"I386OnAPentiumII", "i386", "pentium2", true},
    {"I386NotOnAPentium", "i386", "pentium", false},
    {"ArmelOnAPiOneOrZero", "armel", "arm1176", true},
    {"ArmhfOnAPiTwo", "armhf", "cortex-a7", true},
    {"ArmhfNotOnAPiOneOrZero", "armhf", "arm1176", false},
};

INSTANTIATE_TEST_SUITE_P(Processors, ReleaseLinuxProcessor, testing::ValuesIn(kProcessors), row_name);

// Every path under root but dpkg's own database.
std::vector<std::string> outside_dpkgs_database(const std::string& root) {
    std::vector<std::string> paths;
    for (const std::string& path : sorted_paths(root))
        if (path != "var" && path != "var/lib" && path.rfind("var/lib/dpkg", 0) != 0)
            paths.push_back(path);
    return paths;
}

TEST(ReleaseDebInstall, DpkgInstallsTheAmd64PackageAndPurgesItWithoutATrace) {
    TempDir work;
    const std::string root = work.path() + "/root";
    fs::create_directories(root + "/var/lib/dpkg/info");
    fs::create_directories(root + "/var/lib/dpkg/updates");
    write_file(root + "/var/lib/dpkg/status", "");
    // dpkg looks for ldconfig and the like on PATH; the C library is not
    // in the scratch root's database.
    const std::vector<std::string> env = {std::string("PATH=") + kAdminPath};
    const std::vector<std::string> dpkg = {DPKG, "--root=" + root, "--log=/dev/null", "--force-not-root",
                                           "--force-depends"};
    std::vector<std::string> install = dpkg;
    install.insert(install.end(), {"--install", deb_of("amd64")});
    Outcome installed = run_tool(install, env);
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    EXPECT_EQ(outside_dpkgs_database(root),
              (std::vector<std::string>{"usr", "usr/bin", "usr/bin/omer", "usr/share", "usr/share/doc",
                                        "usr/share/doc/omer", "usr/share/doc/omer/changelog.gz",
                                        "usr/share/doc/omer/copyright", "usr/share/man", "usr/share/man/man1",
                                        "usr/share/man/man1/omer.1.gz"}));
    EXPECT_EQ(run_program(frozen_run(root + "/usr/bin/omer", kTenthOfApril)), (Outcome{kTenthOfAprilOutput, "", 0}));

    std::vector<std::string> purge = dpkg;
    purge.insert(purge.end(), {"--purge", "omer"});
    Outcome purged = run_tool(purge, env);
    ASSERT_EQ(purged.status, 0) << purged.out << purged.err;
    EXPECT_EQ(outside_dpkgs_database(root), std::vector<std::string>{});
}

// zip's names, in the order that it holds them.
std::vector<std::string> names_in(const std::string& zip) { return lines_of(run_tool({UNZIP, "-Z1", zip}).out); }

// The note for a console's own user: plain ASCII in CR LF, each line
// within the 80 columns of a DOS screen, that names its version.
void expect_console_note(const std::string& note, const std::string& console) {
    EXPECT_EQ(note.rfind(std::string("omer ") + VERSION + " for " + console + ", ", 0), 0u) << note.substr(0, 80);
    size_t line = 1, column = 0;
    for (size_t at = 0; at < note.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(note[at]);
        if (c == '\r') {
            EXPECT_EQ(note.substr(at, 2), "\r\n") << "line " << line;
            ++line, ++at, column = 0;
            continue;
        }
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "line " << line << " holds byte " << int(c);
        EXPECT_LT(++column, 80u) << "line " << line;
    }
    EXPECT_EQ(note.substr(note.size() - 2), "\r\n");
}

// The names that a note gives in its list of FILES, to its end.
std::vector<std::string> files_named_by(const std::string& note) {
    std::vector<std::string> names;
    const size_t list = note.find("\r\nFILES\r\n\r\n");
    if (list == std::string::npos)
        return names;
    for (const std::string& line : lines_of(note.substr(list + 11)))
        if (!words(line).empty())
            names.push_back(words(line).front());
    return names;
}

// The files of the release that a note names, omer-VERSION-... .
std::vector<std::string> release_files_named_by(const std::string& note) {
    std::vector<std::string> names;
    const std::regex name(std::string("omer-") + VERSION + "-[A-Za-z0-9_.-]*[A-Za-z0-9]");
    for (std::sregex_iterator at(note.begin(), note.end(), name), end; at != end; ++at)
        names.push_back(at->str());
    return names;
}

// The zip unpacked into folder, with its note, the release notes and the
// licence in its folder inside by the names given, in CR LF; the files
// that its note lists are the zip's, and those of the release that it
// names are there.
void expect_unpacked_with_texts(const std::string& zip, const std::string& folder, const std::string& console,
                                const std::vector<std::string>& texts) {
    ASSERT_EQ(run_tool({UNZIP, "-q", zip, "-d", folder}).status, 0);
    const std::string note = read_file(folder + "/" + texts[0]);
    expect_console_note(note, console);
    const std::string inside = fs::path(texts[0]).parent_path().string();
    std::vector<std::string> listed = files_named_by(note), held;
    for (const std::string& name : names_in(zip))
        if (name.back() != '/')
            held.push_back(fs::path(name).filename().string());
    std::sort(listed.begin(), listed.end());
    std::sort(held.begin(), held.end());
    EXPECT_EQ(listed, held) << inside;
    for (const std::string& name : release_files_named_by(note))
        EXPECT_TRUE(name == inside || fs::exists(in_release(name))) << name << " is named by the note";
    EXPECT_EQ(read_file(folder + "/" + texts[1]), with_crlf(read_file(SOURCE_DIR "/CHANGES")));
    EXPECT_EQ(read_file(folder + "/" + texts[2]), with_crlf(read_file(SOURCE_DIR "/LICENSE")));
}

TEST(ReleaseWindows, ZipUnpacksIntoAFolderWithOmerExeThatRunsUnderWine) {
    const std::string zip = in_release(std::string("omer-") + VERSION + "-windows.zip");
    const std::string folder = std::string("omer-") + VERSION + "-windows/";
    EXPECT_EQ(names_in(zip), (std::vector<std::string>{folder, folder + "omer.exe", folder + "README.txt",
                                                       folder + "CHANGES.txt", folder + "LICENSE.txt"}));
    TempDir work;
    expect_unpacked_with_texts(zip, work.path(), "Windows",
                               {folder + "README.txt", folder + "CHANGES.txt", folder + "LICENSE.txt"});
    const std::string note = read_file(work.path() + "/" + folder + "README.txt");
    EXPECT_THAT(note, testing::HasSubstr("    C:\\" + folder.substr(0, folder.size() - 1) + ">omer "))
        << "the note runs omer in the folder that the zip makes";
    const PeVersion version = read_pe_version(work.path() + "/" + folder + "omer.exe");
    EXPECT_EQ(version.strings.at("ProductVersion"), VERSION);
    Outcome ran = run_program(
        wine_command(WINE64, WINE_PREFIX, work.path() + "/" + folder + "omer.exe", libfaketime_at(kTenthOfApril)));
    EXPECT_EQ(ran, (Outcome{kTenthOfAprilOutput, "", 0}));
}

const std::vector<std::string> kDosFiles = {"OMER.COM", "README.TXT", "CHANGES.TXT", "LICENSE.TXT"};

TEST(ReleaseDos, ZipHoldsOmerComAndItsTextsByEightThreeNames) {
    const std::string zip = in_release(std::string("omer-") + VERSION + "-dos.zip");
    EXPECT_EQ(names_in(zip), kDosFiles);
    TempDir work;
    expect_unpacked_with_texts(zip, work.path(), "MS-DOS", {"README.TXT", "CHANGES.TXT", "LICENSE.TXT"});
    EXPECT_LE(fs::file_size(work.path() + "/OMER.COM"), 2048u);
}

// The floppy holds what the zip does.
TEST(ReleaseDos, FloppyImageIsFat12WithTheZipsFiles) {
    const std::string image = in_release(std::string("omer-") + VERSION + "-dos.img");
    EXPECT_EQ(read_file(image).substr(54, 8), "FAT12   ");
    EXPECT_EQ(lines_of(run_tool({MDIR, "-b", "-i", image, "::"}).out),
              (std::vector<std::string>{"::/OMER.COM", "::/README.TXT", "::/CHANGES.TXT", "::/LICENSE.TXT"}));
    TempDir work;
    ASSERT_EQ(run_tool({UNZIP, "-q", in_release(std::string("omer-") + VERSION + "-dos.zip"), "-d",
                        work.path() + "/zip"})
                  .status,
              0);
    for (const std::string& name : kDosFiles) {
        ASSERT_EQ(run_tool({MCOPY, "-i", image, "::" + name, work.path() + "/" + name}).status, 0) << name;
        EXPECT_EQ(read_file(work.path() + "/" + name), read_file(work.path() + "/zip/" + name)) << name;
    }

}

// The commands of the DOS note, typed as they stand: its IMGMOUNT in
// DOSBox, in the folder that holds the image by its release name, then
// each line at its prompt's drive and directory (A:\>OMER,
// C:\OMER>OMER ...), on a C: as DOSBox gives it and on one with C:\DOS
// beside.  Each run of OMER prints the two lines.
class ReleaseDosNote : public testing::TestWithParam<const char*> {};

TEST_P(ReleaseDosNote, CommandsRunAsTheyStand) {
    TempDir work;
    ASSERT_EQ(run_tool({UNZIP, "-q", in_release(std::string("omer-") + VERSION + "-dos.zip"), "-d", work.path()}).status,
              0);
    const std::string all = read_file(work.path() + "/README.TXT");
    const std::string note = all.substr(std::min(all.size(), all.find("\r\nRUNNING IT\r\n")));
    const size_t mount = note.find("IMGMOUNT ");
    ASSERT_NE(mount, std::string::npos) << note;
    const std::string imgmount = note.substr(mount, note.find_first_of(")\r", mount) - mount);
    std::string batch = GetParam();
    int runs = 0;
    static const std::regex prompt(R"(\r\n    ([A-Z]):(\\[^>\r]*)>([^\r]*))");
    for (std::sregex_iterator at(note.begin(), note.end(), prompt), end; at != end; ++at) {
        const std::string drive = (*at)[1], folder = (*at)[2], typed = (*at)[3];
        batch += drive + ":\r\nCD " + folder + "\r\n";
        if (typed == "OMER")
            batch += typed + " > C:\\RUN" + std::to_string(++runs) + ".TXT\r\n";
        else
            batch += typed + "\r\n";
    }
    batch += "C:\r\nCD \\\r\n";
    ASSERT_GE(runs, 3) << note;
    DosBox dos(kTenthOfApril, batch, {in_release(std::string("omer-") + VERSION + "-dos.img")}, imgmount + "\n");
    for (int run = 1; run <= runs; ++run) {
        const std::string out = dos.file("RUN" + std::to_string(run) + ".TXT");
        EXPECT_EQ(out.substr(0, sizeof OMER_TENTH_OF_APRIL - 1), OMER_TENTH_OF_APRIL) << imgmount << "\n" << batch;
        EXPECT_TRUE(is_exhortation_line(out.substr(std::min(out.size(), sizeof OMER_TENTH_OF_APRIL - 1)))) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, ReleaseDosNote, testing::Values("", "MD C:\\DOS\r\n"),
                         [](const testing::TestParamInfo<const char*>& disk) {
                             return std::string(*disk.param ? "WithDosFolder" : "AsDosBoxGivesIt");
                         });

}  // namespace
