// A read-only main dictionary (.zvm): a compressed character tree in one file,
// mapped into memory by SetMapped (the walks map it on first use; the word
// test reads only a file already mapped). Answers exact, case-sensitive word tests
// and enumerates the words that sound like a given word.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionaries/ZvmLayout.h"
#include "platform/Files.h"

namespace lexmend {

class TPhoneticsMap;
class TStringList;

class TMainDictionary {
public:
    static constexpr int kSectionCount = kZvmSectionCount;

    TMainDictionary() = default;
    ~TMainDictionary();
    TMainDictionary(const TMainDictionary&) = delete;
    TMainDictionary& operator=(const TMainDictionary&) = delete;

    // Reads and checks the header and that the file holds every part the
    // header declares. Success shows as DictionaryFile() equal to fileName; a
    // missing, short or foreign file leaves the dictionary as it was and
    // OpenError() says why.
    void Open(const std::string& fileName);
    // As Open, over a file image held in memory (a dictionary just compiled);
    // `name` becomes DictionaryFile() on success.
    void OpenImage(const std::string& name, std::string image);

    // Maps or unmaps the file; nothing when already so or when no file is set.
    void SetMapped(bool value);
    bool Mapped() const { return mapped_; }
    // Whether mapping builds the index of the long child lists, which makes
    // each look-up faster but costs a pass over the file first: worth it for
    // a dictionary asked many times, not for one asked a few hundred times.
    // Takes effect at the next mapping.
    void SetListIndex(bool value) { listIndex_ = value; }

    // Exact, case-sensitive test over the mapped file: false while it is
    // not mapped (SetMapped(true) first). Reads nothing but the mapping, so
    // any number of threads may ask at once.
    bool IsWord(std::string_view word) const;
    // Adds to `list` the words whose phonetic code equals that of `word`,
    // searching below its first map.PrefixDepth() bytes.
    void FindPhoneticCandidates(std::string_view word, TPhoneticsMap& map, TStringList& list);
    // Calls `visit` with every word within `maxEdits` edits of `word` (an
    // inserted, dropped or replaced letter, or two neighbours exchanged;
    // letter case ignored), by a walk of the tree that leaves every branch
    // already further away. The walk stops after `nodeBudget` nodes.
    void FindNearWords(std::string_view word, int maxEdits, std::uint32_t nodeBudget,
                       const std::function<void(std::string_view)>& visit);
    // Whether some word lies within `maxEdits` edits of `word` (as
    // FindNearWords counts them); nothing when the walk used up `nodeBudget`
    // nodes before it could tell. Stops at the first word found.
    std::optional<bool> HasNearWord(std::string_view word, int maxEdits, std::uint32_t nodeBudget);
    // Calls `visit` with every word in tree order (maps the file if needed).
    void EnumerateWords(const std::function<void(std::string_view)>& visit);

