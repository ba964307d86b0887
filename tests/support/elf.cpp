#include "support/elf.h"

#include <elf.h>

#include <cstring>

#include "support/run.h"

namespace {

// The types of one ELF class.
template <typename Ehdr, typename Phdr, typename Shdr, typename Dyn, typename Sym>
struct Layout {
    using Header = Ehdr;
    using Segment = Phdr;
    using Section = Shdr;
    using Entry = Dyn;
    using Symbol = Sym;
};

using Elf32 = Layout<Elf32_Ehdr, Elf32_Phdr, Elf32_Shdr, Elf32_Dyn, Elf32_Sym>;
using Elf64 = Layout<Elf64_Ehdr, Elf64_Phdr, Elf64_Shdr, Elf64_Dyn, Elf64_Sym>;

class Image {
  public:
    explicit Image(std::string bytes) : bytes_(std::move(bytes)) {}

    // The T at offset, or false where the file is too short for it.
    template <typename T>
    bool at(size_t offset, T& value) const {
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof value)
            return false;
        std::memcpy(&value, bytes_.data() + offset, sizeof value);
        return true;
    }

    std::string string_at(size_t offset) const {
        return offset < bytes_.size() ? std::string(bytes_.c_str() + offset) : std::string();
    }

  private:
    std::string bytes_;
};

template <typename Elf>
bool read_sections(const Image& image, const typename Elf::Header& header, ElfFacts& facts) {
    std::vector<typename Elf::Section> sections(header.e_shnum);
    for (size_t i = 0; i < sections.size(); ++i)
        if (!image.at(header.e_shoff + i * header.e_shentsize, sections[i]))
            return false;
    auto strings_of = [&](const typename Elf::Section& section) {
        return section.sh_link < sections.size() ? sections[section.sh_link].sh_offset : 0;
    };
    for (const auto& section : sections) {
        if (section.sh_type == SHT_DYNAMIC) {
            typename Elf::Entry entry;
            for (size_t at = section.sh_offset; image.at(at, entry) && entry.d_tag != DT_NULL; at += sizeof entry) {
                if (entry.d_tag == DT_NEEDED)
                    facts.needed.push_back(image.string_at(strings_of(section) + entry.d_un.d_val));
                if (entry.d_tag == DT_FLAGS)
                    facts.bind_now = (entry.d_un.d_val & DF_BIND_NOW) != 0;
                if (entry.d_tag == DT_FLAGS_1) {
                    facts.now = (entry.d_un.d_val & DF_1_NOW) != 0;
                    facts.pie = (entry.d_un.d_val & DF_1_PIE) != 0;
                }
            }
        }
        if (section.sh_type == SHT_DYNSYM) {
            typename Elf::Symbol symbol;
            for (size_t at = section.sh_offset; at < section.sh_offset + section.sh_size && image.at(at, symbol);
                 at += sizeof symbol)
                if (symbol.st_name != 0 && symbol.st_shndx == SHN_UNDEF)
                    facts.imported.push_back(image.string_at(strings_of(section) + symbol.st_name));
        }
    }
    return true;
}

template <typename Elf>
ElfFacts read_as(const Image& image) {
    ElfFacts facts;
    typename Elf::Header header;
    if (!image.at(0, header))
        return facts;
    typename Elf::Segment segment;
    for (size_t i = 0; i < header.e_phnum; ++i) {
        if (!image.at(header.e_phoff + i * header.e_phentsize, segment))
            return facts;
        facts.relro = facts.relro || segment.p_type == PT_GNU_RELRO;
        if (segment.p_type == PT_INTERP)
            facts.interpreter = image.string_at(segment.p_offset);
    }
    facts.read = read_sections<Elf>(image, header, facts);
    return facts;
}

}  // namespace

ElfFacts read_elf(const std::string& path) {
    const Image image(read_file(path));
    unsigned char ident[EI_NIDENT];
    if (!image.at(0, ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return {};
    constexpr unsigned char kOwnOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != kOwnOrder)
        return {};
    switch (ident[EI_CLASS]) {
    case ELFCLASS32: return read_as<Elf32>(image);
    case ELFCLASS64: return read_as<Elf64>(image);
    default: return {};
    }
}
