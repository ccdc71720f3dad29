/*
 * Holds ignore rules and puts each question to them in registration order until one answers true.
 * Add sorts a rule into the lists for character and line events, so IgnoreAtCharacter,
 * IgnoreAfterWord and IgnoreLine ask just the rules that want them, while IgnoreWord asks every
 * rule. Bind connects only the two character-list questions to an engine; callers put the other
 * two themselves.
 */
#include "engine/ParserIgnoreList.h"

#include "engine/ParsingEngine.h"

namespace lexmend {

void TParserIgnoreList::Add(std::unique_ptr<TParserIgnore> Rule) {
    if (!Rule) {
        return;
    }
    // The rule is asked what it wants just once, here, so a later change of its answer has no
    // effect. Filing it must precede the move below, which leaves Rule null.
    if (Rule->WantsCharacterEvents()) {
        characterRules_.push_back(Rule.get());
    }
    if (Rule->WantsLineEvents()) {
        lineRules_.push_back(Rule.get());
    }
    rules_.push_back(std::move(Rule));
}

void TParserIgnoreList::Clear() {
    // The borrowed pointers go before the rules they point to are destroyed.
    characterRules_.clear();
    lineRules_.clear();
    rules_.clear();
}

void TParserIgnoreList::AddStandardRules(TSpellOptions Options, const std::string& QuoteChars) {
    if (Options.Contains(soInternet)) {
        Add(std::make_unique<TURLIgnore>());
    }
    if (Options.Contains(soUpcase)) {
        Add(std::make_unique<TUppercaseWordIgnore>());
    }
    if (Options.Contains(soNumbers)) {
        Add(std::make_unique<TNumbersIgnore>());
    }
    if (Options.Contains(soHTML)) {
        Add(std::make_unique<THTMLIgnore>());
    }
    if (Options.Contains(soQuoted)) {
        Add(std::make_unique<TQuotedLineIgnore>(QuoteChars));
    }
    if (Options.Contains(soAbbreviations)) {
        Add(std::make_unique<TAbbreviationsIgnore>());
    }
}

bool TParserIgnoreList::IgnoreWord(const std::string& Word, TControlParser* Parser) const {
    for (const auto& rule : rules_) {
        if (rule->IgnoreWord(Word, Parser)) {
            return true;
        }
    }
    return false;
}

bool TParserIgnoreList::IgnoreLine(const std::string& Line) const {
    for (TParserIgnore* rule : lineRules_) {
        if (rule->IgnoreLine(Line)) {
            return true;
        }
    }
    return false;
}

bool TParserIgnoreList::IgnoreAtCharacter(char Ch, TControlParser* Parser) const {
    for (TParserIgnore* rule : characterRules_) {
        // The first true ends the search: that rule has moved the cursor, so Ch is out of date for
        // the others.
        if (rule->IgnoreAtCharacter(Ch, Parser)) {
            return true;
        }
    }
    return false;
}

bool TParserIgnoreList::IgnoreAfterWord(const std::string& Word, TControlParser* Parser) const {
    for (TParserIgnore* rule : characterRules_) {
        if (rule->IgnoreAfterWord(Word, Parser)) {
            return true;
        }
    }
    return false;
}

void TParserIgnoreList::Bind(TParsingEngine& Engine) const {
    // Replaces any handler set before.
    Engine.OnCharacter = [this](char Ch, TControlParser* Parser, bool& Skip) {
        Skip = IgnoreAtCharacter(Ch, Parser);
    };
    Engine.OnWordFound = [this](const std::string& Word, TControlParser* Parser, bool& Again) {
        Again = IgnoreAfterWord(Word, Parser);
    };
}

} // namespace lexmend
