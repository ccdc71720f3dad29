// Ignore rules: small objects that keep text that is not prose away from the
// dictionaries. A rule can skip raw text while the engine looks for a word
// (a tag, say), drop a freshly delimited word and skip on (an address), or
// accept a word that no dictionary knows (upper case, digits, abbreviations).
#pragma once

#include <string>
#include <string_view>

#include "engine/ControlParser.h"

namespace lexmend {

class TParserIgnore {
public:
    TParserIgnore() = default;
    TParserIgnore(const TParserIgnore&) = delete;
    TParserIgnore& operator=(const TParserIgnore&) = delete;
    virtual ~TParserIgnore() = default;

    // Does the rule take part in the character and after-word checks?
    virtual bool WantsCharacterEvents() = 0;
    // Does the rule take part in the line check?
    virtual bool WantsLineEvents() = 0;
    // Is the text starting at Ch (the character at the cursor) to be skipped?
    // The rule moves the cursor over it and answers true.
    virtual bool IgnoreAtCharacter(char Ch, TControlParser* Parser) = 0;
    // Is the word just delimited (the cursor stands after it) to be dropped?
    // The rule may move the cursor further.
    virtual bool IgnoreAfterWord(const std::string& Word, TControlParser* Parser) = 0;
    // Is the word to be accepted without a dictionary? Parser may be null.
    virtual bool IgnoreWord(const std::string& Word, TControlParser* Parser) = 0;
    // Is the whole line to be accepted?
    virtual bool IgnoreLine(const std::string& Line) = 0;
};

// A rule that answers false to everything; concrete rules override what they need.
class TParserIgnoreBase : public TParserIgnore {
public:
    bool WantsCharacterEvents() override { return false; }
    bool WantsLineEvents() override { return false; }
    bool IgnoreAtCharacter(char, TControlParser*) override { return false; }
    bool IgnoreAfterWord(const std::string&, TControlParser*) override { return false; }
    bool IgnoreWord(const std::string&, TControlParser*) override { return false; }
    bool IgnoreLine(const std::string&) override { return false; }
};

// Markup: skips tags, comments up to "-->" and "<% %>" / "<? ?>" blocks, and
// accepts character entities ("&amp").
class THTMLIgnore : public TParserIgnoreBase {
public:
    bool WantsCharacterEvents() override { return true; }
    bool IgnoreAtCharacter(char Ch, TControlParser* Parser) override;
    bool IgnoreWord(const std::string& Word, TControlParser* Parser) override;
};

// Internet and e-mail addresses: a scheme word before ":", a name before
// "@", or "www." followed by a path is skipped up to the next delimiter; a
// bare "www." host name is accepted.
class TURLIgnore : public TParserIgnoreBase {
public:
    bool WantsCharacterEvents() override { return true; }
    bool IgnoreAfterWord(const std::string& Word, TControlParser* Parser) override;
    bool IgnoreWord(const std::string& Word, TControlParser* Parser) override;
};

// Quoted lines: a line that begins with one of QuoteChars is accepted.
class TQuotedLineIgnore : public TParserIgnoreBase {
public:
    explicit TQuotedLineIgnore(std::string Chars = ">") : QuoteChars(std::move(Chars)) {}
    bool WantsLineEvents() override { return true; }
    bool IgnoreWord(const std::string& Word, TControlParser* Parser) override;
    bool IgnoreLine(const std::string& Line) override;

    std::string QuoteChars;
};

// Words in upper case.
class TUppercaseWordIgnore : public TParserIgnoreBase {
public:
    bool IgnoreWord(const std::string& Word, TControlParser* Parser) override;
};

// Words holding a digit.
class TNumbersIgnore : public TParserIgnoreBase {
public:
    bool IgnoreWord(const std::string& Word, TControlParser* Parser) override;
};

// Abbreviations made of single letters each followed by a period ("e.g.").
class TAbbreviationsIgnore : public TParserIgnoreBase {
public:
    bool IgnoreWord(const std::string& Word, TControlParser* Parser) override;
};

// True when the characters from the cursor on spell S. On success the cursor
// stands on the last matched character; on failure it is back where it was.
bool MatchAhead(std::string_view S, TControlParser* Parser);

} // namespace lexmend
