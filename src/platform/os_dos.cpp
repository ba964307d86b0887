// MS-DOS: start-up of a .COM program, and the clock and output through INT 21h.
#include "platform/os.h"

// The codes that writing to or closing a handle gives, kShortWrite for a
// write cut short, and dos_reason, their words: of src/platform/dos-reasons.txt.
#include "platform/dos_reasons.h"

// DOS enters at offset 100h with CS = DS = ES = SS and SP near the top of
// the segment.  This 16-bit code addresses through the 32-bit registers,
// so their upper halves must be clear; DOS does not clear .bss either.
// main's result goes back to DOS as the errorlevel.
asm(R"(
    .section .text.start, "ax", @progbits
    .globl _start
_start:
    cld
    movzwl %sp, %esp
    xorl %ebp, %ebp
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    calll main
    movb $0x4c, %ah
    int $0x21
    .previous
)");

namespace {

constexpr uint16_t kGetDate = 0x2A00;
constexpr uint16_t kGetTime = 0x2C00;
constexpr uint16_t kWriteHandle = 0x4000;
constexpr uint16_t kCloseHandle = 0x3E00;
constexpr uint16_t kStdout = 1;
constexpr uint16_t kStderr = 2;

uint16_t last_error_code;

// Writes count bytes to handle, or closes it where bytes is null.  DOS
// sets the carry flag where it fails, with its error code in AX; fewer
// bytes written than asked means the disk is full.
[[gnu::noinline]] bool handle_call(uint16_t handle, const char* bytes, size_t count) {
    uint16_t result = bytes != nullptr ? kWriteHandle : kCloseHandle;
    bool failed;
    asm volatile("int $0x21"
                 : "+a"(result), "=@ccc"(failed)
                 : "b"(handle), "c"(static_cast<uint16_t>(count)),
                   "d"(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(bytes)))
                 : "memory");
    if (failed || result < count) {
        last_error_code = failed ? result : kShortWrite;
        return false;
    }
    return true;
}

const char os_line_end[] = "\r\n";

// DOS always has a date and a time to give.
bool os_local_date(CalendarDate& date) {
    uint16_t weekday = kGetDate, year, month_day;
    asm volatile("int $0x21" : "+a"(weekday), "=c"(year), "=d"(month_day));
    date = CalendarDate{year, month_day >> 8, month_day & 0xFF};
    return true;
}

bool os_local_time(ClockTime& time) {
    uint16_t ax = kGetTime, hours_minutes, seconds_hundredths;
    asm volatile("int $0x21" : "+a"(ax), "=c"(hours_minutes), "=d"(seconds_hundredths));
    time = ClockTime{hours_minutes >> 8, hours_minutes & 0xFF, seconds_hundredths >> 8, seconds_hundredths & 0xFF};
    return true;
}

bool os_write_stdout(const char* bytes, size_t count) { return handle_call(kStdout, bytes, count); }

bool os_write_stderr(const char* bytes, size_t count) { return handle_call(kStderr, bytes, count); }

bool os_close_stdout() { return handle_call(kStdout, nullptr, 0); }

const char* os_last_error() { return dos_reason(last_error_code); }

uint32_t os_last_error_code() { return last_error_code; }

}  // namespace

constexpr System kSystem{os_local_date, os_local_time, os_write_stdout, os_write_stderr, os_close_stdout,
                         os_last_error, os_last_error_code, os_line_end};
