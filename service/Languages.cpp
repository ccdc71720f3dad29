/*
 * Resolves what a user types for a language to a dictionary file name by searching one fixed
 * table, which also supplies the list of names for messages, so a new row serves both.
 */
#include "service/Languages.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace lexmend {

namespace {
struct TLanguage {
    std::string_view Name;
    std::string_view File;
    std::string_view Id; // the dictionary's language number
};
// Names must be in lower case, because LanguageDictionary lowers its input and then compares
// exactly.
constexpr std::array<TLanguage, 12> kLanguages{{
    {"american", "American.zvm", "1033"},
    {"british", "British.zvm", "2057"},
    {"catalan", "Catalan.zvm", "1027"},
    {"danish", "Danish.zvm", "1030"},
    {"dutch", "Dutch.zvm", "1043"},
    {"french", "French.zvm", "1036"},
    {"german", "German.zvm", "1031"},
    {"italian", "Italian.zvm", "1040"},
    {"portuguese", "Portuguese.zvm", "2070"},
    {"spanish", "Spanish.zvm", "1034"},
    {"swedish", "Swedish.zvm", "1053"},
    {"swiss-german", "SwissGerman.zvm", "2055"},
}};
} // namespace

std::optional<std::string> LanguageDictionary(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "My.ZVM" comes back with its case kept; a bare ".zvm" has only four characters, falls
    // through to the table and gives nothing.
    if (lower.size() > 4 && lower.ends_with(".zvm")) {
        return std::string(name);
    }
    for (const TLanguage& l : kLanguages) {
        if (l.Name == lower || l.Id == lower) {
            return std::string(l.File);
        }
    }
    return std::nullopt;
}

std::string LanguageNames() {
    std::string out;
    for (const TLanguage& l : kLanguages) {
        if (!out.empty()) {
            out += ", ";
        }
        out += l.Name;
    }
    return out;
}

} // namespace lexmend
