// What the dynamic loader sees of an ELF program, read from the file
// itself, so that no one toolchain's readelf and its wording are needed.
#ifndef OMER_TESTS_ELF_H
#define OMER_TESTS_ELF_H

#include <ostream>
#include <string>
#include <vector>

// The machine that an ELF file is for: its class, byte order, e_machine
// and the ABI flags of e_flags (such as ARM's hard or soft float).
struct ElfMachine {
    int elf_class = 0, byte_order = 0, machine = 0;
    unsigned long flags = 0;
    bool operator==(const ElfMachine&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ElfMachine& target) {
    return os << "class " << target.elf_class << ", byte order " << target.byte_order << ", machine "
              << target.machine << ", flags " << std::hex << target.flags << std::dec;
}

struct ElfFacts {
    bool read = false;      // a 32- or 64-bit ELF file, of either byte order
    ElfMachine target;
    bool relro = false;     // a PT_GNU_RELRO segment
    bool bind_now = false;  // DF_BIND_NOW in DT_FLAGS
    bool now = false;       // DF_1_NOW in DT_FLAGS_1
    bool pie = false;       // DF_1_PIE in DT_FLAGS_1
    std::string interpreter;                   // PT_INTERP: the dynamic loader's path
    std::vector<std::string> needed;           // DT_NEEDED, in order
    std::vector<std::string> imported;         // names in .dynsym that another object defines
};

ElfFacts read_elf(const std::string& path);

#endif
