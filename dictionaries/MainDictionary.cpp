// Reader of main dictionary files: header, lazy mapping, word test and the
// phonetic candidate search over the compressed character tree.
#include "dictionaries/MainDictionary.h"

#include <cstring>

#include "dictionaries/DictionaryUtil.h"
#include "dictionaries/PhoneticsMap.h"
#include "platform/CodePage.h"
#include "platform/StringList.h"

namespace lexmend {

namespace {

constexpr std::size_t kBannerSize = 123;
constexpr std::size_t kFirstLetterTableSize = 2048;
constexpr std::size_t kReservedTableSize = 1024;
constexpr std::size_t kWordBufferSize = 512;
constexpr std::size_t kMaxCandidates = 500;

inline std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::uint8_t NodeChar(std::uint32_t v) {
    return static_cast<std::uint8_t>(v & 0xFF);
}
inline bool NodeEndsWord(std::uint32_t v) {
    return (v >> 31) != 0;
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
        start += static_cast<std::uint64_t>(counts[k]) * static_cast<std::uint64_t>(4 + k);
        first += counts[k];
    }
    sectionFirst_[kSectionCount] = first;
    sectionsEnd_ = start;
    return true;
}

void TMainDictionary::Open(const std::string& fileName) {
    TMappedFile header;
    if (!header.Open(fileName)) {
        return;
    }
    hitCounter_ = 0;
    const bool wasMapped = mapped_;
    SetMapped(false);
    if (!ParseHeader(header.Data(), header.Size())) {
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
    if (!ParseHeader(reinterpret_cast<const std::uint8_t*>(image.data()), image.size())) {
        return;
    }
    image_ = std::move(image);
    fromImage_ = true;
    dictionaryFile_ = name;
    if (wasMapped) {
        SetMapped(true);
    }
}

bool TMainDictionary::AttachView(const std::uint8_t* data, std::size_t size) {
    const std::uint64_t e = sectionsEnd_;
    if (!data || size <= e + 4) {
        return false;
    }
    const std::uint32_t linkage = Le32(data + e);
    if (size < e + 4 + linkage + kFirstLetterTableSize + kReservedTableSize) {
        return false;
    }
    view_ = data;
    size_ = size;
    linkageSize_ = linkage;
    linkage_ = data + e + 4;
    std::memcpy(firstLetters_.data(), linkage_ + linkage, kFirstLetterTableSize);
    std::memcpy(reserved_.data(), linkage_ + linkage + kFirstLetterTableSize, kReservedTableSize);
    for (int k = 0; k < kSectionCount; ++k) {
        sections_[k] = data + sectionStart_[k];
    }
    return true;
}

void TMainDictionary::DetachView() {
    view_ = nullptr;
    size_ = 0;
    linkage_ = nullptr;
    linkageSize_ = 0;
    sections_.fill(nullptr);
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
        return sections_[0] + static_cast<std::size_t>(index) * 4;
    }
    for (int k = 1; k < kSectionCount; ++k) {
        if (index < sectionFirst_[k + 1]) {
            extra = static_cast<std::uint32_t>(k);
            return sections_[k] + (index - sectionFirst_[k]) * (4 + k);
        }
    }
    return nullptr;
}

inline bool TMainDictionary::ReadLink(std::uint32_t& offset, std::uint32_t& target) const {
    if (totalNodes_ < kMainWideLinkNodes) {
        if (offset + 2ull > linkageSize_) {
            return false;
        }
        target = linkage_[offset] | static_cast<std::uint32_t>(linkage_[offset + 1]) << 8;
        offset += 2;
        return true;
    }
    if (offset + 2ull > linkageSize_) {
        return false;
    }
    const std::uint8_t b0 = linkage_[offset];
    if (b0 & 0x80) {
        target = static_cast<std::uint32_t>(b0 & 0x7F) << 8 | linkage_[offset + 1];
        offset += 2;
        return true;
    }
    if (offset + 3ull > linkageSize_) {
        return false;
    }
    target = static_cast<std::uint32_t>(b0) << 16 |
             static_cast<std::uint32_t>(linkage_[offset + 1]) << 8 | linkage_[offset + 2];
    offset += 3;
    return true;
}

bool TMainDictionary::NodeChildren(std::uint32_t value, TChildren& children) const {
    const std::uint32_t count = (value >> 28) & 7;
    const std::uint32_t reference = (value >> 8) & 0xFFFFF;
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

const std::uint8_t* TMainDictionary::FindChild(const TChildren& children, std::uint8_t c,
                                               std::uint32_t& index, std::uint32_t& extra) const {
    if (children.single) {
        const std::uint8_t* node = Node(children.reference, extra);
        if (node && node[0] == c) {
            index = children.reference;
            return node;
        }
        return nullptr;
    }
    std::uint32_t offset = children.reference;
    if (totalNodes_ < kMainWideLinkNodes) {
        // Two-byte links: a tight loop over the list.
        if (offset + 2ull * children.count > linkageSize_) {
            return nullptr;
        }
        const std::uint8_t* link = linkage_ + offset;
        for (std::uint32_t i = 0; i < children.count; ++i, link += 2) {
            const std::uint32_t target = link[0] | static_cast<std::uint32_t>(link[1]) << 8;
            const std::uint8_t* node = Node(target, extra);
            if (node && node[0] == c) {
                index = target;
                return node;
            }
        }
        return nullptr;
    }
    // Variable big-endian links.
    const std::uint8_t* link = linkage_ + offset;
    const std::uint8_t* const end = linkage_ + linkageSize_;
    for (std::uint32_t i = 0; i < children.count; ++i) {
        if (end - link < 2) {
            return nullptr;
        }
        std::uint32_t target;
        if (link[0] & 0x80) {
            target = static_cast<std::uint32_t>(link[0] & 0x7F) << 8 | link[1];
            link += 2;
        } else {
            if (end - link < 3) {
                return nullptr;
            }
            target = static_cast<std::uint32_t>(link[0]) << 16 |
                     static_cast<std::uint32_t>(link[1]) << 8 | link[2];
            link += 3;
        }
        const std::uint8_t* node = Node(target, extra);
        if (node && node[0] == c) {
            index = target;
            return node;
        }
    }
    return nullptr;
}

bool TMainDictionary::IsWord(std::string_view word) {
    if (word.empty() || !EnsureMapped()) {
        return false;
    }
    const std::uint8_t* entry = firstLetters_.data() + 8 * static_cast<std::uint8_t>(word[0]);
    if (word.size() == 1) {
        return entry[0] != 0;
    }
    TChildren children{entry[1], Le32(entry + 4), entry[1] == 1};
    if (children.count == 0) {
        return false;
    }
    std::size_t i = 1;
    for (;;) {
        std::uint32_t index = 0, extra = 0;
        const std::uint8_t* node =
            FindChild(children, static_cast<std::uint8_t>(word[i]), index, extra);
        if (!node) {
            return false;
        }
        const std::uint32_t value = Le32(node);
        if (i == word.size() - 1) {
            return NodeEndsWord(value);
        }
        ++i;
        for (std::uint32_t j = 0; j < extra; ++j, ++i) {
            if (i >= word.size() || static_cast<std::uint8_t>(word[i]) != node[4 + j]) {
                return false;
            }
        }
        if (i == word.size() || !NodeChildren(value, children)) {
            return false;
        }
    }
}

// Depth-first walk below node `index`, the word so far being the first
// `depth` bytes of the buffer. visit(word) returns false to skip below it.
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
    wordBuffer_[depth++] = static_cast<char>(NodeChar(value));
    if (NodeEndsWord(value) && !visit(std::string_view(wordBuffer_, depth))) {
        return;
    }
    if (depth + extra > kWordBufferSize) {
        return;
    }
    std::memcpy(wordBuffer_ + depth, node + 4, extra);
    depth += extra;
    TChildren children;
    if (!NodeChildren(value, children)) {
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

void TMainDictionary::EnumerateWords(const std::function<void(std::string_view)>& visit) {
    if (!EnsureMapped() || sectionFirst_[kSectionCount] == 0) {
        return;
    }
    char buffer[kWordBufferSize];
    wordBuffer_ = buffer;
    // A valid tree visits every node once; the budget stops cyclic files.
    visitBudget_ = sectionFirst_[kSectionCount];
    auto each = [&](std::string_view w) {
        visit(w);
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
            if (static_cast<std::uint8_t>(prefix[i]) != node[4 + j]) {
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
    visitBudget_ = sectionFirst_[kSectionCount];
    auto visit = [this](std::string_view w) {
        map_->EncodeInto(w, scratchCode_);
        if (scratchCode_ == targetCode_) {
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
        return static_cast<std::int32_t>(scratchCode_.size()) <= targetCodeLength_;
    };
    Walk(start, startDepth, visit);
    wordBuffer_ = nullptr;
    candidates_ = nullptr;
    map_ = nullptr;
}

} // namespace lexmend
