#include "support/pe_version.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

// A block of a version resource: a length, the value's length, its type
// (1 for text), a UTF-16 key, and the value and the child blocks, each on
// a 32-bit boundary from the resource's start.
struct Block {
    std::string key;
    size_t value = 0;          // where the value starts
    size_t value_length = 0;   // as the block gives it: in characters for text, in bytes otherwise
    bool text = false;
    std::vector<Block> children;
};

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

    // Reads the block at at into block, and those within it; false where
    // one overruns the one that holds it.
    bool read(size_t at, size_t limit, Block& block) const {
        const size_t length = word(at);
        if (length < 6 || at + length > limit)
            return false;
        const size_t end = at + length;
        block.value_length = word(at + 2);
        block.text = word(at + 4) == 1;
        size_t after_key = 0;
        block.key = text(at + 6, end, after_key);
        block.value = aligned(after_key);
        const size_t value_bytes = block.text ? 2 * block.value_length : block.value_length;
        if (block.value + value_bytes > end)
            return false;
        for (size_t child = aligned(block.value + value_bytes); child + 6 <= end;
             child = aligned(child + word(child))) {
            if (word(child) == 0)
                return false;
            block.children.emplace_back();
            if (!read(child, end, block.children.back()))
                return false;
        }
        return true;
    }

    // "A.B.C.D" of the two 32-bit words at at, each two 16-bit numbers.
    std::string numbers(size_t at) const {
        return std::to_string(word(at + 2)) + "." + std::to_string(word(at)) + "." + std::to_string(word(at + 6)) +
               "." + std::to_string(word(at + 4));
    }

  private:
    const std::string& bytes_;
    size_t start_;
};

// The child of parent by its key, in any case, as Windows looks keys up;
// null where it has none.
const Block* child(const Block& parent, const std::string& key) {
    const auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return s;
    };
    for (const Block& block : parent.children)
        if (lower(block.key) == lower(key))
            return &block;
    return nullptr;
}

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
    Block root;
    if (!blocks.read(found - 6, bytes.size(), root))
        return version;
    version.read = true;
    if (root.value_length >= 52 && blocks.dword(root.value) == 0xFEEF04BD) {
        version.file_version = blocks.numbers(root.value + 8);
        version.product_version = blocks.numbers(root.value + 16);
    }
    // The first language and code page of VarFileInfo\Translation name
    // the block of StringFileInfo that Explorer shows: 0x409 and 1200
    // make "040904b0".
    const Block* var_info = child(root, "VarFileInfo");
    const Block* translation = var_info ? child(*var_info, "Translation") : nullptr;
    if (!translation || translation->text || translation->value_length < 4)
        return version;
    char name[9];
    std::snprintf(name, sizeof name, "%04x%04x", blocks.word(translation->value), blocks.word(translation->value + 2));
    version.translation = name;
    const Block* string_info = child(root, "StringFileInfo");
    const Block* table = string_info ? child(*string_info, version.translation) : nullptr;
    if (!table)
        return version;
    for (const Block& entry : table->children) {
        size_t end = 0;
        if (entry.text && entry.value_length > 0)
            version.strings[entry.key] = blocks.text(entry.value, entry.value + 2 * entry.value_length, end);
    }
    return version;
}
