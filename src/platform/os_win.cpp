// Windows: the clock through GetLocalTime, output through WriteFile.
//
// WriteFile passes bytes through as they are; the C library's text mode
// would turn each LF of a CR LF into another CR LF.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/os.h"

namespace {

constexpr WORD kMillisecondsPerHundredth = 10;

DWORD last_error_code;

bool write_all(DWORD which, const char* bytes, size_t count) {
    HANDLE stream = GetStdHandle(which);
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE) {
        last_error_code = ERROR_INVALID_HANDLE;
        return false;
    }
    while (count > 0) {
        DWORD written = 0;
        if (!WriteFile(stream, bytes, static_cast<DWORD>(count), &written, nullptr)) {
            last_error_code = GetLastError();
            return false;
        }
        // Nothing written is no progress to wait for; more than was asked
        // would run the count past the line.
        if (written == 0 || written > count) {
            last_error_code = ERROR_WRITE_FAULT;
            return false;
        }
        bytes += written;
        count -= written;
    }
    return true;
}

bool is_trailing(wchar_t c) { return c == L'\r' || c == L'\n' || c == L' ' || c == L'.'; }

// A console shows text in its own code page, the OEM one, while the
// system's messages come in the ANSI code page unless asked otherwise.
UINT reason_code_page() {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) ? GetConsoleOutputCP() : CP_ACP;
}

const char os_line_end[] = "\r\n";

// GetLocalTime cannot fail.
bool os_local_date(CalendarDate& date) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    date = CalendarDate{now.wYear, now.wMonth, now.wDay};
    return true;
}

bool os_local_time(ClockTime& time) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    time = ClockTime{now.wHour, now.wMinute, now.wSecond, now.wMilliseconds / kMillisecondsPerHundredth};
    return true;
}

bool os_write_stdout(const char* bytes, size_t count) {
    return write_all(STD_OUTPUT_HANDLE, bytes, count);
}

bool os_write_stderr(const char* bytes, size_t count) {
    return write_all(STD_ERROR_HANDLE, bytes, count);
}

bool os_close_stdout() {
    if (CloseHandle(GetStdHandle(STD_OUTPUT_HANDLE)))
        return true;
    last_error_code = GetLastError();
    return false;
}

// The system's message on one line, without its full stop, to sit inside
// a line of ours, in the code page that standard error is read in; none
// where the system has no message.
const char* os_last_error() {
    static wchar_t message[128];
    static char reason[256];
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK, nullptr,
        last_error_code, 0, message, sizeof message / sizeof message[0], nullptr);
    while (length > 0 && is_trailing(message[length - 1]))
        --length;
    const int bytes = length == 0 ? 0
                                  : WideCharToMultiByte(reason_code_page(), 0, message, static_cast<int>(length),
                                                        reason, sizeof reason - 1, nullptr, nullptr);
    if (bytes <= 0)
        return nullptr;
    reason[bytes] = '\0';
    return reason;
}

uint32_t os_last_error_code() { return last_error_code; }

}  // namespace

constexpr System kSystem{os_local_date, os_local_time, os_write_stdout, os_write_stderr, os_close_stdout,
                         os_last_error, os_last_error_code, os_line_end};
