#include "support/pe_version.h"

#include <cstdint>
#include <string>

#include "support/run.h"

namespace {

// The blocks of a version resource: a length, the value's length, its
// type (1 for text), a UTF-16 key, and the value and the child blocks,
// each on a 32-bit boundary from the resource's start.
class Blocks {
  public:
    Blocks(const std::string& bytes, size_t start) : bytes_(bytes), start_(start) {}

    uint16_t word(size_t at) const {
        return at + 1 < bytes_.size()
                   ? static_cast<uint16_t>(static_cast<unsigned char>(bytes_[at]) |
                                           static_cast<unsigned char>(bytes_[at + 1]) << 8)
                   : 0;
    }
    uint32_t dword(size_t at) const { return word(at) | static_cast<uint32_t>(word(at + 2)) << 16; }

    // The UTF-16 text at at, up to its NUL, in ASCII; end is past the NUL.
    std::string text(size_t at, size_t limit, size_t& end) const {
        std::string ascii;
        for (; at + 1 < limit && word(at) != 0; at += 2)
            ascii += static_cast<char>(word(at) < 0x80 ? word(at) : '?');
        end = at + 2;
        return ascii;
    }

    size_t aligned(size_t at) const { return start_ + (at - start_ + 3) / 4 * 4; }

    // Reads the block at at, and those within it; false where one
    // overruns the one that holds it.
    bool read(size_t at, size_t limit, PeVersion& version) const {
        const size_t length = word(at), value_length = word(at + 2), type = word(at + 4);
        if (length < 6 || at + length > limit)
            return false;
        const size_t end = at + length;
        size_t after_key = 0;
        const std::string key = text(at + 6, end, after_key);
        size_t value = aligned(after_key);
        size_t children = value;
        if (key == "VS_VERSION_INFO" && value_length >= 52 && dword(value) == 0xFEEF04BD) {
            version.file_version = numbers(value + 8);
            version.product_version = numbers(value + 16);
            children = aligned(value + value_length);
        } else if (type == 1 && value_length > 0) {
            size_t after_value = 0;
            version.strings[key] = text(value, end, after_value);
            children = aligned(after_value);
        } else {
            children = aligned(value + value_length);
        }
        for (size_t child = children; child + 6 <= end; child = aligned(child + word(child)))
            if (word(child) == 0 || !read(child, end, version))
                return false;
        return true;
    }

  private:
    // "A.B.C.D" of the two 32-bit words at at, each two 16-bit numbers.
    std::string numbers(size_t at) const {
        return std::to_string(word(at + 2)) + "." + std::to_string(word(at)) + "." + std::to_string(word(at + 6)) +
               "." + std::to_string(word(at + 4));
    }

    const std::string& bytes_;
    size_t start_;
};

}  // namespace

PeVersion read_pe_version(const std::string& path) {
    const std::string bytes = read_file(path);
    std::string key;
    for (char c : std::string("VS_VERSION_INFO"))
        key += std::string(1, c) + '\0';
    PeVersion version;
    const size_t found = bytes.find(key);
    if (found == std::string::npos || found < 6)
        return version;
    const Blocks blocks(bytes, found - 6);
    version.read = blocks.read(found - 6, bytes.size(), version);
    return version;
}
