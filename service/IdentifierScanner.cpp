#include "service/IdentifierScanner.h"

#include <array>
#include <string>
#include <vector>

#include "tokenizer/EasySourceParser.h"
#include "tokenizer/RuleSets.h"

namespace lexmend {

TIdentifierScanner::TIdentifierScanner(int language)
    : parser_(std::make_unique<TEasySourceParser>()) {
    parser_->SetRules(LoadRuleLines(language == 1 ? kCppRules : kPascalRules));
    identifier_ = parser_->TokenIndex("tident");
}

TIdentifierScanner::~TIdentifierScanner() = default;

void TIdentifierScanner::Scan(std::string_view source, TProjectVocabulary& into) {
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
        i += (c == '\r' && i + 1 < source.size() && source[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < source.size()) {
        lines.push_back(source.substr(start));
    }
    if (lines.empty()) {
        return;
    }
    parser_->SetLines(&lines);
    parser_->Reset();
    for (;;) {
        const int token = parser_->NextToken();
        if (token == -1 || parser_->AtEnd()) {
            break;
        }
        if (token == identifier_) {
            into.Add(parser_->TokenView());
        }
    }
    parser_->SetLines(static_cast<const std::vector<std::string_view>*>(nullptr));
}

void AddUnitIdentifiers(std::string_view source, int language, TProjectVocabulary& into) {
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
