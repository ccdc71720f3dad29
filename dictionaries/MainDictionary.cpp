// Reader of main dictionary files: header, lazy mapping, word test and the
// phonetic candidate search over the compressed character tree.
#include "dictionaries/MainDictionary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dictionaries/DictionaryUtil.h"
#include "dictionaries/PhoneticsMap.h"
#include "platform/CodePage.h"
#include "platform/StringList.h"

namespace lexmend {

namespace {

constexpr std::size_t kBannerSize = 123;
constexpr std::size_t kWordBufferSize = 512;
constexpr std::size_t kMaxCandidates = 500;

inline std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Lists with at least this many children go into the list index: they are
// few, and scanning them visits most of the nodes a look-up touches.
constexpr std::uint32_t kIndexedChildren = 12;
static_assert(kIndexedChildren > kZvmMaxInlineCount, "short node lists keep no count byte");
// Records of the list index start on 16-byte blocks, and their characters
// take whole blocks, so the compares never read past a record.
constexpr std::size_t kListBlock = 16;
inline std::size_t CharBytes(std::size_t n) {
    return (n + kListBlock - 1) / kListBlock * kListBlock;
}

inline std::size_t ListHash(std::uint32_t links, std::uint32_t shift) {
    return static_cast<std::uint32_t>(links * 0x9E3779B1u) >> shift;
}

// Position of the first of the n bytes at p that equals c, n when none does.
// The bytes up to the next multiple of 16 past the n are read too.
inline std::uint32_t FindByte(const std::uint8_t* p, std::uint32_t n, std::uint8_t c) {
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi8(static_cast<char>(c));
    for (std::uint32_t i = 0; i < n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        std::uint32_t hits =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, needle)));
        if (n - i < 16) {
            hits &= (1u << (n - i)) - 1;
        }
        if (hits) {
            return i + static_cast<std::uint32_t>(__builtin_ctz(hits));
        }
    }
    return n;
#else
    for (std::uint32_t i = 0; i < n; ++i) {
        if (p[i] == c) {
            return i;
        }
    }
    return n;
#endif
}

// A node's reach (TMainDictionary::reach_): a bit for each small ASCII letter
// and bit 26 for every other character, then the longest rest of a word.
constexpr std::uint32_t kOtherLetterBit = 1u << 26;
constexpr std::uint32_t kReachLetterBits = (1u << 27) - 1;
constexpr unsigned kReachLongestShift = 27;
constexpr std::uint32_t kReachLongestMax = 31;
constexpr std::uint32_t kReachAnything = kReachLetterBits | kReachLongestMax << kReachLongestShift;

// The bit of a letter of the typed word in lower case.
inline std::uint32_t TypedLetterBit(std::uint8_t lower) {
    return static_cast<unsigned>(lower - 'a') < 26u ? 1u << (lower - 'a') : kOtherLetterBit;
}

// The bits a character of the dictionary may match once lowered, whatever the
// code page: small ASCII letters and other ASCII characters stay as they
// are, a capital may lower to a letter outside ASCII, a character outside
// ASCII to anything.
inline std::uint32_t DictionaryLetterBits(std::uint8_t c) {
    if (static_cast<unsigned>(c - 'a') < 26u) {
        return 1u << (c - 'a');
    }
    if (static_cast<unsigned>(c - 'A') < 26u) {
        return 1u << (c - 'A') | kOtherLetterBit;
    }
    return c < 0x80 ? kOtherLetterBit : kReachLetterBits;
}

} // namespace

TMainDictionary::~TMainDictionary() {
    SetMapped(false);
}

