/*
 * Converts text between UTF-8 and the single-byte code pages 1252, 1250 and 1251, and changes case
 * and compares text within a page. A page's constructor takes the code point of each byte from
 * iconv, derives a sorted reverse table from that, and then uses both to fill the case tables and
 * letter flags. Get shares one object per page, and SetActive publishes one of them through an
 * atomic pointer. The Ansi functions look that pointer up on each call and fall back to 1252 when
 * none was set. The UTF-8 helpers at the end need no page.
 */
#include "platform/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/Errors.h"

namespace lexmend {

namespace {

// Marks a byte that has no character in the page. FromUnicode refuses it, so it never maps back to
// a byte.
constexpr char32_t kUndefined = 0xFFFD;

// Simple (one to one) case mapping of the Unicode blocks the three code pages
// draw on: ASCII, Latin-1, Latin Extended-A, the Latin small f with hook and
// Cyrillic. Returns u itself when it has no partner.
char32_t UnicodeUpper(char32_t u) {
    if (u >= 'a' && u <= 'z') {
        return u - 0x20;
    }
    // 0xF7 is the division sign, which sits among the small letters and has no capital.
    if ((u >= 0xE0 && u <= 0xFE && u != 0xF7)) {
        return u - 0x20;
    }
    // The capital of this letter lies outside Latin-1, so the fixed distance of 0x20 does not
    // hold.
    if (u == 0xFF) {
        return 0x178;
    }
    if (u >= 0x100 && u <= 0x17F) {
        // Dotless i and long s go to ASCII capitals. This is one-way: UnicodeLower turns 'I' and
        // 'S' into plain 'i' and 's'.
        if (u == 0x131) {
            return 'I';
        }
        if (u == 0x17F) {
            return 'S';
        }
        // Pairs are neighbours in this block, but the small letter is odd in some runs and even in
        // others: 0x161 gives 0x160, while 0x17E gives 0x17D. 0x138 and 0x149 fall in the gaps
        // between the runs and come back unchanged.
        const bool oddLower = (u <= 0x137 && u != 0x130) || (u >= 0x14A && u <= 0x177);
        const bool evenLower = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
        if (oddLower && (u & 1) == 1) {
            return u - 1;
        }
        if (evenLower && (u & 1) == 0) {
            return u - 1;
        }
        return u;
    }
    if (u == 0x192) {
        return 0x191;
    }
    if (u >= 0x430 && u <= 0x44F) {
        return u - 0x20;
    }
    // This row lies 0x50 above its capitals, not 0x20: 0x451 gives 0x401.
    if (u >= 0x450 && u <= 0x45F) {
        return u - 0x50;
    }
    if (((u >= 0x460 && u <= 0x481) || (u >= 0x48A && u <= 0x4BF)) && (u & 1) == 1) {
        return u - 1;
    }
    return u;
}

char32_t UnicodeLower(char32_t u) {
    if (u >= 'A' && u <= 'Z') {
        return u + 0x20;
    }
    // 0xD7 is the multiplication sign, the counterpart of the gap at 0xF7 in UnicodeUpper. Sharp s
    // at 0xDF is outside the range, having no capital here.
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) {
        return u + 0x20;
    }
    if (u == 0x178) {
        return 0xFF;
    }
    if (u >= 0x100 && u <= 0x17F) {
        if (u == 0x130) {
            return 'i';
        }
        // The same runs as in UnicodeUpper seen from the capitals; a change to one function's
        // ranges needs the same change in the other, or case pairs stop matching.
        const bool evenUpper = (u <= 0x137 && u != 0x131) || (u >= 0x14A && u <= 0x177);
        const bool oddUpper = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
        if (evenUpper && (u & 1) == 0) {
            return u + 1;
        }
        if (oddUpper && (u & 1) == 1) {
            return u + 1;
        }
        return u;
    }
    if (u == 0x191) {
        return 0x192;
    }
    if (u >= 0x410 && u <= 0x42F) {
        return u + 0x20;
    }
    if (u >= 0x400 && u <= 0x40F) {
        return u + 0x50;
    }
    if (((u >= 0x460 && u <= 0x481) || (u >= 0x48A && u <= 0x4BF)) && (u & 1) == 0) {
        return u + 1;
    }
    return u;
}

// Letters without a case partner in these pages: feminine and masculine
// ordinal indicators, micro sign, sharp s, kra, n preceded by apostrophe,
// long s and the small f with hook.
bool IsCaselessLetter(char32_t u) {
    // The constructor infers letters from case pairs, so without this list these would not be
    // flagged as letters.
    switch (u) {
    case 0xAA:
    case 0xB5:
    case 0xBA:
    case 0xDF:
    case 0x138:
    case 0x149:
    case 0x17F:
    case 0x192:
        return true;
    default:
        return false;
    }
}

// The code point of every byte of the page, from the system's converter.
std::array<char32_t, 256> LoadUnicodeTable(int id) {
    std::array<char32_t, 256> table{};
    const std::string name = "CP" + std::to_string(id);
    // Naming the byte order keeps iconv from putting a byte order mark in front and lets the bytes
    // be assembled the same way on any host.
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw Exception("cannot load code page " + std::to_string(id) + ": " +
                        std::strerror(errno) + " (install the system's iconv modules)");
    }
    for (int c = 0; c < 256; ++c) {
        // Resets the converter, so that a byte that failed leaves no state behind for the next
        // one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in = static_cast<char>(c);
        unsigned char out[8] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1, outLeft = sizeof out;
        const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // Exactly one code point of four bytes must come out of the one byte; anything else makes
        // the byte undefined.
        if (r == static_cast<std::size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 4) {
            table[c] = kUndefined;
        } else {
            // Lowest byte first: AC 20 00 00 becomes 0x20AC. The top byte is widened before the
            // shift, which could otherwise reach the sign bit of an int.
            table[c] = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) |
                                             (static_cast<std::uint32_t>(out[3]) << 24));
        }
    }
    iconv_close(cd);
    return table;
}

