// OMER.COM in DOSBox, started by libfaketime at a chosen date.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "exhortations/exhortations.h"
#include "support/run.h"

namespace {

// Runs OMER.COM with args into NAME.TXT and records its errorlevel in
// NAMEEL.TXT, by branching: DOSBox's shell opens a redirection on an IF
// line whether or not the IF holds.
std::string batch_step(const std::string& name, const std::string& args) {
    return "OMER.COM" + args + " > " + name + ".TXT\r\n"
           "IF ERRORLEVEL 1 GOTO " + name + "BAD\r\n"
           "ECHO 0 > " + name + "EL.TXT\r\n"
           "GOTO " + name + "END\r\n"
           ":" + name + "BAD\r\n"
           "ECHO 1 > " + name + "EL.TXT\r\n"
           ":" + name + "END\r\n";
}

std::string dosbox_conf(const std::string& folder) {
    return "[dosbox]\nmemsize=16\n"
           "[cpu]\ncore=normal\ncycles=max\n"
           "[mixer]\nnosound=true\n"
           "[sblaster]\nsbtype=none\n"
           "[gus]\ngus=false\n"
           "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
           "[midi]\nmpu401=none\n"
           "[joystick]\njoysticktype=none\n"
           "[autoexec]\nmount c \"" + folder + "\"\nc:\ncall RUN.BAT\nexit\n";
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct DosRuns {
    std::string plain, plain_errorlevel, with_args, args_errorlevel;
};

// DOSBox takes its date from the host clock when it starts; libfaketime
// starts that clock at the stamp and lets it run, as a frozen one hangs DOSBox.
DosRuns run_in_dosbox(const std::string& start_at) {
    TempDir dir;
    const std::string& d = dir.path();
    std::filesystem::copy_file(OMER_COM, d + "/OMER.COM");
    write_file(d + "/RUN.BAT", "@ECHO OFF\r\n" + batch_step("PLAIN", "") + batch_step("ARGS", " /? extra words"));
    write_file(d + "/dosbox.conf", dosbox_conf(d));

    Command dosbox;
    dosbox.argv = {DOSBOX, "-conf", d + "/dosbox.conf", "-exit"};
    dosbox.env = {"HOME=" + d, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "TZ=UTC",
                  std::string("LD_PRELOAD=") + LIBFAKETIME, "FAKETIME=@" + start_at};
    dosbox.stdin_from = Input::Closed;
    Outcome ran = run(dosbox);
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    return DosRuns{read_file(d + "/PLAIN.TXT"), read_file(d + "/PLAINEL.TXT"), read_file(d + "/ARGS.TXT"),
                   read_file(d + "/ARGSEL.TXT")};
}

// The report line, then any one of the nine, CR LF after each.
void expect_output(const std::string& output, const std::string& report_line) {
    ASSERT_EQ(output.substr(0, report_line.size() + 2), report_line + "\r\n") << output;
    const std::string second = output.substr(report_line.size() + 2);
    bool known = false;
    for (int32_t slot = 1; slot <= kExhortationCount; ++slot)
        known = known || second == std::string(exhortation(slot)) + "\r\n";
    EXPECT_TRUE(known) << "second line: " << second;
}

struct DosCase {
    const char* start_at;
    const char* report_line;
};

std::ostream& operator<<(std::ostream& os, const DosCase& c) { return os << c.start_at; }

class Dos : public testing::TestWithParam<DosCase> {};

TEST_P(Dos, PrintsTheReportLineAndAnExhortationWithErrorlevelZero) {
    DosRuns runs = run_in_dosbox(GetParam().start_at);
    expect_output(runs.plain, GetParam().report_line);
    expect_output(runs.with_args, GetParam().report_line);
    EXPECT_EQ(runs.plain_errorlevel.substr(0, 1), "0");
    EXPECT_EQ(runs.args_errorlevel.substr(0, 1), "0");
}

INSTANTIATE_TEST_SUITE_P(Dates, Dos,
                         testing::Values(DosCase{"2026-05-14 12:00:00", "05-14-2026: Count Omer day 49 at night"},
                                         DosCase{"2026-03-26 12:00:00", "03-26-2026: Count Omer day 0 at night"},
                                         DosCase{"1999-01-01 12:00:00", "01-01-1999: Count Omer day-87 at night"}));

TEST(DosImage, FitsInTwoKilobytes) {
    EXPECT_LE(std::filesystem::file_size(OMER_COM), 2048u);
}

TEST(DosImage, HasNoCoprocessorInstruction) {
    Command disassemble;
    disassemble.argv = {OBJDUMP, "-d", "-m", "i8086", OMER_ELF};
    Outcome ran = run(disassemble);
    ASSERT_EQ(ran.status, 0) << ran.err;
    ASSERT_NE(ran.out.find("int    $0x21"), std::string::npos) << "not the DOS image?";

    // Lines read "address:<TAB>bytes<TAB>mnemonic operands"; every x87
    // mnemonic starts with f, and wait is the coprocessor's too.
    const std::regex x87(R"(^\s*[0-9a-f]+:\t[^\t]*\t(f[a-z0-9]*|wait)\b)");
    std::istringstream lines(ran.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(std::regex_search(line, x87)) << line;
}

}  // namespace