bool TMainDictionary::ParseHeader(const std::uint8_t* data, std::size_t size) {
    if (!data || size <= kMainHeaderBlock) {
        return false;
    }
    std::string_view banner = MainDictionaryBanner();
    if (std::memcmp(data, banner.data(), kBannerSize) != 0) {
        return false;
    }
    std::size_t pos = kMainHeaderBlock;
    const std::size_t titleUnits = data[pos++];
    const std::size_t fieldsEnd = pos + 2 * titleUnits + 2 + 12 + 4 * kSectionCount;
    if (size < fieldsEnd) {
        return false;
    }
    const TCodePage& page = TCodePage::Active();
    std::string title;
    for (std::size_t i = 0; i < titleUnits; ++i) {
        char16_t unit = static_cast<char16_t>(data[pos + 2 * i] | data[pos + 2 * i + 1] << 8);
        if (unit == 0) {
            break;
        }
        int byte = (unit >= 0xD800 && unit <= 0xDFFF) ? -1 : page.FromUnicode(unit);
        title.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    pos += 2 * titleUnits + 2;
    const std::int32_t language = static_cast<std::int32_t>(Le32(data + pos));
    const std::uint32_t words = Le32(data + pos + 4);
    const std::uint32_t nodes = Le32(data + pos + 8);
    pos += 12;
    std::array<std::uint32_t, kSectionCount> counts{};
    for (int k = 0; k < kSectionCount; ++k) {
        counts[k] = Le32(data + pos + 4 * k);
    }
    pos += 4 * kSectionCount;

    dictionaryTitle_ = std::move(title);
    languageId_ = language;
    declaredWordCount_ = words;
    totalNodes_ = nodes;
    sectionCounts_ = counts;
    std::uint64_t start = pos;
    std::uint64_t first = 0;
    for (int k = 0; k < kSectionCount; ++k) {
        sectionStart_[k] = start;
        sectionFirst_[k] = first;
        start += static_cast<std::uint64_t>(counts[k]) *
                 static_cast<std::uint64_t>(kZvmNodeWordSize + k);
        first += counts[k];
    }
    sectionFirst_[kSectionCount] = first;
    sectionsEnd_ = start;
    return true;
}

bool TMainDictionary::CheckImage(const std::uint8_t* data, std::size_t size) {
    if (!ParseHeader(data, size)) {
        const std::string_view banner = MainDictionaryBanner();
        const bool ours =
            data && size >= kBannerSize && std::memcmp(data, banner.data(), kBannerSize) == 0;
        openError_ = ours ? "truncated or damaged" : "not a main dictionary of this build";
        return false;
    }
    if (!HoldsLayout(data, size)) {
        openError_ = "truncated or damaged";
        return false;
    }
    openError_.clear();
    return true;
}

void TMainDictionary::Open(const std::string& fileName) {
    TMappedFile header;
    if (!header.Open(fileName)) {
        struct stat st;
        if (::stat(fileName.c_str(), &st) != 0) {
            openError_ = errno == ENOENT ? "no such file" : std::strerror(errno);
        } else if (!S_ISREG(st.st_mode)) {
            openError_ = "not a regular file";
        } else if (::access(fileName.c_str(), R_OK) != 0) {
            openError_ = "cannot be read (" + std::string(std::strerror(errno)) + ")";
        } else {
            openError_ = "cannot be mapped into memory";
        }
        return;
    }
    hitCounter_ = 0;
    const bool wasMapped = mapped_;
    SetMapped(false);
    if (!CheckImage(header.Data(), header.Size())) {
        return;
    }
    image_.clear();
    fromImage_ = false;
    dictionaryFile_ = fileName;
    header.Close();
    if (wasMapped) {
        SetMapped(true);
    }
}

void TMainDictionary::OpenImage(const std::string& name, std::string image) {
    hitCounter_ = 0;
    const bool wasMapped = mapped_;
    SetMapped(false);
    if (!CheckImage(reinterpret_cast<const std::uint8_t*>(image.data()), image.size())) {
        return;
    }
    image_ = std::move(image);
    fromImage_ = true;
    dictionaryFile_ = name;
    if (wasMapped) {
        SetMapped(true);
    }
}

bool TMainDictionary::HoldsLayout(const std::uint8_t* data, std::size_t size) const {
    const std::uint64_t e = sectionsEnd_;
    if (!data || size <= e + 4) {
        return false;
    }
    const std::uint64_t linkage = Le32(data + e);
    return size >= e + 4 + linkage + kZvmFirstLetterTableSize + kZvmReservedTableSize;
}

bool TMainDictionary::AttachView(const std::uint8_t* data, std::size_t size) {
    if (!HoldsLayout(data, size)) {
        return false;
    }
    const std::uint64_t e = sectionsEnd_;
    const std::uint32_t linkage = Le32(data + e);
    view_ = data;
    size_ = size;
    linkageSize_ = linkage;
    linkage_ = data + e + 4;
    std::memcpy(firstLetters_.data(), linkage_ + linkage, kZvmFirstLetterTableSize);
    std::memcpy(reserved_.data(), linkage_ + linkage + kZvmFirstLetterTableSize,
                kZvmReservedTableSize);
    wideLinks_ = totalNodes_ >= kMainWideLinkNodes;
    for (int k = 0; k < kSectionCount; ++k) {
        sections_[k] = data + sectionStart_[k];
    }
    if (listIndex_) {
        BuildListIndex();
    } else {
        ClearListIndex();
    }
    return true;
}

void TMainDictionary::DetachView() {
    view_ = nullptr;
    size_ = 0;
    linkage_ = nullptr;
    linkageSize_ = 0;
    sections_.fill(nullptr);
    ClearListIndex();
    std::vector<std::uint32_t>().swap(reach_);
    reachReady_.store(false, std::memory_order_release);
}

void TMainDictionary::SetMapped(bool value) {
    if (value == mapped_ || dictionaryFile_.empty()) {
        return;
    }
    if (!value) {
        DetachView();
        file_.Close();
        mapped_ = false;
        return;
    }
    if (fromImage_) {
        mapped_ = AttachView(reinterpret_cast<const std::uint8_t*>(image_.data()), image_.size());
        return;
    }
    if (!file_.Open(dictionaryFile_)) {
        return;
    }
    if (!AttachView(file_.Data(), file_.Size())) {
        file_.Close();
        return;
    }
    mapped_ = true;
}

bool TMainDictionary::EnsureMapped() {
    if (!mapped_) {
        SetMapped(true);
    }
    return mapped_;
}

inline const std::uint8_t* TMainDictionary::Node(std::uint32_t index, std::uint32_t& extra) const {
    // Most nodes carry no extra characters: section 0 first.
    if (index < sectionFirst_[1]) {
        extra = 0;
        return sections_[0] + static_cast<std::size_t>(index) * kZvmNodeWordSize;
    }
    if (index >= sectionFirst_[kSectionCount]) {
        return nullptr;
    }
    std::uint32_t k = 1;
    while (index >= sectionFirst_[k + 1]) {
        ++k;
    }
    extra = k;
    return sections_[k] + (index - sectionFirst_[k]) * (kZvmNodeWordSize + k);
}

inline bool TMainDictionary::ReadLink(std::uint32_t& offset, std::uint32_t& target) const {
    if (!wideLinks_) {
        if (offset + 2ull > linkageSize_) {
            return false;
        }
        target = ZvmNarrowLink(linkage_ + offset);
        offset += 2;
        return true;
    }
    if (offset + 3ull <= linkageSize_) {
        offset += ZvmWideLink(linkage_ + offset, target);
        return true;
    }
    // The last two bytes of the block hold at most a two-byte link.
    if (offset + 2ull > linkageSize_ || !ZvmIsShortWideLink(linkage_ + offset)) {
        return false;
    }
    target = ZvmShortWideLink(linkage_ + offset);
    offset += 2;
    return true;
}

bool TMainDictionary::NodeChildren(std::uint32_t value, TChildren& children) const {
    const std::uint32_t count = ZvmNodeCount(value);
    const std::uint32_t reference = ZvmNodeReference(value);
    if (count > 0) {
        children = {count, reference, count == 1};
        return true;
    }
    if (reference == kMainNoChildren || reference >= linkageSize_) {
        return false;
    }
    children = {linkage_[reference], reference + 1, false};
    return children.count > 0;
}

bool TMainDictionary::DecodeList(std::uint32_t links, std::uint32_t count, TListSlot& slot) {
    std::array<std::uint32_t, 255> targets;
    std::array<std::uint8_t, 255> chars;
    std::uint32_t stored = 0;
    std::uint32_t offset = links;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t target = 0, extra = 0;
        if (!ReadLink(offset, target)) {
            return false;
        }
        // A link to no node never matches; the plain scan skips it too.
        if (const std::uint8_t* node = Node(target, extra)) {
            targets[stored] = target;
            chars[stored] = node[0];
            ++stored;
        }
    }
    const std::size_t record = listData_.size();
    if (record / kListBlock > 0xFFFF) {
        return false;
    }
    const std::size_t charBytes = CharBytes(stored);
    if (stored > 0) {
        listData_.resize(record + charBytes + CharBytes(4 * stored), 0);
        std::memcpy(listData_.data() + record, chars.data(), stored);
        std::memcpy(listData_.data() + record + charBytes, targets.data(), 4 * stored);
    }
    slot = {links, static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(stored),
            static_cast<std::uint16_t>(record / kListBlock)};
    return true;
}

