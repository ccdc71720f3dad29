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
    const std::vector<std::string> lines = SplitLines(source);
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
    parser_->SetLines(static_cast<const std::vector<std::string>*>(nullptr));
}

TProjectVocabulary UnitIdentifiers(std::string_view source, int language) {
    static std::array<std::unique_ptr<TIdentifierScanner>, 2> scanners;
    auto& scanner = scanners[language == 1 ? 1 : 0];
    if (!scanner) {
        scanner = std::make_unique<TIdentifierScanner>(language);
    }
    TProjectVocabulary vocabulary;
    scanner->Scan(source, vocabulary);
    return vocabulary;
}

} // namespace lexmend
