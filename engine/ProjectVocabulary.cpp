#include "engine/ProjectVocabulary.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace lexmend {

namespace {
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
char Lower(char c) {
    return IsUpper(c) ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Up to eight bytes as one number (in the machine's order).
template <std::size_t N> std::uint64_t Load(const char* p) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, N);
    return w;
}

// The ASCII capitals of eight bytes made small at once.
std::uint64_t LowerWord(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    const std::uint64_t low = w & (0x7F * kOnes);
    const std::uint64_t fromA = low + (0x80 - 'A') * kOnes;     // top bit: at least 'A'
    const std::uint64_t pastZ = low + (0x80 - 'Z' - 1) * kOnes; // top bit: past 'Z'
    const std::uint64_t capitals = fromA & ~pastZ & ~w & (0x80 * kOnes);
    return w | (capitals >> 2);
}

// Calls `each` with numbers of up to eight bytes of a text that together
// hold every byte of it, each byte in a place of its own (the last may
// overlap the one before): whole loads, however long the text.
template <class F> void ForEachChunk(const char* p, std::size_t n, F each) {
    if (n >= 8) {
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            each(Load<8>(p + i));
        }
        if (i < n) {
            each(Load<8>(p + n - 8));
        }
    } else if (n >= 4) {
        each(Load<4>(p) << 32 | Load<4>(p + n - 4));
    } else if (n > 0) {
        each(static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) << 16 |
             static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
             static_cast<unsigned char>(p[n - 1]));
    }
}

// Whether `text` in lower case is `folded`.
bool FoldsTo(std::string_view text, std::string_view folded) {
    const std::size_t n = text.size();
    if (n != folded.size()) {
        return false;
    }
    const char* a = text.data();
    const char* b = folded.data();
    if (n >= 8) {
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            if (LowerWord(Load<8>(a + i)) != Load<8>(b + i)) {
                return false;
            }
        }
        return i == n || LowerWord(Load<8>(a + n - 8)) == Load<8>(b + n - 8);
    }
    if (n >= 4) {
        return LowerWord(Load<4>(a) << 32 | Load<4>(a + n - 4)) ==
               (Load<4>(b) << 32 | Load<4>(b + n - 4));
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (Lower(a[i]) != b[i]) {
            return false;
        }
    }
    return true;
}
} // namespace

std::uint32_t TProjectVocabulary::HashOf(std::string_view word) {
    // Eight bytes at a time, in lower case, each mixed in by a
    // multiplication, then mixed so that the low bits pick a slot well.
    constexpr std::uint64_t kMul = 0xbf58476d1ce4e5b9ULL;
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ word.size();
    ForEachChunk(word.data(), word.size(), [&](std::uint64_t w) {
        h = (h ^ LowerWord(w)) * kMul;
        h ^= h >> 31;
    });
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
}

std::string_view TProjectVocabulary::WordAt(std::uint32_t place) const {
    std::size_t at = place >> 1;
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(arena_[at++]);
        length |= static_cast<std::size_t>(byte & 0x7f) << shift;
        if (byte < 0x80) {
            break;
        }
    }
    return std::string_view(arena_.data() + at, length);
}

template <class F> void TProjectVocabulary::ForEachWord(F each) const {
    // The arena's first byte only keeps places above 0.
    for (std::size_t at = 1; at < arena_.size();) {
        const std::string_view word = WordAt(static_cast<std::uint32_t>(at << 1));
        each(word);
        at = static_cast<std::size_t>(word.data() - arena_.data()) + word.size();
    }
}

const TProjectVocabulary::TSlot* TProjectVocabulary::Find(std::string_view word,
                                                          std::uint32_t hash) const {
    if (slots_.empty()) {
        return nullptr;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const TSlot& slot = slots_[i];
        if (slot.Place == 0) {
            return nullptr;
        }
        if (slot.Hash == hash && FoldsTo(word, WordAt(slot.Place))) {
            return &slot;
        }
    }
}