void TMainDictionary::ClearListIndex() {
    std::vector<TListSlot>().swap(listSlots_);
    std::vector<std::uint8_t>().swap(listData_);
    listShift_ = 32;
}

void TMainDictionary::BuildListIndex() {
    ClearListIndex();
    // The long lists: of first-letter entries and of nodes. A sound file has
    // one node for each list, its links of at least two bytes each, and the
    // first-letter table repeats lists of the first level; past that many a
    // damaged file gets no more lists indexed, so the index stays small.
    const std::size_t most = linkageSize_ / (2 * kIndexedChildren) + 256;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> lists; // links, count
    for (std::size_t b = 0; b < 256; ++b) {
        const std::uint8_t* entry = firstLetters_.data() + kZvmFirstLetterEntry * b;
        if (entry[kZvmFirstLetterCount] >= kIndexedChildren) {
            lists.emplace_back(Le32(entry + kZvmFirstLetterReference), entry[kZvmFirstLetterCount]);
        }
    }
    for (int k = 0; k < kSectionCount && lists.size() < most; ++k) {
        const std::uint8_t* node = sections_[k];
        for (std::uint32_t i = 0; i < sectionCounts_[k] && lists.size() < most;
             ++i, node += kZvmNodeWordSize + k) {
            // Only a count byte in the linkage block holds that many children.
            const std::uint32_t value = Le32(node);
            const std::uint32_t reference = ZvmNodeReference(value);
            if (ZvmNodeCount(value) == 0 && reference != kMainNoChildren &&
                reference < linkageSize_ && linkage_[reference] >= kIndexedChildren) {
                lists.emplace_back(reference + 1, linkage_[reference]);
            }
        }
    }
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    if (lists.empty()) {
        return;
    }
    std::uint32_t bits = 1;
    while ((std::size_t{1} << bits) < 2 * lists.size()) {
        ++bits;
    }
    listShift_ = 32 - bits;
    listSlots_.resize(std::size_t{1} << bits);
    // Likewise each link of a sound file belongs to one list: lists that
    // overlap in a damaged file stop being indexed once the links of the
    // whole block are used up.
    const std::size_t budget = linkageSize_ / 2 + 1;
    std::size_t used = 0;
    const std::size_t mask = listSlots_.size() - 1;
    for (const auto& [links, count] : lists) {
        used += count;
        if (used > budget) {
            break;
        }
        TListSlot slot;
        if (!DecodeList(links, count, slot)) {
            continue;
        }
        std::size_t at = ListHash(links, listShift_);
        while (listSlots_[at].count != 0) {
            at = (at + 1) & mask;
        }
        listSlots_[at] = slot;
    }
}

