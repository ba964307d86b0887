// OMER.COM in DOSBox, started by libfaketime at a chosen date, with the
// DOS clock read beside it by CLOCK.COM and its write failures driven by
// FAILRUN.COM.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cases.h"
#include "support/dos_session.h"
#include "exhortations/exhortations.h"
#include "support/capture.h"
#include "support/clock.h"
#include "support/lists.h"
#include "support/rows.h"
#include "support/run.h"

namespace {

// The same, with the DOS clock read just before and just after.
std::string clocked_step(const std::string& name, const std::string& command) {
    return "CLOCK.COM > " + name + "T1.BIN\r\n" + batch_step(name, command) + "CLOCK.COM > " + name + "T2.BIN\r\n";
}

// A session with OMER.COM and the helpers.
class DosSession : public DosBox {
  public:
    DosSession(const Stamp& stamp, const std::string& batch, const std::string& mounts = "")
        : DosBox(stamp, batch, {OMER_COM, CLOCK_COM, FAILRUN_COM}, mounts) {}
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

INSTANTIATE_TEST_SUITE_P(Dates, Dos, testing::ValuesIn(kDateCases), row_name);

struct DosFailureCase {
    const char* name;
    const char* mode;    // FAILRUN.COM's
    const char* reason;  // the constant of DOS's list of reasons whose words the line ends in
    const char* code;    // or, for a code that the list lacks, its number
    bool lines_out;      // both lines were written before the failure
};

std::ostream& operator<<(std::ostream& os, const DosFailureCase& c) { return os << c.name; }

// The line that OMER.COM writes for the failure: DOS's words, from its list.
std::string write_error_line(const DosFailureCase& c) {
    if (c.reason == nullptr)
        return std::string("omer: write error: error ") + c.code + "\r\n";
    const std::string words = dos_words(OMER_DOS_REASONS_LIST, c.reason);
    EXPECT_NE(words, "") << "DOS's list of reasons has no " << c.reason;
    return "omer: write error: " + words + "\r\n";
}

class DosWriteError : public testing::TestWithParam<DosFailureCase> {};

// FAILRUN.COM puts OMER.COM's standard output on a file open for reading
// only, closes it, answers its writes as a full disk does, fails its close, or refuses its writes with a
// code that DOS names or one that it does not, and puts its standard
// error on ERR.TXT.
TEST_P(DosWriteError, IsReportedWithErrorlevelOne) {
    const DosFailureCase& c = GetParam();
    DosSession dos(kTenthOfApril, batch_step("FAIL", std::string("FAILRUN.COM ") + c.mode));
    EXPECT_EQ(dos.file("ERR.TXT"), write_error_line(c));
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

const DosFailureCase kDosWriteErrorCases[] = {
    {"ReadOnly", "READONLY", "kAccessDenied", "", false},
    {"Closed", "CLOSED", "kInvalidHandle", "", false},
    {"DiskFull", "SHORT", "kShortWrite", "", false},
    {"CloseFails", "FAILCLOSE", "kInvalidHandle", "", true},
    {"RefusedAsByAux", "MEMORY", "kInsufficientMemory", "", false},
    {"RefusedWithAnUnknownCode", "UNKNOWN", nullptr, "100", false},
};

INSTANTIATE_TEST_SUITE_P(Outputs, DosWriteError, testing::ValuesIn(kDosWriteErrorCases), row_name);

// The bytes free on the FAT image, as mdir counts them.
uintmax_t free_bytes(const std::string& image) {
    const std::string listing = run_tool({MDIR, "-i", image, "::"}).out;
    const size_t end = listing.rfind(" bytes free");
    const size_t start = listing.rfind('\n', end) + 1;
    std::string digits;
    for (char c : listing.substr(start, end - start))
        if (c >= '0' && c <= '9')
            digits += c;
    return digits.empty() ? 0 : std::stoull(digits);
}

// A floppy image whose one file fills it all but 20 bytes of its last
// cluster: DOS takes those 20 bytes of the first line's 40, so that the
// write is short, as a full disk of DOSBox's own never makes it.
TEST(DosShortWrite, OnANearlyFullFloppyIsReportedWithErrorlevelOne) {
    TempDir work;
    const std::string image = work.path() + "/full.img", filler = work.path() + "/filler";
    ASSERT_EQ(run_tool({MFORMAT, "-i", image, "-C", "-f", "1440", "::"}).status, 0);
    const std::string bytes(free_bytes(image) - 20, 'x');
    write_file(filler, bytes);
    ASSERT_EQ(run_tool({MCOPY, "-i", image, filler, "::FILLER.TXT"}).status, 0);
    ASSERT_EQ(free_bytes(image), 0u);

    DosSession dos(kTenthOfApril, batch_step("FULL", "FAILRUN.COM PLAIN", ">> A:\\FILLER.TXT"),
                   "imgmount a \"" + image + "\" -t floppy\n");
    EXPECT_EQ(dos.file("ERR.TXT"), write_error_line({"Full", "PLAIN", "kShortWrite", "", false}));
    EXPECT_EQ(dos.errorlevel("FULL"), "1");
    ASSERT_EQ(run_tool({MCOPY, "-i", image, "::FILLER.TXT", work.path() + "/written"}).status, 0);
    const std::string written = read_file(work.path() + "/written");
    EXPECT_EQ(written.size(), bytes.size() + 20);
    EXPECT_EQ(written.substr(bytes.size()), std::string(OMER_TENTH_OF_APRIL).substr(0, 20));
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
    ASSERT_THAT(ran.out, testing::HasSubstr("int    $0x21")) << "not the DOS image?";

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
