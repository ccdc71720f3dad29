// Phonetic codes: rewrite rules held in a character tree (TReplaceNode) and
// the encoder over it (TPhoneticsMap), with four built-in rule tables chosen
// by language.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

class TPhoneticsMap : public TReplaceNode {
public:
    TPhoneticsMap() = default;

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
    std::int32_t prefixDepth_ = 2;
    bool collapseRepeats_ = true;
    std::int32_t codeLimit_ = 6;
    std::int32_t ruleLanguage_ = -1;
    std::int32_t distanceDivisor_ = 2;
    std::int32_t maxDistance_ = 4;
};

} // namespace lexmend