inline const TMainDictionary::TListSlot* TMainDictionary::FindList(std::uint32_t links,
                                                                   std::uint32_t count) const {
    const std::size_t mask = listSlots_.size() - 1;
    for (std::size_t at = ListHash(links, listShift_);; at = (at + 1) & mask) {
        const TListSlot& slot = listSlots_[at];
        if (slot.count == 0) {
            return nullptr;
        }
        if (slot.links == links && slot.count == count) {
            return &slot;
        }
    }
}

inline const std::uint8_t* TMainDictionary::FindChild(const TChildren& children, std::uint8_t c,
                                                      std::uint32_t& index,
                                                      std::uint32_t& extra) const {
    if (children.single) {
        const std::uint8_t* node = Node(children.reference, extra);
        if (node && node[0] == c) {
            index = children.reference;
            return node;
        }
        return nullptr;
    }
    if (children.count >= kIndexedChildren && !listSlots_.empty()) {
        if (const TListSlot* slot = FindList(children.reference, children.count)) {
            const std::uint8_t* record = listData_.data() + slot->block * kListBlock;
            const std::uint32_t at = FindByte(record, slot->stored, c);
            if (at == slot->stored) {
                return nullptr;
            }
            std::memcpy(&index, record + CharBytes(slot->stored) + 4 * at, 4);
            return Node(index, extra);
        }
    }
    const std::uint32_t offset = children.reference;
    if (wideLinks_ && offset + 3ull * children.count <= linkageSize_) {
        // Variable big-endian links; with three bytes a link the whole list
        // lies inside the block, so no link needs a check of its own.
        const std::uint8_t* link = linkage_ + offset;
        for (std::uint32_t i = 0; i < children.count; ++i) {
            std::uint32_t target;
            link += ZvmWideLink(link, target);
            const std::uint8_t* node = Node(target, extra);
            if (node && node[0] == c) {
                index = target;
                return node;
            }
        }
        return nullptr;
    }
    return ScanLinks(children, c, index, extra);
}

const std::uint8_t* TMainDictionary::ScanLinks(const TChildren& children, std::uint8_t c,
                                               std::uint32_t& index, std::uint32_t& extra) const {
    std::uint32_t offset = children.reference;
    if (!wideLinks_) {
        // Two-byte links: a list that runs past the block finds nothing.
        if (offset + 2ull * children.count > linkageSize_) {
            return nullptr;
        }
        const std::uint8_t* link = linkage_ + offset;
        for (std::uint32_t i = 0; i < children.count; ++i, link += 2) {
            const std::uint32_t target = ZvmNarrowLink(link);
            const std::uint8_t* node = Node(target, extra);
            if (node && node[0] == c) {
                index = target;
                return node;
            }
        }
        return nullptr;
    }
    for (std::uint32_t i = 0; i < children.count; ++i) {
        std::uint32_t target;
        if (!ReadLink(offset, target)) {
            return nullptr;
        }
        const std::uint8_t* node = Node(target, extra);
        if (node && node[0] == c) {
            index = target;
            return node;
        }
    }
    return nullptr;
}

bool TMainDictionary::IsWord(std::string_view word) const {
    if (word.empty() || !mapped_) {
        return false;
    }
    const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(word.data());
    const std::uint8_t* const end = p + word.size();
    const std::uint8_t* entry = firstLetters_.data() + kZvmFirstLetterEntry * *p++;
    if (p == end) {
        return entry[0] != 0;
    }
    TChildren children{entry[kZvmFirstLetterCount], Le32(entry + kZvmFirstLetterReference),
                       entry[kZvmFirstLetterCount] == 1};
    if (children.count == 0) {
        return false;
    }
    for (;;) {
        std::uint32_t index = 0, extra = 0;
        const std::uint8_t* node = FindChild(children, *p++, index, extra);
        if (!node) {
            return false;
        }
        const std::uint32_t value = Le32(node);
        if (p == end) {
            return ZvmNodeEndsWord(value);
        }
        // The run of extra characters must match, and the word go on past it.
        if (extra > 0) {
            if (static_cast<std::size_t>(end - p) <= extra ||
                std::memcmp(p, node + kZvmNodeWordSize, extra) != 0) {
                return false;
            }
            p += extra;
        }
        if (!NodeChildren(value, children)) {
            return false;
        }
    }
}

// Depth-first walk below node `index`, the word so far being the first
// `depth` bytes of the buffer. visit(word, true) at each word and
// visit(start, false) at each start that is not a word but goes on below;
// either returns false to skip below it.
template <class Visit>
void TMainDictionary::Walk(std::uint32_t index, std::size_t depth, Visit& visit) {
    if (visitBudget_ == 0 || depth >= kWordBufferSize) {
        return;
    }
    --visitBudget_;
    std::uint32_t extra = 0;
    const std::uint8_t* node = Node(index, extra);
    if (!node) {
        return;
    }
    const std::uint32_t value = Le32(node);
    changedFrom_ = std::min(changedFrom_, depth);
    wordBuffer_[depth++] = static_cast<char>(ZvmNodeChar(value));
    const bool endsWord = ZvmNodeEndsWord(value);
    if (endsWord && !visit(std::string_view(wordBuffer_, depth), true)) {
        return;
    }
    if (depth + extra > kWordBufferSize) {
        return;
    }
    if (extra > 0) {
        changedFrom_ = std::min(changedFrom_, depth);
    }
    std::memcpy(wordBuffer_ + depth, node + kZvmNodeWordSize, extra);
    depth += extra;
    TChildren children;
    if (!NodeChildren(value, children)) {
        return;
    }
    if ((!endsWord || extra > 0) && !visit(std::string_view(wordBuffer_, depth), false)) {
        return;
    }
    if (children.single) {
        Walk(children.reference, depth, visit);
        return;
    }
    std::uint32_t offset = children.reference;
    for (std::uint32_t i = 0; i < children.count && visitBudget_ > 0; ++i) {
        std::uint32_t target = 0;
        if (!ReadLink(offset, target)) {
            return;
        }
        Walk(target, depth, visit);
    }
}

