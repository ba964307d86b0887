/*
 * Loads an ELF file whole and gathers what its headers, dynamic entries and dynamic symbols tell
 * into an ElfFacts. read_elf checks the identification bytes, which settle byte order and class,
 * and hands an Image to read_as with the layout of that class. read_as takes the file header and
 * the segments, then read_sections the sections. Structures are copied out by at(), still in the
 * file's byte order, so their multi-byte numbers must go through the Image's operator() before
 * use.
 */
#include "support/elf.h"

#include <elf.h>

#include <cstring>
#include <utility>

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

// The file's bytes, whose numbers are in its own byte order: each field
// read is passed through operator() to be in this machine's.
class Image {
  public:
    Image(std::string bytes, bool swapped) : bytes_(std::move(bytes)), swapped_(swapped) {}

    template <typename T>
    T operator()(T value) const {
        if (!swapped_)
            return value;
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        // Exchanges the bytes from both ends inwards: 12 34 56 78 becomes 78 56 34 12 in two
        // steps. A single byte takes none.
        for (size_t i = 0; i < sizeof value / 2; ++i)
            std::swap(bytes[i], bytes[sizeof value - 1 - i]);
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    // The T at offset, or false where the file is too short for it.
    template <typename T>
    bool at(size_t offset, T& value) const {
        // The offset is compared first, since the unsigned subtraction would wrap for one past the
        // end. In a file of 100 bytes, 8 bytes at offset 96 fail, as only 4 are left.
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof value)
            return false;
        std::memcpy(&value, bytes_.data() + offset, sizeof value);
        return true;
    }

    std::string string_at(size_t offset) const {
        // The text runs to the first NUL, or to the end of the file where none follows.
        return offset < bytes_.size() ? std::string(bytes_.c_str() + offset) : std::string();
    }

  private:
    std::string bytes_;
    bool swapped_;
};

template <typename Elf>
bool read_sections(const Image& image, const typename Elf::Header& header, ElfFacts& facts) {
    // All the section headers are loaded before any is used, because sh_link may name a section
    // later in the table.
    std::vector<typename Elf::Section> sections(image(header.e_shnum));
    for (size_t i = 0; i < sections.size(); ++i)
        if (!image.at(image(header.e_shoff) + i * image(header.e_shentsize), sections[i]))
            return false;
    auto strings_of = [&](const typename Elf::Section& section) {
        return image(section.sh_link) < sections.size() ? image(sections[image(section.sh_link)].sh_offset) : 0;
    };
    for (const auto& section : sections) {
        if (image(section.sh_type) == SHT_DYNAMIC) {
            typename Elf::Entry entry;
            // The walk ends at DT_NULL or at the end of the file; sh_size is not consulted.
            for (size_t at = image(section.sh_offset); image.at(at, entry) && image(entry.d_tag) != DT_NULL;
                 at += sizeof entry) {
                const auto tag = image(entry.d_tag);
                const auto value = image(entry.d_un.d_val);
                if (tag == DT_NEEDED)
                    facts.needed.push_back(image.string_at(strings_of(section) + value));
                if (tag == DT_FLAGS)
                    facts.bind_now = (value & DF_BIND_NOW) != 0;
                if (tag == DT_FLAGS_1) {
                    facts.now = (value & DF_1_NOW) != 0;
                    facts.pie = (value & DF_1_PIE) != 0;
                }
            }
        }
        if (image(section.sh_type) == SHT_DYNSYM) {
            typename Elf::Symbol symbol;
            const size_t end = image(section.sh_offset) + image(section.sh_size);
            for (size_t at = image(section.sh_offset); at < end && image.at(at, symbol); at += sizeof symbol)
                if (image(symbol.st_name) != 0 && image(symbol.st_shndx) == SHN_UNDEF)
                    facts.imported.push_back(image.string_at(strings_of(section) + image(symbol.st_name)));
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
    // Set before the tables are walked, so the target is known even where read stays false. The
    // e_ident fields are single bytes and need no swapping.
    facts.target = {header.e_ident[EI_CLASS], header.e_ident[EI_DATA], image(header.e_machine), image(header.e_flags)};
    typename Elf::Segment segment;
    for (size_t i = 0; i < image(header.e_phnum); ++i) {
        if (!image.at(image(header.e_phoff) + i * image(header.e_phentsize), segment))
            return facts;
        facts.relro = facts.relro || image(segment.p_type) == PT_GNU_RELRO;
        if (image(segment.p_type) == PT_INTERP)
            facts.interpreter = image.string_at(image(segment.p_offset));
    }
    facts.read = read_sections<Elf>(image, header, facts);
    return facts;
}

}  // namespace

ElfFacts read_elf(const std::string& path) {
    std::string bytes = read_file(path);
    unsigned char ident[EI_NIDENT];
    if (bytes.size() < sizeof ident || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
        return {};
    // Copied out here because bytes is moved into the Image before the class is looked at.
    std::memcpy(ident, bytes.data(), sizeof ident);
    constexpr unsigned char kOwnOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != ELFDATA2LSB && ident[EI_DATA] != ELFDATA2MSB)
        return {};
    const Image image(std::move(bytes), ident[EI_DATA] != kOwnOrder);
    switch (ident[EI_CLASS]) {
    case ELFCLASS32: return read_as<Elf32>(image);
    case ELFCLASS64: return read_as<Elf64>(image);
    default: return {};
    }
}
