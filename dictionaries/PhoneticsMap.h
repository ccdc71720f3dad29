// Phonetic codes: rewrite rules held in a character tree (TReplaceNode) and
// the encoder over it (TPhoneticsMap), with four built-in rule tables chosen
// by language.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lexmend {

class TReplaceNode {
public:
    TReplaceNode() = default;
    virtual ~TReplaceNode();
    TReplaceNode(const TReplaceNode&) = delete;
    TReplaceNode& operator=(const TReplaceNode&) = delete;

    // Longest rule whose source is a prefix of input[pos..]; a shorter rule is
    // the fallback when the deeper branch has none. `pos` is 0-based.
    virtual bool FindRule(std::string_view input, std::size_t pos, std::string_view& replacement,
                          std::int32_t& consumedLength) const;
    // Removes every rule (all branches).
    virtual void ClearRules();
    // Adds or replaces the rule for `source`; it emits `replacement` and
    // consumes `consumedLength` bytes (the rest of the source is context).
    virtual void AddRule(std::string_view source, std::string_view replacement,
                         std::int32_t consumedLength);

    bool HasBranches() const { return hasBranches_; }
    bool EndsRule() const { return endsRule_; }
    const std::string& ReplacementText() const { return replacementText_; }
    std::int32_t ConsumedLength() const { return consumedLength_; }
    const TReplaceNode* Branch(unsigned char c) const { return branches_[c].get(); }

protected:
    // Makes a branch node (the tree's node class).
    virtual std::unique_ptr<TReplaceNode> Create() const;

private:
    bool hasBranches_ = false;
    std::array<std::unique_ptr<TReplaceNode>, 256> branches_{};
    bool endsRule_ = false;
    std::string replacementText_;
    std::int32_t consumedLength_ = 0;
};

class TPhoneticCodeMatcher;

class TPhoneticsMap : public TReplaceNode {
public:
    // How a word's code compares with a target code (MatchCode).
    enum class TCodeMatch { Equal, NotLonger, Longer };

    TPhoneticsMap() = default;

    void ClearRules() override;
    void AddRule(std::string_view source, std::string_view replacement,
                 std::int32_t consumedLength) override;

    // Builds the rule table of the language (low byte 9 English, 12 French,
    // 25 Russian, anything else the general table); nothing when the map
    // already holds that language's table.
    virtual void SetLanguage(std::int32_t languageId);
    // Sets PrefixDepth when n > 0.
    virtual void SetStartDepth(std::int32_t n);
    // The phonetic code of a word; lower-casing follows the active code page.
    virtual std::string Encode(std::string_view word) const;
    // Distance within word length div divisor and within the maximum. A
    // divisor of 0 or below sets no length limit.
    virtual bool DistanceAcceptable(std::string_view word, std::int32_t distance) const;

    // Encode into `code`, reusing its storage (the search loop's form).
    void EncodeInto(std::string_view word, std::string& code) const;
    // Compares the code of `word` with `target` without building it, and
    // stops as soon as the answer is known (the search loop's test).
    TCodeMatch MatchCode(std::string_view word, std::string_view target) const;

    std::int32_t PrefixDepth() const { return prefixDepth_; }
    bool CollapseRepeats() const { return collapseRepeats_; }
    void SetCollapseRepeats(bool on) { collapseRepeats_ = on; }
    std::int32_t CodeLimit() const { return codeLimit_; }
    void SetCodeLimit(std::int32_t limit) { codeLimit_ = limit; }
    std::int32_t RuleLanguage() const { return ruleLanguage_; }
    std::int32_t DistanceDivisor() const { return distanceDivisor_; }
    void SetDistanceDivisor(std::int32_t d) { distanceDivisor_ = d; }
    std::int32_t MaxDistance() const { return maxDistance_; }
    void SetMaxDistance(std::int32_t d) { maxDistance_ = d; }

private:
    friend class TPhoneticCodeMatcher;

    // A rule of the table, listed under its source's first byte.
    struct TListedRule {
        std::string source;
        std::string replacement;
        std::int32_t consumed = 0;
    };
    // Where encoding stands before the rule lookup at `pos`.
    struct TEncodeState {
        std::size_t pos = 0;
        // One past the last byte whose value, or presence, a decision so far
        // depended on.
        std::size_t seen = 0;
        std::int32_t budget = 0;
        char last = 0;
        bool haveLast = false;
    };

    // Encoding with FindRule on a lower-cased copy: the form for derived
    // maps, which may find rules their own way.
    void EncodeThroughTree(std::string_view word, std::string& code) const;
    // Encoding over the rule lists, from the start or from `resume`;
    // sink.Put(byte) returns false to stop, sink.Mark(state) sees the state
    // before each rule lookup and returns true when no more bytes are needed.
    template <class Sink>
    void EncodeListed(std::string_view word, Sink& sink, const TEncodeState* resume) const;
    bool UsesListedRules() const;

    // The same rules as the tree, per first source byte, longest source
    // first, so that the first match is the tree's deepest rule.
    std::array<std::vector<TListedRule>, 256> rulesByFirst_{};
    // Per first byte: the second bytes of its longer sources, and its
    // one-byte rule (an index into the list, or -1).
    struct TFirstByte {
        std::array<std::uint64_t, 4> seconds{};
        std::int32_t single = -1;
        bool hasLonger = false;
        bool HasSecond(unsigned char c) const { return (seconds[c >> 6] >> (c & 63)) & 1; }
    };
    std::array<TFirstByte, 256> firstBytes_{};
    std::size_t longestReplacement_ = 0;

    std::int32_t prefixDepth_ = 2;
    bool collapseRepeats_ = true;
    std::int32_t codeLimit_ = 6;
    std::int32_t ruleLanguage_ = -1;
    std::int32_t distanceDivisor_ = 2;
    std::int32_t maxDistance_ = 4;
};

// MatchCode for the words of one search against one target code. Words that
// come one after another in tree order share a start, so the encoding of a
// word resumes from the last point that the bytes shared with the previous
// word decide alone.
class TPhoneticCodeMatcher {
public:
    TPhoneticCodeMatcher(const TPhoneticsMap& map, std::string_view target);

    // `unchanged`: how many first bytes are known to be the previous word's,
    // when the caller knows (the rest is compared). `noneBelow`, when given,
    // is set when no word that starts with `word` can have the target code.
    TPhoneticsMap::TCodeMatch Match(std::string_view word, std::size_t unchanged = 0,
                                    bool* noneBelow = nullptr);

private:
    struct TSnapshot {
        TPhoneticsMap::TEncodeState state;
        std::size_t length = 0;
        bool same = true;
        std::size_t differsAt = SIZE_MAX;
    };
    struct TSink;

    const TPhoneticsMap* map_;
    bool listed_;
    std::string target_;
    std::string previous_;
    std::vector<TSnapshot> snapshots_;
};

} // namespace lexmend