std::uint64_t TMainDictionary::WalkBudget() const {
    // A plain tree visits every node once; a file that shares subtrees
    // visits a shared node once per word path through it, at most a few per
    // word. The budget stops cyclic files, bounded by their node count.
    const std::uint64_t nodes = sectionFirst_[kSectionCount];
    const std::uint64_t paths = std::uint64_t(declaredWordCount_) * 16;
    return std::max(nodes, std::min(paths, nodes * 256));
}

void TMainDictionary::EnumerateWords(const std::function<void(std::string_view)>& visit) {
    if (!EnsureMapped() || sectionFirst_[kSectionCount] == 0) {
        return;
    }
    char buffer[kWordBufferSize];
    wordBuffer_ = buffer;
    visitBudget_ = WalkBudget();
    auto each = [&](std::string_view w, bool endsWord) {
        if (endsWord) {
            visit(w);
        }
        return true;
    };
    std::uint32_t extra = 0;
    const std::uint32_t root = Le32(Node(0, extra));
    TChildren children;
    if (NodeChildren(root, children)) {
        if (children.single) {
            Walk(children.reference, 0, each);
        } else {
            std::uint32_t offset = children.reference;
            for (std::uint32_t i = 0; i < children.count; ++i) {
                std::uint32_t target = 0;
                if (!ReadLink(offset, target)) {
                    break;
                }
                Walk(target, 0, each);
            }
        }
    }
    wordBuffer_ = nullptr;
}

void TMainDictionary::FindPhoneticCandidates(std::string_view word, TPhoneticsMap& map,
                                             TStringList& list) {
    targetWord_.assign(word);
    map.EncodeInto(word, targetCode_);
    targetCodeLength_ = static_cast<std::int32_t>(targetCode_.size());
    if (targetCodeLength_ <= 1) {
        return;
    }
    const std::size_t depth = static_cast<std::size_t>(map.PrefixDepth());
    const std::string_view prefix = word.substr(0, std::min(depth, word.size()));
    if (!EnsureMapped() || sectionFirst_[kSectionCount] == 0) {
        return;
    }
    // Walk along the prefix from the root; it may end inside a node's run of
    // extra characters.
    std::uint32_t extra = 0;
    TChildren children;
    if (!NodeChildren(Le32(Node(0, extra)), children)) {
        return;
    }
    std::uint32_t start = 0;
    std::size_t startDepth = 0;
    std::size_t i = 0;
    while (i < prefix.size()) {
        std::uint32_t index = 0;
        const std::uint8_t* node =
            FindChild(children, static_cast<std::uint8_t>(prefix[i]), index, extra);
        if (!node) {
            return;
        }
        start = index;
        startDepth = i;
        ++i;
        for (std::uint32_t j = 0; j < extra && i < prefix.size(); ++j, ++i) {
            if (static_cast<std::uint8_t>(prefix[i]) != node[kZvmNodeWordSize + j]) {
                return;
            }
        }
        if (i < prefix.size() && !NodeChildren(Le32(node), children)) {
            return;
        }
    }
    if (prefix.empty() || startDepth >= kWordBufferSize) {
        return;
    }

    char buffer[kWordBufferSize];
    std::memcpy(buffer, prefix.data(), startDepth);
    wordBuffer_ = buffer;
    candidates_ = &list;
    map_ = &map;
    visitBudget_ = WalkBudget();
    TPhoneticCodeMatcher matcher(map, targetCode_);
    changedFrom_ = 0;
    auto visit = [this, &matcher](std::string_view w, bool endsWord) {
        // Below changedFrom_ the buffer still holds the previous word.
        bool noneBelow = false;
        const TPhoneticsMap::TCodeMatch match = matcher.Match(w, changedFrom_, &noneBelow);
        changedFrom_ = SIZE_MAX;
        if (!endsWord || noneBelow) {
            // No word below can sound alike once the code differs for good.
            return !noneBelow;
        }
        if (match == TPhoneticsMap::TCodeMatch::Equal) {
            if (candidates_->Count() > static_cast<int>(kMaxCandidates)) {
                return false;
            }
            for (const std::string& have : *candidates_) {
                if (AnsiSameText(have, w)) {
                    return true;
                }
            }
            candidates_->Add(std::string(w));
            return true;
        }
        // Words below one whose code is already longer are not looked at.
        return match != TPhoneticsMap::TCodeMatch::Longer;
    };
    Walk(start, startDepth, visit);
    wordBuffer_ = nullptr;
    candidates_ = nullptr;
    map_ = nullptr;
}

