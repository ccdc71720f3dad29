// The rule-driven lexer's rule language and tables. A rule file declares
// states ("State=NAME[, CaseSensitive]") and token classes ("Token=NAME") and
// lists rules "STATE PATTERN NEWSTATE TOKEN"; assigning the rules compiles
// them into one table per state, with 256 buckets by first character.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tokenizer/EasyRegExpr.h"
#include "tokenizer/FastStringList.h"

namespace lexmend {

class TStringList;

// '0'-'9', 'A'-'Z', '_', 'a'-'z': the characters of a reserved word.
extern const std::array<bool, 256> kWordChars;
inline bool IsWordChar(unsigned char c) {
    return kWordChars[c];
}

// The bits of TEasyDispatch::LiteralSizes and LiteralEnds for a word.
inline std::uint64_t LiteralSizeBit(std::size_t size) {
    return std::uint64_t{1} << (size < 63 ? size : 63);
}
inline std::uint64_t LiteralEndBit(unsigned char last) {
    const unsigned char folded = (last >= 'a' && last <= 'z') ? last - 32 : last;
    return std::uint64_t{1} << (folded & 63);
}

// A compiled pattern with the rule it leads to.
class TEasyParserRegExpr : public TEasyRegExpr {
public:
    TEasyParserRegExpr(std::string_view mask, bool caseSensitive, const TEasyRule& rule)
        : TEasyRegExpr(mask, caseSensitive), Rule(rule) {}
    TEasyRule Rule;
};

// One bucket of a state: its literals, sorted, and its patterns in filing
// order (tried from the last filed to the first).
class TEasyParserRule {
public:
    explicit TEasyParserRule(bool caseSensitive) : Literals(caseSensitive) {}
    TFastStringList Literals;
    std::vector<const TEasyParserRegExpr*> Patterns;
};

// What the lexer tries at one character of a state, taken from the bucket of
// the character: its literals, when the character can begin a word, and the
// patterns that may begin with the character, in the order they are tried.
struct TEasyDispatch {
    const TFastStringList* Literals = nullptr;
    // A word can be one of the literals only when bit min(size, 63) is set
    // in LiteralSizes and bit (its last character, letter case folded) & 63
    // in LiteralEnds: most words are told apart without a look-up.
    std::uint64_t LiteralSizes = 0;
    std::uint64_t LiteralEnds = 0;
    std::uint32_t First = 0; // in TEasyParserState::Tried
    std::uint32_t Count = 0;
};

class TEasyParserState {
public:
    explicit TEasyParserState(bool caseSensitive) : CaseSensitive(caseSensitive) {}

    // The bucket of character code c, created when missing.
    TEasyParserRule& Bucket(unsigned char c);
    // Builds Dispatch and Tried from the buckets, once they are complete.
    void IndexBuckets();

    bool CaseSensitive;
    std::array<std::unique_ptr<TEasyParserRule>, 256> Buckets;
    // The rules of pattern "$", in filing order; the last one applies.
    std::vector<TEasyRule> EndOfLineRules;
    // Owns the compiled patterns the buckets point to.
    std::vector<std::unique_ptr<TEasyParserRegExpr>> RegExprs;
    // By the character itself (not its bucket's upper-case code).
    std::array<TEasyDispatch, 256> Dispatch{};
    // How the lexer matches a pattern where it may begin (at a character
    // of its first element, before the end of the line): by the pattern's
    // Match, or, for the simplest patterns, in place.
    enum TTriedKind : unsigned char {
        tkMatch,
        tkWordRun,    // one character and a run of word characters: the word run
        tkOneChar,    // one character: always that character
        tkFirstAndRun // one character and a run of the characters of Run
    };
    struct TTried {
        const TEasyParserRegExpr* Pattern;
        TTriedKind Kind;
        const bool* Run;
    };
    std::vector<TTried> Tried;
};

struct TEasyStateName {
    std::string Name;
    bool CaseSensitive = false;
};

// What assigning a rule list builds: the lists and tables of the parser.
// Never changed once built, so parsers given the same rules share one.
struct TEasyRuleTables {
    std::vector<std::string> Rules;
    std::vector<std::pair<std::string, std::string>> Descriptions;
    std::string Delimiters;
    bool CaseSensitive = false;
    std::vector<TEasyStateName> StateNames;
    std::vector<std::string> TokenNames;
    std::vector<std::unique_ptr<TEasyParserState>> States;
};

// The parser's descriptive texts; none of them affects tokenizing.
class TCustomEasyParser {
public:
    TCustomEasyParser();
    virtual ~TCustomEasyParser() = default;

    // Texts of header comment lines ("// Language: Pascal"), by header word:
    // "Language", "Author", "Version", "Copyright", and "Address" for a line
    // holding an e-mail or web address.
    const std::vector<std::pair<std::string, std::string>>& Descriptions() const {
        return tables_->Descriptions;
    }
    std::string Description(std::string_view word) const;
    std::string Language() const { return Description("Language"); }
    const std::string& Delimiters() const { return tables_->Delimiters; }
    // The file-wide "CaseSensitive" line.
    bool CaseSensitive() const { return tables_->CaseSensitive; }

protected:
    // Never null.
    std::shared_ptr<const TEasyRuleTables> tables_;
};

class TEasyParser : public TCustomEasyParser {
public:
    // Assigning the rules rebuilds every table (a rule list assigned lately
    // in the process is compiled once and its tables shared). An invalid
    // pattern throws Exception "MASK is invalid mask at (POS)" and leaves the
    // tables as they were.
    void SetRules(const std::vector<std::string>& rules);
    void SetRules(const TStringList& rules);
    const std::vector<std::string>& Rules() const { return tables_->Rules; }

    const std::vector<TEasyStateName>& StateNames() const { return tables_->StateNames; }
    const std::vector<std::string>& TokenNames() const { return tables_->TokenNames; }
    // Index of a declared name, compared without regard to letter case, or -1.
    int StateIndex(std::string_view name) const;
    int TokenIndex(std::string_view name) const;

    // The table of state index, or nullptr when no rule built it.
    const TEasyParserState* States(int index) const {
        const auto& states = tables_->States;
        return index >= 0 && static_cast<std::size_t>(index) < states.size()
                   ? states[static_cast<std::size_t>(index)].get()
                   : nullptr;
    }
    int StateCount() const { return static_cast<int>(tables_->States.size()); }
};

} // namespace lexmend
