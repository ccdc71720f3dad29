// The identifiers of a unit, as the lexer of its language reads them (the
// identifier tokens): the vocabulary the code profile accepts in the unit's
// strings and comments.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/ProjectVocabulary.h"

namespace lexmend {

class TEasySourceParser;

class TIdentifierScanner {
public:
    // `language`: 0 Pascal, 1 C and C++ (the rule sets of the library).
    explicit TIdentifierScanner(int language);
    ~TIdentifierScanner();
    TIdentifierScanner(const TIdentifierScanner&) = delete;
    TIdentifierScanner& operator=(const TIdentifierScanner&) = delete;

    // Adds every identifier of `source` (any line ends) to `into`.
    void Scan(std::string_view source, TProjectVocabulary& into);

private:
    std::unique_ptr<TEasySourceParser> parser_;
    std::vector<std::string_view> lines_;
    int identifier_ = -1;
    int string_ = -1;
    int comment_ = -1;
    int language_ = 0;
};

// The identifiers of one unit, with a scanner kept per language.
TProjectVocabulary UnitIdentifiers(std::string_view source, int language);
// The same, added to `into`.
void AddUnitIdentifiers(std::string_view source, int language, TProjectVocabulary& into);

} // namespace lexmend