// Null until a page is chosen or first needed. It points at the static objects in Get and owns
// nothing.
std::atomic<const TCodePage*> g_active{nullptr};

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when invalid.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& u) {
    // The index must be inside s, as this byte is read unchecked. On a return of 0, u may hold a
    // partial value.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        u = b0;
        return 1;
    }
    std::size_t len;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        u = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        u = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        u = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; this test also keeps the loop below
    // within the text.
    if (i + len > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xC0 | 0x29 = 0xE9.
        u = (u << 6) | (b & 0x3F);
    }
    // The minimum rejects overlong forms: C0 AF decodes to 0x2F, which is below 0x80. Surrogates
    // and values past the end of Unicode are refused too.
    if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
        return 0;
    }
    return len;
}

// The length of the run of ASCII bytes at s[i], read eight at a time.
std::size_t AsciiRun(std::string_view s, std::size_t i) {
    const std::size_t from = i;
    while (i + 8 <= s.size()) {
        std::uint64_t chunk;
        // memcpy allows a read at any alignment. The mask below tests the top bit of all eight
        // bytes, so the host's byte order does not matter.
        std::memcpy(&chunk, s.data() + i, sizeof chunk);
        if ((chunk & 0x8080808080808080ULL) != 0) {
            break;
        }
        i += 8;
    }
    // Finishes byte by byte, both for the last few bytes and for a chunk that held a non-ASCII
    // byte. With ten ASCII bytes before an accented letter, the loop above counts 8 and this one
    // 2.
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) {
        ++i;
    }
    return i - from;
}

} // namespace

TCodePage::TCodePage(int id) : id_(id) {
    unicode_ = LoadUnicodeTable(id);
    // ASCII is left out because FromUnicode answers it without the table.
    for (int c = 0x80; c < 256; ++c) {
        if (unicode_[c] != kUndefined) {
            reverse_[reverseCount_++] = {unicode_[c], static_cast<unsigned char>(c)};
        }
    }
    // FromUnicode searches this table by bisection, so it must be sorted before the case loop
    // below calls it. Only the filled part takes part.
    std::sort(reverse_.begin(), reverse_.begin() + reverseCount_);
    // Every byte starts as its own partner, which is what undefined bytes and those without a case
    // pair keep.
    for (int c = 0; c < 256; ++c) {
        upper_[c] = lower_[c] = static_cast<unsigned char>(c);
    }
    for (int c = 0; c < 256; ++c) {
        const char32_t u = unicode_[c];
        if (u == kUndefined) {
            continue;
        }
        const int up = FromUnicode(UnicodeUpper(u));
        const int low = FromUnicode(UnicodeLower(u));
        // A partner counts only if the page has it too; otherwise the result is negative and the
        // byte stays as it is. In 1252, byte 0xFF maps through 0x178 to byte 0x9F.
        if (up >= 0 && up != c) {
            upper_[c] = static_cast<unsigned char>(up);
            flags_[c] |= kLetter | kLower;
        }
        if (low >= 0 && low != c) {
            lower_[c] = static_cast<unsigned char>(low);
            flags_[c] |= kLetter | kUpper;
        }
        if (IsCaselessLetter(u)) {
            flags_[c] |= kLetter;
        }
    }
}

const TCodePage& TCodePage::Get(int id) {
    // Built once each, on first use; the tables never change afterwards.
    switch (id) {
    case 1252: {
        // Initialisation of a local static is thread-safe. If the constructor throws, the object
        // stays unbuilt and the next call tries again.
        static const TCodePage page(1252);
        return page;
    }
    case 1250: {
        static const TCodePage page(1250);
        return page;
    }
    case 1251: {
        static const TCodePage page(1251);
        return page;
    }
    default:
        throw Exception("code page " + std::to_string(id) +
                        " is not supported (use 1252, 1250 or 1251)");
    }
}

const TCodePage& TCodePage::Active() {
    // The acquire pairs with the release in the stores, so a thread that sees the pointer also
    // sees the finished tables.
    const TCodePage* page = g_active.load(std::memory_order_acquire);
    if (page == nullptr) {
        page = &Get(1252);
        g_active.store(page, std::memory_order_release);
    }
    return *page;
}

