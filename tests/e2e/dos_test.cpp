// OMER.COM in DOSBox, started by libfaketime at a chosen date, with the
// DOS clock read beside it by CLOCK.COM and its write failures driven by
// FAILRUN.COM.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/cases.h"
#include "exhortations/exhortations.h"
#include "support/capture.h"
#include "support/clock.h"
#include "support/run.h"

namespace {

// Runs command with its standard output in NAME.TXT and records its
// errorlevel in NAMEEL.TXT, by branching: DOSBox's shell opens a
// redirection on an IF line whether or not the IF holds.
std::string batch_step(const std::string& name, const std::string& command) {
    return command + " > " + name + ".TXT\r\n"
           "IF ERRORLEVEL 1 GOTO " + name + "BAD\r\n"
           "ECHO 0 > " + name + "EL.TXT\r\n"
           "GOTO " + name + "END\r\n"
           ":" + name + "BAD\r\n"
           "ECHO 1 > " + name + "EL.TXT\r\n"
           ":" + name + "END\r\n";
}

// The same, with the DOS clock read just before and just after.
std::string clocked_step(const std::string& name, const std::string& command) {
    return "CLOCK.COM > " + name + "T1.BIN\r\n" + batch_step(name, command) + "CLOCK.COM > " + name + "T2.BIN\r\n";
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

// A folder with OMER.COM and the helpers, mounted as C: in a DOSBox that
// runs batch and exits.  DOSBox takes its date and time from the host
// clock when it starts; libfaketime starts that clock at the stamp and
// lets it run, as a frozen one hangs DOSBox.
class DosSession {
  public:
    DosSession(const Stamp& stamp, const std::string& batch) {
        const std::string& d = dir_.path();
        for (const char* program : {OMER_COM, CLOCK_COM, FAILRUN_COM})
            std::filesystem::copy_file(program, d + "/" + std::filesystem::path(program).filename().string());
        write_file(d + "/RO.TXT", "opened for reading only\r\n");
        write_file(d + "/RUN.BAT", "@ECHO OFF\r\n" + batch);
        write_file(d + "/dosbox.conf", dosbox_conf(d));

        Command dosbox;
        dosbox.argv = {DOSBOX, "-conf", d + "/dosbox.conf", "-exit"};
        // Whole seconds: the fraction is for the clocks that stay frozen.
        dosbox.env = {"HOME=" + d, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", std::string("TZ=") + stamp.tz,
                      std::string("LD_PRELOAD=") + LIBFAKETIME,
                      "FAKETIME=@" + std::string(stamp.faketime).substr(0, 19)};
        dosbox.stdin_from = Input::Closed;
        Outcome ran = run(dosbox);
        EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    }

    std::string file(const std::string& name) const { return read_file(dir_.path() + "/" + name); }

    // What batch_step recorded: "0" or "1".
    std::string errorlevel(const std::string& name) const { return file(name + "EL.TXT").substr(0, 1); }

  private:
    TempDir dir_;
};

// CLOCK.COM's four bytes: hours, minutes, seconds, hundredths.
bool read_clock(const std::string& bytes, ClockTime& time) {
    if (bytes.size() != 4)
        return false;
    time = ClockTime{static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[1]),
                     static_cast<unsigned char>(bytes[2]), static_cast<unsigned char>(bytes[3])};
    return true;
}

bool same_time(const ClockTime& a, const ClockTime& b) {
    return a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds && a.hundredths == b.hundredths;
}

// The exhortation line that the core picks at time.
std::string exhortation_line_at(const ClockTime& time) {
    Capture::reset();
    Console out = Capture::console();
    write_exhortation_line(out, time);
    return Capture::written;
}

class Dos : public testing::TestWithParam<OutputCase> {};

// Each run is bracketed by two readings of the DOS clock, which moves in
// ticks of about 55 ms; where both readings agree, OMER.COM read that same
// time, and its exhortation must be the one that the core picks for it.
TEST_P(Dos, PrintsTheReportLineAndTheExhortationOfTheTimeWithErrorlevelZero) {
    const std::vector<std::pair<std::string, std::string>> runs = {
        {"PLAIN", "OMER.COM"}, {"AGAIN", "OMER.COM"}, {"ARGS", "OMER.COM /? extra words"}};
    std::string batch;
    for (const auto& [name, command] : runs)
        batch += clocked_step(name, command);
    DosSession dos(GetParam().stamp, batch);

    const std::string expected = GetParam().expected;
    const std::string report_line = expected.substr(0, expected.find("\r\n") + 2);
    int timed = 0;
    for (const auto& [name, command] : runs) {
        const std::string output = dos.file(name + ".TXT");
        EXPECT_EQ(dos.errorlevel(name), "0") << name;
        ASSERT_EQ(output.substr(0, report_line.size()), report_line) << name << ": " << output;
        ClockTime before{}, after{};
        ASSERT_TRUE(read_clock(dos.file(name + "T1.BIN"), before) && read_clock(dos.file(name + "T2.BIN"), after))
            << "CLOCK.COM wrote no reading";
        if (!same_time(before, after))
            continue;  // a tick between them: OMER.COM may have read either
        ++timed;
        EXPECT_EQ(output.substr(report_line.size()), exhortation_line_at(before)) << name << " at " << before;
    }
    EXPECT_GT(timed, 0) << "the clock moved during every run";
}

INSTANTIATE_TEST_SUITE_P(Dates, Dos, testing::ValuesIn(kDateCases), case_name);

struct DosFailureCase {
    const char* name;
    const char* mode;  // FAILRUN.COM's
    const char* message;
    bool lines_out;  // both lines were written before the failure
};

std::ostream& operator<<(std::ostream& os, const DosFailureCase& c) { return os << c.name; }

class DosWriteError : public testing::TestWithParam<DosFailureCase> {};

bool is_exhortation_line(const std::string& line) {
    for (int32_t slot = 1; slot <= kExhortationCount; ++slot)
        if (line == std::string(exhortation(slot)) + "\r\n")
            return true;
    return false;
}

// FAILRUN.COM puts OMER.COM's standard output on a file open for reading
// only, closes it, answers its writes as a full disk does (DOSBox's own
// disks never write short), fails its close, or refuses its writes with a
// code that DOS names or one that it does not, and puts its standard
// error on ERR.TXT.
TEST_P(DosWriteError, IsReportedWithErrorlevelOne) {
    const DosFailureCase& c = GetParam();
    DosSession dos(kTenthOfApril, batch_step("FAIL", std::string("FAILRUN.COM ") + c.mode));
    EXPECT_EQ(dos.file("ERR.TXT"), c.message);
    EXPECT_EQ(dos.errorlevel("FAIL"), "1");
    const std::string out = dos.file("FAIL.TXT");
    if (c.lines_out) {
        EXPECT_EQ(out.substr(0, sizeof OMER_TENTH_OF_APRIL - 1), OMER_TENTH_OF_APRIL) << out;
        EXPECT_TRUE(is_exhortation_line(out.substr(sizeof OMER_TENTH_OF_APRIL - 1))) << out;
    } else {
        EXPECT_EQ(out, "") << "nothing more after the failed write";
    }
    EXPECT_EQ(dos.file("RO.TXT"), "opened for reading only\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, DosWriteError,
    testing::Values(DosFailureCase{"ReadOnly", "R", "omer: write error: Access denied\r\n", false},
                    DosFailureCase{"Closed", "C", "omer: write error: Invalid handle\r\n", false},
                    DosFailureCase{"DiskFull", "S", "omer: write error: Insufficient disk space\r\n", false},
                    DosFailureCase{"CloseFails", "K", "omer: write error: Invalid handle\r\n", true},
                    DosFailureCase{"RefusedAsByAux", "M", "omer: write error: Insufficient memory\r\n", false},
                    DosFailureCase{"RefusedWithAnUnknownCode", "U", "omer: write error: error 100\r\n", false}),
    [](const testing::TestParamInfo<DosFailureCase>& instance) { return std::string(instance.param.name); });

TEST(DosImage, FitsInTwoKilobytes) {
    EXPECT_LE(std::filesystem::file_size(OMER_COM), 2048u);
}

// Lines read "address:<TAB>bytes<TAB>mnemonic operands".  Every x87
// mnemonic starts with f, and wait is the coprocessor's too.  The others
// came after the 386: with the 486 (bswap, cmpxchg, xadd, invd, wbinvd,
// invlpg), the Pentium (cpuid, rdtsc, rdmsr, wrmsr, rsm), the Pentium Pro
// (cmov, rdpmc, ud2, the long nop, sysenter) and later; mm and xmm
// registers belong to MMX and SSE.
TEST(DosImage, HasOnlyInstructionsOfA386WithoutCoprocessor) {
    Outcome ran = run_tool({OBJDUMP, "-d", "-m", "i8086", OMER_ELF});
    ASSERT_EQ(ran.status, 0) << ran.err;
    ASSERT_NE(ran.out.find("int    $0x21"), std::string::npos) << "not the DOS image?";

    const std::regex x87(R"(^\s*[0-9a-f]+:\t[^\t]*\t(f[a-z0-9]*|wait)\b)");
    const std::regex after_386(
        R"(^\s*[0-9a-f]+:\t[^\t]*\t(bswap|cmpxchg|xadd|invd|wbinvd|invlpg|cpuid|rdtsc|rdmsr|wrmsr|rsm|cmov|rdpmc|)"
        R"(ud2|nop[wl]|sysenter|sysexit|syscall|sysret|popcnt|lzcnt|tzcnt|movbe|crc32|andn|bextr|bls|bzhi|pdep|)"
        R"(pext|rorx|sarx|shlx|shrx|adcx|adox|prefetch|[lms]fence|clflush|endbr|rdrand|rdseed|xgetbv|xsave|xrstor)"
        R"(|[^\t]*%x?mm))");
    std::istringstream lines(ran.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(std::regex_search(line, x87)) << "coprocessor: " << line;
        EXPECT_FALSE(std::regex_search(line, after_386)) << "not on a 386: " << line;
    }
}

}  // namespace