TProjectVocabulary::TSlot& TProjectVocabulary::SlotOf(std::string_view word, std::uint32_t hash) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        TSlot& slot = slots_[i];
        if (slot.Place == 0 || (slot.Hash == hash && FoldsTo(word, WordAt(slot.Place)))) {
            return slot;
        }
    }
}

void TProjectVocabulary::Grow() {
    std::vector<TSlot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, TSlot{});
    const std::size_t mask = slots_.size() - 1;
    for (const TSlot& slot : old) {
        if (slot.Place == 0) {
            continue;
        }
        std::size_t i = slot.Hash & mask;
        while (slots_[i].Place != 0) {
            i = (i + 1) & mask;
        }
        slots_[i] = slot;
    }
}

bool TProjectVocabulary::InsertNew(std::string_view word, std::uint32_t hash, std::uint32_t sent) {
    // Places are 31 bits: a vocabulary of more than 2 GB of words takes no
    // more (no run comes near it).
    constexpr std::size_t kMaxArena = (std::size_t{1} << 31) - 16;
    if (arena_.empty()) {
        arena_.push_back('\0');
    }
    if (arena_.size() + word.size() + 8 > kMaxArena) {
        return false;
    }
    if ((count_ + 1) * 4 > slots_.size() * 3) {
        Grow();
    }
    TSlot& slot = SlotOf(word, hash);
    slot.Hash = hash;
    slot.Place = static_cast<std::uint32_t>(arena_.size() << 1) | sent;
    for (std::size_t n = word.size();; n >>= 7) {
        if (n < 0x80) {
            arena_.push_back(static_cast<char>(n));
            break;
        }
        arena_.push_back(static_cast<char>(0x80 | (n & 0x7f)));
    }
    for (const char c : word) {
        arena_.push_back(Lower(c));
    }
    ++count_;
    return true;
}

void TProjectVocabulary::InsertWord(std::string_view word, std::uint32_t hash) {
    // Empty words are never held.
    if (!word.empty() && !Find(word, hash)) {
        InsertNew(word, hash, 0);
    }
}

void TProjectVocabulary::Insert(std::string_view identifier) {
    InsertWord(identifier, HashOf(identifier));
}

void TProjectVocabulary::Clear() {
    // The room of a small vocabulary is kept for the next one (a run clears
    // one for each unit); a large one's is given back.
    constexpr std::size_t kKept = 256 * 1024;
    if (arena_.capacity() + slots_.capacity() * sizeof(TSlot) > kKept) {
        std::string().swap(arena_);
        std::vector<TSlot>().swap(slots_);
    }
    arena_.clear();
    slots_.clear();
    count_ = 0;
    names_.clear();
}

std::string TProjectVocabulary::Fold(std::string_view word) {
    std::string folded(word);
    for (char& c : folded) {
        c = Lower(c);
    }
    return folded;
}

std::string_view TProjectVocabulary::AfterTypePrefix(std::string_view identifier) {
    if (identifier.size() >= 4 &&
        std::string_view("TIEPF").find(identifier[0]) != std::string_view::npos &&
        IsUpper(identifier[1]) && IsLower(identifier[2])) {
        return identifier.substr(1);
    }
    return {};
}

void TProjectVocabulary::Add(std::string_view identifier) {
    if (identifier.empty()) {
        return;
    }
    Insert(identifier);
    if (const std::string_view name = AfterTypePrefix(identifier); !name.empty()) {
        Insert(name);
    }
}

void TProjectVocabulary::AddName(std::string_view name) {
    if (!name.empty()) {
        names_.emplace(name);
    }
}

void TProjectVocabulary::Merge(const TProjectVocabulary& other) {
    for (const TSlot& slot : other.slots_) {
        if (slot.Place != 0) {
            InsertWord(other.WordAt(slot.Place), slot.Hash);
        }
    }
    names_.insert(other.names_.begin(), other.names_.end());
}

bool TProjectVocabulary::Contains(std::string_view word) const {
    if (word.empty()) {
        return false;
    }
    if (count_ != 0 && Find(word, HashOf(word))) {
        return true;
    }
    return (!names_.empty() && names_.contains(word));
}

