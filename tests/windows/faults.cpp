// Linked into a build of omer.exe of the tests' own, to answer Windows'
// own calls as a failing system may, for the branches of os_win.cpp that
// Wine never takes.  Before main runs, it puts these in place of the
// system's in the program's import table:
//
// OMER_TEST_WRITES=zero: WriteFile to standard output succeeds and
// writes nothing.
// OMER_TEST_WRITES=too_much: it writes all and says one byte more.
// OMER_TEST_MESSAGES=none: FormatMessageW has no text for any code.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

extern "C" {
extern decltype(&WriteFile) __imp_WriteFile;
extern decltype(&FormatMessageW) __imp_FormatMessageW;
}

namespace {

bool mode_is(const char* variable, const char* mode) {
    char value[32];
    const DWORD length = GetEnvironmentVariableA(variable, value, sizeof value);
    return length > 0 && length < sizeof value && std::strcmp(value, mode) == 0;
}

decltype(&WriteFile) system_write_file;

BOOL WINAPI write_nothing(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
    if (file != GetStdHandle(STD_OUTPUT_HANDLE))
        return system_write_file(file, bytes, count, written, overlapped);
    *written = 0;
    return TRUE;
}

BOOL WINAPI write_too_much(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
    const BOOL wrote = system_write_file(file, bytes, count, written, overlapped);
    if (wrote && file == GetStdHandle(STD_OUTPUT_HANDLE))
        ++*written;
    return wrote;
}

DWORD WINAPI no_message(DWORD, LPCVOID, DWORD, DWORD, LPWSTR, DWORD, va_list*) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
}

template <typename Call>
void replace(Call& entry, Call by) {
    DWORD was;
    VirtualProtect(&entry, sizeof entry, PAGE_READWRITE, &was);
    entry = by;
    VirtualProtect(&entry, sizeof entry, was, &was);
}

[[gnu::constructor]] void install_faults() {
    system_write_file = __imp_WriteFile;
    if (mode_is("OMER_TEST_WRITES", "zero"))
        replace(__imp_WriteFile, &write_nothing);
    if (mode_is("OMER_TEST_WRITES", "too_much"))
        replace(__imp_WriteFile, &write_too_much);
    if (mode_is("OMER_TEST_MESSAGES", "none"))
        replace(__imp_FormatMessageW, &no_message);
}

}  // namespace
