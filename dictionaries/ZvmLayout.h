// The layout of a main dictionary file (.zvm), the one description its
// reader and its compiler share:
//   the header block (the banner first), then the title (a count and that
//   many UTF-16 units and a 0), the language id, the word count, the node
//   count and the node count of each section, all 32-bit little-endian;
//   the sections: section k holds the nodes with k extra characters, each a
//   node word followed by the k characters, in node index order;
//   the linkage block: its size, then the child lists of the nodes with two
//   or more children (a count byte first when there are more than seven);
//   the first-letter table and a reserved block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lexmend {

inline constexpr std::size_t kMainHeaderBlock = 1024;

// Sections by number of extra characters: 0 to 8.
inline constexpr int kZvmSectionCount = 9;
inline constexpr std::uint32_t kZvmMaxExtra = kZvmSectionCount - 1;

// The node word, 32-bit little-endian: the character in bits 0-7, the child
// reference in bits 8-27 (a node index for a single child, else an offset
// into the linkage block), the child count in bits 28-30 (0 when the list
// starts with a count byte or there are no children), bit 31 when a word
// ends at the node.
inline constexpr std::size_t kZvmNodeWordSize = 4;
inline constexpr std::uint32_t kMainNoChildren = 0xFFFFF; // also the largest reference
inline constexpr std::uint32_t kZvmMaxInlineCount = 7;    // longer lists keep a count byte

constexpr std::uint32_t ZvmNodeWord(std::uint8_t c, std::uint32_t reference, std::uint32_t count,
                                    bool endsWord) {
    return c | (reference & kMainNoChildren) << 8 | count << 28 | (endsWord ? 0x80000000u : 0u);
}
constexpr std::uint8_t ZvmNodeChar(std::uint32_t v) {
    return static_cast<std::uint8_t>(v & 0xFF);
}
constexpr std::uint32_t ZvmNodeReference(std::uint32_t v) {
    return (v >> 8) & kMainNoChildren;
}
constexpr std::uint32_t ZvmNodeCount(std::uint32_t v) {
    return (v >> 28) & kZvmMaxInlineCount;
}
constexpr bool ZvmNodeEndsWord(std::uint32_t v) {
    return (v >> 31) != 0;
}

// Links in the linkage block. Below kMainWideLinkNodes nodes a link is two
// bytes little-endian; from there on it is wide: big-endian, two bytes with
// bit 7 of the first set for a target below 0x8000, else three bytes.
inline constexpr std::uint32_t kMainWideLinkNodes = 65535;
inline constexpr std::uint32_t kZvmShortWideLinkLimit = 0x8000;
inline constexpr std::uint8_t kZvmShortWideLinkBit = 0x80;

inline std::uint32_t ZvmNarrowLink(const std::uint8_t* p) {
    return p[0] | static_cast<std::uint32_t>(p[1]) << 8;
}
inline bool ZvmIsShortWideLink(const std::uint8_t* p) {
    return (p[0] & kZvmShortWideLinkBit) != 0;
}
inline std::uint32_t ZvmShortWideLink(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0] & 0x7F) << 8 | p[1];
}
// Decodes the wide link at p, of which three bytes can be read; returns its
// length.
inline std::uint32_t ZvmWideLink(const std::uint8_t* p, std::uint32_t& target) {
    const std::uint32_t b0 = p[0], b1 = p[1], b2 = p[2];
    const std::uint32_t two = b0 >> 7;
    target = two ? (b0 & 0x7F) << 8 | b1 : b0 << 16 | b1 << 8 | b2;
    return 3 - two;
}
inline void ZvmAppendLink(std::string& out, std::uint32_t target, bool wide) {
    if (!wide) {
        out.push_back(static_cast<char>(target & 0xFF));
        out.push_back(static_cast<char>((target >> 8) & 0xFF));
    } else if (target < kZvmShortWideLinkLimit) {
        out.push_back(static_cast<char>(kZvmShortWideLinkBit | (target >> 8)));
        out.push_back(static_cast<char>(target & 0xFF));
    } else {
        out.push_back(static_cast<char>((target >> 16) & 0x7F));
        out.push_back(static_cast<char>((target >> 8) & 0xFF));
        out.push_back(static_cast<char>(target & 0xFF));
    }
}

// The first-letter table: one 8-byte entry per byte value, for the root's
// child of that character: 1 when a word ends there, its child count, two
// bytes unused, and the 32-bit reference of its children (the node index of
// a single child, else the offset of the first link, past any count byte).
inline constexpr std::size_t kZvmFirstLetterEntry = 8;
inline constexpr std::size_t kZvmFirstLetterEndsWord = 0;
inline constexpr std::size_t kZvmFirstLetterCount = 1;
inline constexpr std::size_t kZvmFirstLetterReference = 4;
inline constexpr std::size_t kZvmFirstLetterTableSize = 256 * kZvmFirstLetterEntry;
inline constexpr std::size_t kZvmReservedTableSize = 1024;

} // namespace lexmend