std::string TProjectVocabulary::Encode() const {
    std::string out;
    out.reserve(arena_.size());
    ForEachWord([&](std::string_view word) {
        out += word;
        out += '\n';
    });
    return out;
}

TProjectVocabulary TProjectVocabulary::NewTo(TProjectVocabulary& known) const {
    TProjectVocabulary out;
    ForEachWord([&](std::string_view word) {
        const std::uint32_t hash = HashOf(word);
        TSlot* slot = known.slots_.empty() ? nullptr : &known.SlotOf(word, hash);
        if (slot && slot->Place != 0) {
            if (slot->Place & kSent) {
                return;
            }
            slot->Place |= kSent;
        } else {
            known.InsertNew(word, hash, kSent); // when it has no room, sent again later
        }
        out.InsertNew(word, hash, 0);
    });
    return out;
}

void TProjectVocabulary::MarkAllSent() {
    for (TSlot& slot : slots_) {
        if (slot.Place != 0) {
            slot.Place |= kSent;
        }
    }
}

void TProjectVocabulary::AddEncoded(std::string_view text) {
    // An Encode text holds words in lower case already: they go in by
    // batches, whose slots are fetched from memory ahead of the look-ups (a
    // run's vocabulary is far larger than the caches).
    constexpr std::size_t kBatch = 16;
    std::string_view words[kBatch];
    std::uint32_t hashes[kBatch];
    while (!text.empty()) {
        std::size_t n = 0;
        while (n < kBatch && !text.empty()) {
            const std::size_t end = text.find('\n');
            const std::string_view word = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            if (word.empty()) {
                continue;
            }
            if (std::any_of(word.begin(), word.end(), IsUpper)) {
                Add(word);
                continue;
            }
            words[n] = word;
            hashes[n] = HashOf(word);
            ++n;
        }
        while ((count_ + n) * 4 > slots_.size() * 3) {
            Grow();
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t k = 0; k < n; ++k) {
            __builtin_prefetch(&slots_[hashes[k] & mask]);
        }
        for (std::size_t k = 0; k < n; ++k) {
            InsertWord(words[k], hashes[k]);
        }
    }
}