void TMainDictionary::EnsureReach() {
    if (reachReady_.load(std::memory_order_acquire)) {
        return;
    }
    std::lock_guard guard(reachMutex_);
    if (!reachReady_.load(std::memory_order_relaxed)) {
        BuildReach();
        reachReady_.store(true, std::memory_order_release);
    }
}

// One pass over every node, children before their parent (a node shared by
// several parents is done once). A node met again while still open lies on a
// cycle of a damaged file: it may give anything.
void TMainDictionary::BuildReach() {
    const std::uint32_t total = static_cast<std::uint32_t>(sectionFirst_[kSectionCount]);
    std::vector<std::uint32_t> reach(total, 0);
    enum : std::uint8_t { kNew, kOpen, kDone };
    std::vector<std::uint8_t> state(total, kNew);
    struct TFrame {
        std::uint32_t index;
        std::uint32_t offset; // next link, or the only child
        std::uint32_t left;   // children still to take
        bool single;
        std::uint32_t letters;
        std::uint32_t own;     // letters of the node itself
        std::uint32_t longest; // of the children
    };
    std::vector<TFrame> stack;
    auto open = [&](std::uint32_t index) {
        std::uint32_t extra = 0;
        const std::uint8_t* node = Node(index, extra);
        const std::uint32_t value = Le32(node);
        TFrame f{index, 0, 0, false, DictionaryLetterBits(ZvmNodeChar(value)), 1 + extra, 0};
        for (std::uint32_t k = 0; k < extra; ++k) {
            f.letters |= DictionaryLetterBits(node[kZvmNodeWordSize + k]);
        }
        if (TChildren children; NodeChildren(value, children)) {
            f.offset = children.reference;
            f.left = children.single ? 1 : children.count;
            f.single = children.single;
        }
        state[index] = kOpen;
        stack.push_back(f);
    };
    auto merge = [](TFrame& f, std::uint32_t child) {
        f.letters |= child & kReachLetterBits;
        f.longest = std::max(f.longest, child >> kReachLongestShift);
    };
    for (std::uint32_t start = 0; start < total; ++start) {
        if (state[start] != kNew) {
            continue;
        }
        open(start);
        while (!stack.empty()) {
            TFrame& f = stack.back();
            if (f.left > 0) {
                --f.left;
                std::uint32_t target = f.offset;
                if (!f.single && !ReadLink(f.offset, target)) {
                    f.left = 0; // the walks stop at a damaged link too
                } else if (target < total) {
                    if (state[target] == kDone) {
                        merge(f, reach[target]);
                    } else if (state[target] == kOpen) {
                        merge(f, kReachAnything);
                    } else {
                        open(target);
                    }
                }
                continue;
            }
            const std::uint32_t longest = std::min(f.own + f.longest, kReachLongestMax);
            const std::uint32_t value = f.letters | longest << kReachLongestShift;
            reach[f.index] = value;
            state[f.index] = kDone;
            stack.pop_back();
            if (!stack.empty()) {
                merge(stack.back(), value);
            }
        }
    }
    reach_ = std::move(reach);
}

// State of one FindNearWords: the typed word in lower case, one row of edit
// distances per letter of the word walked so far (row d after d letters).
struct TMainDictionary::TNearWalk {
    std::string Typed;
    std::uint32_t TypedLetters = 0; // TypedLetterBit of every typed letter
    // The positions of the typed word (below 64) that hold any of a set of
    // letter bits, by the set's three chunks of nine bits.
    static constexpr unsigned kChunkBits = 9;
    static constexpr std::uint32_t kChunkMask = (1u << kChunkBits) - 1;
    std::array<std::array<std::uint64_t, 1u << kChunkBits>, 3> Missed;

    void SetTyped(std::string typed) {
        Typed = std::move(typed);
        std::array<std::uint64_t, 3 * kChunkBits> positions{};
        for (std::size_t j = 0; j < Typed.size(); ++j) {
            const std::uint32_t bit = TypedLetterBit(static_cast<std::uint8_t>(Typed[j]));
            TypedLetters |= bit;
            if (j < 64) {
                positions[static_cast<std::size_t>(__builtin_ctz(bit))] |= std::uint64_t{1} << j;
            }
        }
        for (std::size_t c = 0; c < Missed.size(); ++c) {
            Missed[c][0] = 0;
            for (std::uint32_t v = 1; v <= kChunkMask; ++v) {
                Missed[c][v] =
                    Missed[c][v & (v - 1)] |
                    positions[c * kChunkBits + static_cast<std::size_t>(__builtin_ctz(v))];
            }
        }
    }
    std::size_t Width = 0; // Typed.size() + 1
    int MaxEdits = 0;
    std::uint32_t Budget = 0;
    std::vector<std::uint8_t> Rows;
    std::array<char, kWordBufferSize> Word{};         // as the dictionary spells it
    std::array<char, kWordBufferSize> Lower{};        // the same in lower case
    std::array<std::uint8_t, kWordBufferSize> Best{}; // the least cell of each row
    const TCodePage* CodePage = nullptr;
    const std::function<void(std::string_view)>* Visit = nullptr;
    // Ends the walk at the first word found (the budget drops to nought).
    bool StopAtFirst = false;
    bool Found = false;