void TCodePage::SetActive(int id) {
    // Get throws for an unsupported page before anything is stored, so the previous page then
    // stays active.
    g_active.store(&Get(id), std::memory_order_release);
}

bool TCodePage::IsSupported(int id) {
    // Keep this list in step with the cases in Get.
    return id == 1252 || id == 1250 || id == 1251;
}

// Works byte for byte, so the length never changes and a letter whose capital is not in the page
// stays small.
std::string TCodePage::UpperCase(std::string_view s) const {
    std::string out(s);
    for (char& c : out) {
        c = Upper(c);
    }
    return out;
}

std::string TCodePage::LowerCase(std::string_view s) const {
    std::string out(s);
    for (char& c : out) {
        c = Lower(c);
    }
    return out;
}

// Orders by the upper-cased byte values, not by any language's alphabet. When one text is the
// start of the other, the shorter comes first: "Ab" against "aBc" gives -1.
int TCodePage::CompareText(std::string_view a, std::string_view b) const {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = Upper(static_cast<unsigned char>(a[i]));
        const int cb = Upper(static_cast<unsigned char>(b[i]));
        if (ca != cb) {
            return ca - cb;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

bool TCodePage::SameText(std::string_view a, std::string_view b) const {
    // Case mapping keeps the length, so texts of different sizes can be told apart without
    // comparing them.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

int TCodePage::FromUnicode(char32_t u) const {
    if (u < 0x80) {
        return static_cast<int>(u);
    }
    if (u == kUndefined) {
        return -1;
    }
    const auto* first = reverse_.data();
    const auto* last = first + reverseCount_;
    const auto* it = std::lower_bound(
        first, last, u, [](const auto& entry, char32_t key) { return entry.first < key; });
    // lower_bound gives the first entry not below u, which may be a different character, hence the
    // equality test. A result of -1 means the page lacks the character.
    return it != last && it->first == u ? it->second : -1;
}

std::string TCodePage::ToUtf8(std::string_view text) const {
    std::string out;
    // The extra quarter is only a guess to save reallocations; the string still grows when more is
    // needed.
    out.reserve(text.size() + text.size() / 4);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out.push_back(ch);
        } else {
            // An undefined byte comes out as U+FFFD, so it cannot be converted back.
            AppendUtf8(out, unicode_[c]);
        }
    }
    return out;
}

std::string TCodePage::FromUtf8(std::string_view utf8, std::size_t* lost, char replacement) const {
    std::string out;
    out.reserve(utf8.size());
    std::size_t missing = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (const std::size_t ascii = AsciiRun(utf8, i)) {
            out.append(utf8.substr(i, ascii));
            i += ascii;
            continue;
        }
        char32_t u = 0;
        const std::size_t len = DecodeUtf8(utf8, i, u);
        if (len == 0) {
            // Only one byte is skipped, so decoding can pick up again at the next one. A cut-off
            // E2 82 therefore gives two replacements and counts as two lost.
            out.push_back(replacement);
            ++missing;
            ++i;
            continue;
        }
        i += len;
        const int c = FromUnicode(u);
        if (c < 0) {
            // A valid character missing from the page costs one replacement, however many bytes it
            // took.
            out.push_back(replacement);
            ++missing;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    if (lost != nullptr) {
        *lost = missing;
    }
    return out;
}

std::string AnsiUpperCase(std::string_view s) {
    return TCodePage::Active().UpperCase(s);
}
std::string AnsiLowerCase(std::string_view s) {
    return TCodePage::Active().LowerCase(s);
}
int AnsiCompareText(std::string_view a, std::string_view b) {
    return TCodePage::Active().CompareText(a, b);
}
bool AnsiSameText(std::string_view a, std::string_view b) {
    return TCodePage::Active().SameText(a, b);
}

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        i += AsciiRun(s, i);
        // The run may have reached the end, where DecodeUtf8 would have no byte to read. Empty
        // text is valid.
        if (i == s.size()) {
            break;
        }
        char32_t u;
        const std::size_t len = DecodeUtf8(s, i, u);
        if (len == 0) {
            return false;
        }
        i += len;
    }
    return true;
}

std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (char ch : s) {
        // Counts the bytes that are not continuation bytes, which equals the number of code points
        // only in valid UTF-8.
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

std::vector<int> Utf8Starts(std::string_view s) {
    std::vector<int> starts;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            starts.push_back(static_cast<int>(i));
        }
    }
    // The closing entry lets character k span starts[k] to starts[k + 1], even for the last one:
    // an "a" and a two-byte letter give 0, 1, 3. Empty text gives just 0.
    starts.push_back(static_cast<int>(s.size()));
    return starts;
}

void AppendUtf8(std::string& out, char32_t u) {
    // Values that UTF-8 cannot carry are written as the replacement character, so the output stays
    // valid.
    if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
        u = kUndefined;
    }
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
        // Four, six and six bits: 0x20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (u >> 18)));
        out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

} // namespace lexmend