namespace {

bool IsAsciiLetter(char c) {
    return IsUpper(c) || IsLower(c);
}

// A letter of a name: ASCII, or a byte of an accented letter (UTF-8 or an
// 8-bit code page).
bool IsNameByte(char c) {
    return IsAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80;
}

// The marks of a line that says who wrote or owns something: a copyright
// notice, an author or contributor (in lower case).
constexpr std::array<std::string_view, 16> kAuthorMarks = {
    "copyright",  "(c)",           "\xc2\xa9",     "\xa9",
    "author",     "contributor",   "written by",   "contributed by",
    "created by", "maintained by", "converted by", "translated by",
    "ported by",  "modified by",   "updated by",   "thanks to"};

// name@host.domain at `at`.
bool IsMailAt(std::string_view text, std::size_t at) {
    if (at == 0 || at + 1 >= text.size() || !IsNameByte(text[at - 1]) ||
        !IsNameByte(text[at + 1])) {
        return false;
    }
    const std::size_t dot = text.find_first_of(".\n \t>", at);
    return dot != std::string_view::npos && text[dot] == '.';
}

// The small words between the parts of a name.
bool IsParticle(std::string_view word) {
    static constexpr std::array<std::string_view, 22> kParticles = {
        "al",  "bin", "da", "das", "de", "del", "della", "den", "der", "di",  "do",
        "dos", "du",  "la", "le",  "op", "St",  "ten",   "ter", "van", "von", "zu"};
    return std::find(kParticles.begin(), kParticles.end(), word) != kParticles.end();
}

// The names of a line: runs of two or more capitalised words apart from
// each other by blanks only ("Jane Doe"), with the particles between them
// ("Marcel van Brakel").
void AddLineNames(std::string_view line, std::vector<std::string>& names) {
    std::vector<std::string_view> run; // the run of name words so far
    int capitals = 0;
    auto endRun = [&] {
        while (!run.empty() && IsLower(run.back()[0])) {
            run.pop_back(); // "Jane Doe and ...": no name follows
        }
        if (capitals >= 2) {
            for (std::string_view w : run) {
                if (std::find(names.begin(), names.end(), w) == names.end()) {
                    names.emplace_back(w);
                }
            }
        }
        run.clear();
        capitals = 0;
    };
    std::size_t i = 0;
    std::size_t lastEnd = std::string_view::npos;
    while (i < line.size()) {
        if (!IsNameByte(line[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        // A letter the code page lacks reads "?" ("Vu?enovi?"): it stays in
        // the name.
        while (i < line.size() && (IsNameByte(line[i]) || line[i] == '?')) {
            ++i;
        }
        // Only blanks since the last word keep the run going.
        if (lastEnd == std::string_view::npos ||
            line.substr(lastEnd, start - lastEnd).find_first_not_of(" \t") !=
                std::string_view::npos) {
            endRun();
        }
        lastEnd = i;
        // A word of letters only, standing alone (not part of an
        // identifier, an address or a path).
        const bool apart = (start == 0 || std::string_view(" \t(<,;:\"'").find(line[start - 1]) !=
                                              std::string_view::npos) &&
                           (i == line.size() || std::string_view(" \t)>,;:.\"'").find(line[i]) !=
                                                    std::string_view::npos);
        const std::string_view word = line.substr(start, i - start);
        const bool capital = IsUpper(word[0]) || static_cast<unsigned char>(word[0]) >= 0xC0;
        const bool lowerRest = std::any_of(word.begin() + 1, word.end(), IsLower) &&
                               std::none_of(word.begin() + 1, word.end(), IsUpper);
        if (apart && capital && lowerRest) {
            run.push_back(word);
            ++capitals;
        } else if (apart && !run.empty() && IsParticle(word)) {
            run.push_back(word); // "Marcel van Brakel"
        } else {
            endRun();
        }
    }
    endRun();
}

} // namespace

namespace {

// Where AuthorNames looks for the marks: at the places where one of a few
// short pieces stands that are rare in source code (letters in either
// case), each mark at the piece it holds. A text is passed over sixteen
// places at a time.
// (NextAnchor spells them out again.)
constexpr std::array<std::string_view, 8> kAnchors = {"yr", "(c",  "\xa9", "au",
                                                      "ib", " by", "ks",   "@"};

bool IsSmallLetter(char c) {
    return c >= 'a' && c <= 'z';
}

// Whether anchor `a` stands at `at` (its bytes all within the text).
bool AnchorAt(const unsigned char* bytes, std::size_t at, std::size_t size, std::size_t a) {
    const std::string_view anchor = kAnchors[a];
    if (at + anchor.size() > size) {
        return false;
    }
    for (std::size_t k = 0; k < anchor.size(); ++k) {
        // Or-ing 0x20 makes an ASCII capital small; only those two bytes
        // become a small letter by it.
        const unsigned char b = IsSmallLetter(anchor[k]) ? bytes[at + k] | 0x20 : bytes[at + k];
        if (b != static_cast<unsigned char>(anchor[k])) {
            return false;
        }
    }
    return true;
}

struct TMarkTables {
    std::array<unsigned char, 256> Lower{};
    struct TAnchored {
        std::size_t Mark;   // in kAuthorMarks
        std::size_t Offset; // of its anchor in the mark
    };
    // The marks found by each anchor ("@" finds addresses, IsMailAt).
    std::array<std::vector<TAnchored>, kAnchors.size()> Marks;
    TMarkTables() {
        for (int c = 0; c < 256; ++c) {
            Lower[static_cast<std::size_t>(c)] =
                static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        }
        for (std::size_t k = 0; k < kAuthorMarks.size(); ++k) {
            bool anchored = false;
            for (std::size_t a = 0; a < kAnchors.size() && !anchored; ++a) {
                const std::size_t at = kAuthorMarks[k].find(kAnchors[a]);
                if (at != std::string_view::npos) {
                    Marks[a].push_back({k, at});
                    anchored = true;
                }
            }
            if (!anchored) {
                throw std::logic_error("an author mark holds no anchor");
            }
        }
    }
};

// The first place from `i` on where an anchor stands, or `size`.
std::size_t NextAnchor(const unsigned char* bytes, std::size_t i, std::size_t size) {
    using TBlock = unsigned char __attribute__((vector_size(16)));
    constexpr std::size_t kLongest = 3;
    if constexpr (std::endian::native == std::endian::little) {
        while (i + 16 + kLongest <= size) {
            TBlock at[kLongest]; // the sixteen places from i, i + 1, i + 2
            for (std::size_t k = 0; k < kLongest; ++k) {
                std::memcpy(&at[k], bytes + i + k, sizeof at[k]);
            }
            // kAnchors, spelt out so that each is a few vector compares.
            const TBlock f0 = at[0] | 0x20;
            const TBlock f1 = at[1] | 0x20;
            auto is = [](TBlock b, unsigned char c) { return b == c; };
            const auto hit = (is(f0, 'y') & is(f1, 'r')) | (is(at[0], '(') & is(f1, 'c')) |
                             is(at[0], 0xA9) | (is(f0, 'a') & is(f1, 'u')) |
                             (is(f0, 'i') & is(f1, 'b')) |
                             (is(at[0], ' ') & is(f1, 'b') & is(at[2] | 0x20, 'y')) |
                             (is(f0, 'k') & is(f1, 's')) | is(at[0], '@');
            std::uint64_t halves[2];
            std::memcpy(halves, &hit, sizeof halves);
            // The first place that holds one is the lowest byte set.
            if (halves[0] != 0) {
                return i + static_cast<std::size_t>(__builtin_ctzll(halves[0])) / 8;
            }
            if (halves[1] != 0) {
                return i + 8 + static_cast<std::size_t>(__builtin_ctzll(halves[1])) / 8;
            }
            i += 16;
        }
    }
    for (; i < size; ++i) {
        for (std::size_t a = 0; a < kAnchors.size(); ++a) {
            if (AnchorAt(bytes, i, size, a)) {
                return i;
            }
        }
    }
    return size;
}

} // namespace

std::vector<std::string> AuthorNames(std::string_view text) {
    static const TMarkTables kTables;
    const auto& lower = kTables.Lower;
    std::vector<std::string> names;
    const std::size_t size = text.size();
    // Whether mark `k` begins at `from`.
    auto markAt = [&](std::size_t k, std::size_t from) {
        const std::string_view mark = kAuthorMarks[k];
        if (from + mark.size() > size) {
            return false;
        }
        for (std::size_t n = 0; n < mark.size(); ++n) {
            if (lower[static_cast<unsigned char>(text[from + n])] !=
                static_cast<unsigned char>(mark[n])) {
                return false;
            }
        }
        return true;
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = NextAnchor(bytes, 0, size); i < size; i = NextAnchor(bytes, i + 1, size)) {
        bool marked = false;
        for (std::size_t a = 0; a < kAnchors.size() && !marked; ++a) {
            if (!AnchorAt(bytes, i, size, a)) {
                continue;
            }
            if (kAnchors[a] == "@") {
                marked = IsMailAt(text, i);
            }
            for (const TMarkTables::TAnchored& m : kTables.Marks[a]) {
                marked = marked || (i >= m.Offset && markAt(m.Mark, i - m.Offset));
            }
        }
        if (!marked) {
            continue;
        }
        // The line that holds the mark, once.
        const std::size_t from = text.rfind('\n', i);
        const std::size_t lineStart = from == std::string_view::npos ? 0 : from + 1;
        const std::size_t lineEnd = text.find('\n', i);
        AddLineNames(text.substr(lineStart,
                                 lineEnd == std::string_view::npos ? lineEnd : lineEnd - lineStart),
                     names);
        if (lineEnd == std::string_view::npos) {
            break;
        }
        i = lineEnd;
    }
    return names;
}

} // namespace lexmend