    // Appends a letter at depth d (row d + 1); false when every distance of
    // the new row is beyond the limit. Rows holds a row for every depth the
    // word buffer allows.
    bool Step(char c, std::size_t d) {
        Word[d] = c;
        const char lc = Lower[d] = CodePage->Lower(c);
        std::uint8_t* const rows = Rows.data();
        const std::uint8_t* prev = rows + d * Width;
        std::uint8_t* cur = rows + (d + 1) * Width;
        // Only the band of cells within MaxEdits of the diagonal can stay
        // within the limit; the cells just outside it read as beyond.
        const std::size_t i = d + 1;
        const std::size_t k = static_cast<std::size_t>(MaxEdits);
        const int beyond = MaxEdits + 1;
        const std::size_t n = Width - 1;
        const std::size_t lo = i > k ? i - k : 1;
        const std::size_t hi = std::min(n, i + k);
        cur[0] = static_cast<std::uint8_t>(std::min<std::size_t>(i, 255));
        if (lo > 1) {
            cur[lo - 1] = static_cast<std::uint8_t>(beyond);
        }
        if (hi + 1 <= n) {
            cur[hi + 1] = static_cast<std::uint8_t>(beyond);
        }
        const char* typed = Typed.data();
        // Two letters exchanged: the previous letter walked against this one.
        const char pc = d >= 1 ? Lower[d - 1] : lc;
        const bool exchange = pc != lc;
        const std::uint8_t* before = exchange ? prev - Width : nullptr;
        int best = i <= k ? static_cast<int>(i) : beyond;
        int left = cur[lo - 1];
        for (std::size_t j = lo; j <= hi; ++j) {
            int v = prev[j - 1] + (typed[j - 1] == lc ? 0 : 1);
            v = std::min(v, prev[j] + 1);
            v = std::min(v, left + 1);
            if (exchange && j >= 2 && typed[j - 1] == pc && typed[j - 2] == lc) {
                v = std::min(v, before[j - 2] + 1);
            }
            v = std::min(v, beyond);
            cur[j] = static_cast<std::uint8_t>(v);
            left = v;
            best = std::min(best, v);
        }
        Best[d + 1] = static_cast<std::uint8_t>(best);
        return best <= MaxEdits;
    }
    // Whether a word that goes on from row d with a node of reach `reach`
    // can end within the limit. Two lower bounds of the edits its rest needs
    // to match the typed letters from j on: one for each of those letters
    // that no word below gives, and the letters beyond the longest rest.
    // (An exchange of the last letter walked and the next costs no less
    // than the row's cell past it shows plus those bounds from there.)
    bool CanReach(std::size_t d, std::uint32_t reach) const {
        const std::uint8_t* row = Rows.data() + d * Width;
        const std::size_t n = Width - 1;
        const std::size_t k = static_cast<std::size_t>(MaxEdits);
        const std::size_t lo = d > k ? d - k : 0;
        const std::size_t hi = std::min(n, d + k);
        const std::size_t longest = reach >> kReachLongestShift;
        // Typed letters beyond the longest rest need an edit each.
        const std::size_t within = longest < kReachLongestMax ? n - std::min(n, longest) : 0;
        const std::uint32_t absent = TypedLetters & ~reach & kReachLetterBits;
        // Every row walked holds a cell within the limit, Best[d] the least.
        if (absent == 0 && within <= lo) {
            return true;
        }
        if (absent == 0) {
            for (std::size_t j = lo; j <= hi; ++j) {
                const std::size_t beyond = j < within ? within - j : 0;
                if (row[j] + beyond <= k) {
                    return true;
                }
            }
            return false;
        }
        if (n >= 64) {
            return true; // no position masks for so long a word
        }
        // The positions of the letters no word below gives.
        const std::uint64_t missed = Missed[0][absent & kChunkMask] |
                                     Missed[1][absent >> kChunkBits & kChunkMask] |
                                     Missed[2][absent >> 2 * kChunkBits];
        // From the band's end on (the fewest), counted no further than past
        // the limit: hardware without a population count stays quick.
        std::size_t missing = 0;
        for (std::uint64_t m = missed >> hi; m != 0 && missing <= k; m &= m - 1) {
            ++missing;
        }
        if (Best[d] + missing > k) {
            return false;
        }
        for (std::size_t j = hi;; --j) {
            const std::size_t beyond = j < within ? within - j : 0;
            if (row[j] + std::max(missing, beyond) <= k) {
                return true;
            }
            if (j == lo) {
                return false;
            }
            // The letters missing only grow as j falls.
            missing += (missed >> (j - 1)) & 1;
            if (missing > k) {
                return false;
            }
        }
    }
    // After a row d whose least cell is at the limit, the letters (their
    // TypedLetterBit) that Step can take without going past it: the typed
    // letter after each cell at the limit, and the letter that an exchange
    // with the last letter walked needs.
    std::uint32_t NextLetters(std::size_t d) const {
        const std::uint8_t* row = Rows.data() + d * Width;
        const std::size_t n = Width - 1;
        const std::size_t k = static_cast<std::size_t>(MaxEdits);
        const std::size_t lo = d + 1 > k ? d + 1 - k : 1; // the band of row d + 1
        const std::size_t hi = std::min(n, d + 1 + k);
        const char* typed = Typed.data();
        // Row d - 1 (the first row stands in at the root, where no exchange
        // is tested).
        const std::uint8_t* before = d >= 1 ? row - Width : row;
        std::uint32_t bits = 0;
        for (std::size_t j = lo; j <= hi; ++j) {
            if (row[j - 1] <= k) {
                bits |= TypedLetterBit(static_cast<std::uint8_t>(typed[j - 1]));
            }
            if (d >= 1 && j >= 2 && typed[j - 1] == Lower[d - 1] && before[j - 2] < k) {
                bits |= TypedLetterBit(static_cast<std::uint8_t>(typed[j - 2]));
            }
        }
        return bits;
    }
    bool Ends(std::size_t depth) const {
        const std::size_t n = Width - 1;
        const std::size_t gap = depth > n ? depth - n : n - depth;
        return gap <= static_cast<std::size_t>(MaxEdits) && Rows[depth * Width + n] <= MaxEdits;
    }
};

