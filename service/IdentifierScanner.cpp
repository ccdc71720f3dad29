/*
 * Collects a unit's identifiers by cutting the text into line views, running the lexer of its
 * language over them and adding each identifier token to the vocabulary. String literals are
 * handed to ReadLiteralParts, which needs the token before the quote, so the loop remembers it.
 * UnitIdentifiers goes through AddUnitIdentifiers, which keeps one scanner per language and so
 * loads each rule set once.
 */
#include "service/IdentifierScanner.h"

#include <array>
#include <string>
#include <vector>

#include "service/LiteralReader.h"
#include "tokenizer/EasySourceParser.h"
#include "tokenizer/RuleSets.h"

namespace lexmend {

TIdentifierScanner::TIdentifierScanner(int language)
    : parser_(std::make_unique<TEasySourceParser>()), language_(language == 1 ? 1 : 0) {
    parser_->SetRules(LoadRuleLines(language == 1 ? kCppRules : kPascalRules));
    identifier_ = parser_->TokenIndex("tident");
    string_ = parser_->TokenIndex("tstring");
    comment_ = parser_->TokenIndex("tcomment");
}

TIdentifierScanner::~TIdentifierScanner() = default;

void TIdentifierScanner::Scan(std::string_view source, TProjectVocabulary& into) {
    // Rules without a "tident" token leave nothing to collect.
    if (identifier_ < 0) {
        return;
    }
    // The lines as views of the text, in a list kept from unit to unit.
    std::vector<std::string_view>& lines = lines_;
    lines.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < source.size();) {
        const char c = source[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.push_back(source.substr(start, i - start));
        // "\r\n" is one line end: "a\r\nb" gives the lines "a" and "b", with no empty line between
        // them.
        i += (c == '\r' && i + 1 < source.size() && source[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    // Text after the last line end is a line too; a text that ends with a line end adds no empty
    // one.
    if (start < source.size()) {
        lines.push_back(source.substr(start));
    }
    if (lines.empty()) {
        return;
    }
    parser_->SetLines(&lines);
    parser_->Reset();
    TEasySourceParser& parser = *parser_;
    // As the source run reads the unit: literals are stepped over as the
    // language writes them, so that words inside one are never identifiers.
    TLiteralPrefix previous; // the token before a quote (a raw string's prefix)
    const int lineCount = static_cast<int>(lines.size());
    for (;;) {
        // Taken before NextToken, as the state a token starts in tells whether it can open a
        // literal. A token that starts inside a construct carried on from before is neither a
        // literal's start nor a prefix.
        const int before = parser.CurrentState();
        const int token = parser.NextToken();
        if (token == -1 || parser.AtEnd()) {
            break;
        }
        if (token == identifier_) {
            into.Add(parser.TokenView());
        }
        if (before != kLexerNormalState) {
            continue;
        }
        if (token == string_ && string_ >= 0) {
            ReadLiteralParts(parser, language_, previous, lineCount,
                             [&lines](int l) { return lines[static_cast<std::size_t>(l)]; });
            previous.Clear();
            continue;
        }
        // Comments are not remembered, so the token before a comment stays the previous one.
        if (token != comment_ || comment_ < 0) {
            previous.Saw(parser.TokenView(), parser.LineIndex(), parser.TokenStart());
        }
    }
    // The views point into the caller's `source`, so the parser must not keep them after the scan.
    parser_->SetLines(static_cast<const std::vector<std::string_view>*>(nullptr));
}

void AddUnitIdentifiers(std::string_view source, int language, TProjectVocabulary& into) {
    // The scanners hold state during a scan and have no lock: calls for one language must not
    // overlap.
    static std::array<std::unique_ptr<TIdentifierScanner>, 2> scanners;
    auto& scanner = scanners[language == 1 ? 1 : 0];
    if (!scanner) {
        scanner = std::make_unique<TIdentifierScanner>(language);
    }
    scanner->Scan(source, into);
}

TProjectVocabulary UnitIdentifiers(std::string_view source, int language) {
    TProjectVocabulary vocabulary;
    AddUnitIdentifiers(source, language, vocabulary);
    return vocabulary;
}

} // namespace lexmend