    const std::string& DictionaryFile() const { return dictionaryFile_; }
    // Why the last Open or OpenImage failed ("no such file", "truncated or
    // damaged", ...); empty after a success.
    const std::string& OpenError() const { return openError_; }
    const std::string& DictionaryTitle() const { return dictionaryTitle_; }
    std::int32_t LanguageId() const { return languageId_; }
    std::uint32_t DeclaredWordCount() const { return declaredWordCount_; }
    std::uint32_t TotalNodes() const { return totalNodes_; }
    std::uint32_t HitCounter() const { return hitCounter_; }
    void IncHitCounter() { ++hitCounter_; }
    // Node counts of the nine sections (nodes with k extra characters).
    const std::array<std::uint32_t, kSectionCount>& SectionCounts() const { return sectionCounts_; }
    // Size in bytes of the mapped file (0 while unmapped).
    std::size_t MappedSize() const { return size_; }

private:
    struct TChildren {
        std::uint32_t count = 0;
        std::uint32_t reference = 0; // node index when single, else link offset
        bool single = false;
    };
    // A child list of the list index: its links decoded once per mapping into
    // one record of listData_, the children's characters side by side
    // (padded to a multiple of 16 bytes) and then their node indices, so that
    // a look-up compares the characters without visiting each child node.
    struct TListSlot {
        std::uint32_t links = 0; // linkage offset of the first link
        std::uint8_t count = 0;  // links as the file declares them; 0 marks a free slot
        std::uint8_t stored = 0; // children kept: links to nodes outside the file are left out
        std::uint16_t block = 0; // offset of the record in listData_, in 16-byte blocks
    };
    bool ParseHeader(const std::uint8_t* data, std::size_t size);
    bool AttachView(const std::uint8_t* data, std::size_t size);
    // Whether an image of `size` bytes holds what the parsed header declares.
    bool HoldsLayout(const std::uint8_t* data, std::size_t size) const;
    // Parses the header of an image and checks its layout; sets openError_.
    bool CheckImage(const std::uint8_t* data, std::size_t size);
    void DetachView();
    bool EnsureMapped();
    // The node of global index i, or nullptr when out of range.
    const std::uint8_t* Node(std::uint32_t index, std::uint32_t& extra) const;
    bool NodeChildren(std::uint32_t value, TChildren& children) const;
    // Builds the list index over every list of kIndexedChildren or more
    // children that decodes within the linkage block; the rest stay unindexed.
    void BuildListIndex();
    void ClearListIndex();
    // The indexed list of `count` links at `links`, or nullptr.
    const TListSlot* FindList(std::uint32_t links, std::uint32_t count) const;
    // Appends the record of `count` links at `links` to listData_; false,
    // with nothing kept, when they run past the linkage block.
    bool DecodeList(std::uint32_t links, std::uint32_t count, TListSlot& slot);
    // Reads the link at `offset` of the linkage block; false past its end.
    bool ReadLink(std::uint32_t& offset, std::uint32_t& target) const;
    // The first child whose character is c (its node, index and extra
    // character count), or nullptr.
    const std::uint8_t* FindChild(const TChildren& children, std::uint8_t c, std::uint32_t& index,
                                  std::uint32_t& extra) const;
    // FindChild over the links of an unindexed list.
    const std::uint8_t* ScanLinks(const TChildren& children, std::uint8_t c, std::uint32_t& index,
                                  std::uint32_t& extra) const;
    // How many node visits one walk may make.
    std::uint64_t WalkBudget() const;
    template <class Visit> void Walk(std::uint32_t index, std::size_t depth, Visit& visit);
    struct TNearWalk;
    // Builds reach_ once per mapping (any thread may ask at once).
    void EnsureReach();
    void BuildReach();
    void WalkNear(TNearWalk& walk, std::uint32_t index, std::size_t depth) const;
    // WalkNear over each child in turn; false at a damaged link.
    bool WalkNearChildren(TNearWalk& walk, const TChildren& children, std::size_t depth) const;
    // Walks the tree for `walk`; false when it stopped early (out of nodes,
    // a damaged link) or could not start.
    bool NearWalk(TNearWalk& walk, std::string_view word, int maxEdits, std::uint32_t nodeBudget);

    // Phonetic search state, valid during one FindPhoneticCandidates.
    char* wordBuffer_ = nullptr;
    TStringList* candidates_ = nullptr;
    TPhoneticsMap* map_ = nullptr;
    std::string targetWord_;
    std::string targetCode_;
    std::int32_t targetCodeLength_ = 0;
    std::uint64_t visitBudget_ = 0;
    // The lowest buffer position that the walk wrote since the last visit.
    std::size_t changedFrom_ = 0;

    std::string dictionaryFile_;
    bool mapped_ = false;
    bool listIndex_ = true;
    std::string dictionaryTitle_;
    std::int32_t languageId_ = 0;
    std::uint32_t declaredWordCount_ = 0;
    std::uint32_t totalNodes_ = 0;

    TMappedFile file_;
    std::string image_; // in-memory file image (OpenImage), else empty
    std::string openError_;
    bool fromImage_ = false;
    const std::uint8_t* view_ = nullptr;
    std::size_t size_ = 0;

    std::uint32_t linkageSize_ = 0;
    const std::uint8_t* linkage_ = nullptr;
    bool wideLinks_ = false; // variable big-endian links, else two-byte little-endian
    std::array<std::uint8_t, 2048> firstLetters_{};
    std::array<const std::uint8_t*, kSectionCount> sections_{};
    std::array<std::uint8_t, 1024> reserved_{};

    std::array<std::uint32_t, kSectionCount> sectionCounts_{};
    std::array<std::uint64_t, kSectionCount> sectionStart_{};
    std::array<std::uint64_t, kSectionCount + 1> sectionFirst_{};
    std::uint64_t sectionsEnd_ = 0;

    // List index of the current mapping (empty while unmapped).
    std::vector<TListSlot> listSlots_; // open addressing, a power of two in size
    std::uint32_t listShift_ = 32;     // 32 less the bits of a slot number
    std::vector<std::uint8_t> listData_;

    // What the words below each node can still give, by node index, for the
    // near-word walks to leave a branch that cannot come within the limit:
    // the letters of the node, its extra characters and every node below it
    // (kReachLetterBits) and the most letters one word adds from the node on
    // (in the top bits, kReachLongestMax standing for that many or more).
    std::vector<std::uint32_t> reach_;
    std::atomic<bool> reachReady_{false};
    std::mutex reachMutex_;

    std::uint32_t hitCounter_ = 0;
};

} // namespace lexmend