void TMainDictionary::WalkNear(TNearWalk& walk, std::uint32_t index, std::size_t depth) const {
    if (walk.Budget == 0 || depth + 1 >= kWordBufferSize) {
        return;
    }
    --walk.Budget;
    std::uint32_t extra = 0;
    const std::uint8_t* node = Node(index, extra);
    if (!node) {
        return;
    }
    const std::uint32_t value = Le32(node);
    if (!walk.Step(static_cast<char>(ZvmNodeChar(value)), depth)) {
        return;
    }
    ++depth;
    if (ZvmNodeEndsWord(value) && walk.Ends(depth)) {
        walk.Found = true;
        if (walk.StopAtFirst) {
            walk.Budget = 0;
            return;
        }
        (*walk.Visit)(std::string_view(walk.Word.data(), depth));
    }
    for (std::uint32_t k = 0; k < extra; ++k, ++depth) {
        if (depth + 1 >= kWordBufferSize ||
            !walk.Step(static_cast<char>(node[kZvmNodeWordSize + k]), depth)) {
            return;
        }
    }
    TChildren children;
    if (!NodeChildren(value, children)) {
        return;
    }
    WalkNearChildren(walk, children, depth);
}

bool TMainDictionary::WalkNearChildren(TNearWalk& walk, const TChildren& children,
                                       std::size_t depth) const {
    // A branch that cannot come within the limit costs nothing. From a row
    // at the limit only a few letters can follow: a child's own letter
    // tells first.
    const bool atLimit = walk.Best[depth] >= walk.MaxEdits;
    const std::uint32_t next = atLimit ? walk.NextLetters(depth) : 0;
    const auto enter = [&](std::uint32_t target) {
        if (atLimit) {
            std::uint32_t extra = 0;
            if (const std::uint8_t* node = Node(target, extra)) {
                const char c = walk.CodePage->Lower(static_cast<char>(ZvmNodeChar(Le32(node))));
                if ((next & TypedLetterBit(static_cast<std::uint8_t>(c))) == 0) {
                    return;
                }
            }
        }
        if (target >= reach_.size() || walk.CanReach(depth, reach_[target])) {
            WalkNear(walk, target, depth);
        }
    };
    if (children.single) {
        enter(children.reference);
        return true;
    }
    std::uint32_t offset = children.reference;
    for (std::uint32_t i = 0; i < children.count && walk.Budget > 0; ++i) {
        std::uint32_t target = 0;
        if (!ReadLink(offset, target)) {
            return false;
        }
        enter(target);
    }
    return true;
}

void TMainDictionary::FindNearWords(std::string_view word, int maxEdits, std::uint32_t nodeBudget,
                                    const std::function<void(std::string_view)>& visit) {
    TNearWalk walk;
    walk.Visit = &visit;
    NearWalk(walk, word, maxEdits, nodeBudget);
}

std::optional<bool> TMainDictionary::HasNearWord(std::string_view word, int maxEdits,
                                                 std::uint32_t nodeBudget) {
    TNearWalk walk;
    walk.StopAtFirst = true;
    const bool finished = NearWalk(walk, word, maxEdits, nodeBudget);
    if (walk.Found) {
        return true;
    }
    return finished ? std::optional<bool>(false) : std::nullopt;
}

bool TMainDictionary::NearWalk(TNearWalk& walk, std::string_view word, int maxEdits,
                               std::uint32_t nodeBudget) {
    if (word.empty() || word.size() >= 250 || maxEdits < 0 || !EnsureMapped() ||
        sectionFirst_[kSectionCount] == 0) {
        return false;
    }
    EnsureReach();
    walk.SetTyped(TCodePage::Active().LowerCase(word));
    walk.Width = walk.Typed.size() + 1;
    walk.MaxEdits = maxEdits;
    walk.Budget = std::min<std::uint64_t>(nodeBudget, sectionFirst_[kSectionCount]);
    walk.CodePage = &TCodePage::Active();
    walk.Rows.assign(walk.Width * kWordBufferSize, 0);
    for (std::size_t j = 0; j < walk.Width; ++j) {
        walk.Rows[j] = static_cast<std::uint8_t>(j);
    }
    std::uint32_t extra = 0;
    TChildren children;
    if (!NodeChildren(Le32(Node(0, extra)), children)) {
        return false;
    }
    if (!WalkNearChildren(walk, children, 0)) {
        return false;
    }
    // A walk that ran out of nodes may have missed a word.
    return walk.Budget > 0;
}

} // namespace lexmend
