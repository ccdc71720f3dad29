// The code profile: how the checker reads words in program source. Words
// shaped like code are not checked (inner capitals, digits, underscores,
// dotted names, capitals, file names and extensions, hexadecimal numbers,
// one repeated letter), the identifiers of the run's files are known, and a
// dictionary of the words programmers write in prose joins the main ones.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/ProjectVocabulary.h"

namespace lexmend {

class TCodeProfile {
public:
    // The programming dictionary, looked for in the dictionary folders.
    static constexpr std::string_view kDictionaryName = "Programming.zvm";

    // Is `word` code rather than prose? `before` and `after` are the
    // characters next to it in the text ('\0' for none or unknown).
    static bool IsCodeShaped(std::string_view word, char before = '\0', char after = '\0');

    // The characters the engine takes into words under this profile: its
    // defaults and the underscore, so that "Widget_create" stays one word.
    static std::string WordCharacters();

    // The vocabulary of all files of a batch run; while one is set, the
    // source run does not collect each unit's own.
    void SetRunVocabulary(std::shared_ptr<const TProjectVocabulary> vocabulary) {
        runVocabulary_ = std::move(vocabulary);
    }
    bool HasRunVocabulary() const { return runVocabulary_ != nullptr; }
    // The vocabulary of the unit being checked (fix and the IDE commands).
    void SetUnitVocabulary(TProjectVocabulary vocabulary) {
        unitVocabulary_ = std::move(vocabulary);
    }
    const TProjectVocabulary& UnitVocabulary() const { return unitVocabulary_; }

    // An identifier of the run or of the unit.
    bool Knows(std::string_view word) const;
    bool Accepts(std::string_view word, char before, char after) const {
        return IsCodeShaped(word, before, after) || Knows(word);
    }

private:
    std::shared_ptr<const TProjectVocabulary> runVocabulary_;
    TProjectVocabulary unitVocabulary_;
};

} // namespace lexmend
