// A registry of ignore rules kept the way the spell checker keeps them: the
// rules that want character events, the rules that want line events, and
// all rules (owned), each in the order of registration. It can bind a
// parsing engine's two hook events to its character list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ParserIgnore.h"
#include "engine/SpellTypes.h"

namespace lexmend {

class TParsingEngine;

class TParserIgnoreList {
public:
    // Takes ownership; a null rule is ignored.
    void Add(std::unique_ptr<TParserIgnore> Rule);
    void Clear();

    // Registers one rule for each ignore option set in Options, in the fixed
    // order: soInternet, soUpcase, soNumbers, soHTML, soQuoted (with
    // QuoteChars), soAbbreviations.
    void AddStandardRules(TSpellOptions Options, const std::string& QuoteChars);

    // Any rule's IgnoreWord, in registration order.
    bool IgnoreWord(const std::string& Word, TControlParser* Parser) const;
    // Any line-list rule's IgnoreLine.
    bool IgnoreLine(const std::string& Line) const;
    // Any character-list rule's IgnoreAtCharacter / IgnoreAfterWord.
    bool IgnoreAtCharacter(char Ch, TControlParser* Parser) const;
    bool IgnoreAfterWord(const std::string& Word, TControlParser* Parser) const;

    // Sets Engine's OnCharacter and OnWordFound to ask this list; the list
    // must outlive the binding.
    void Bind(TParsingEngine& Engine) const;

    const std::vector<std::unique_ptr<TParserIgnore>>& Rules() const { return rules_; }
    const std::vector<TParserIgnore*>& CharacterRules() const { return characterRules_; }
    const std::vector<TParserIgnore*>& LineRules() const { return lineRules_; }

private:
    std::vector<TParserIgnore*> characterRules_;
    std::vector<TParserIgnore*> lineRules_;
    std::vector<std::unique_ptr<TParserIgnore>> rules_;
};

} // namespace lexmend
