/*
 * Looks up a user-interface text by its string id in one English table that serves every accepted
 * language.
 */
#include "engine/SpellStrings.h"

#include <array>
#include <string_view>

namespace lexmend {

namespace {

// Indexed by TSpellLanguageString, so the order here must match that enum: lsDlgUndo is 23 and
// finds "&Undo". An extra entry fails to compile, but a missing one compiles, shifts the texts
// after it and leaves the last id empty. The & marks the access key of a control or menu item.
constexpr std::array<std::string_view, kSpellLanguageStringCount> kEnglish = {
    "Check spelling as you type",
    "Correct spelling errors as you type",
    "Ignore words in &UPPERCASE",
    "Ignore words containing numbers",
    "Ignore markup languages (&HTML, XML, etc)",
    "Ignore Internet addresses",
    "Ignore quoted lines",
    "Ignore abbreviations",
    "Suggest from main dictionaries only",
    "Prompt on repeated word",
    "Automatically correct DUal capitals",
    "Confirmation:",
    "Delete this custom dictionary?",
    "(Ignore All / Change All)",
    "Spelling",
    "Spelling Options",
    "Dictionaries",
    "Words added with Ignore All / Change All",
    "New Custom Dictionary",
    "Not Found:",
    "Repeated Word:",
    "&Replace With:",
    "&Suggestions:",
    "&Undo",
    "&Options...",
    "&Ignore All",
    "I&gnore",
    "&Change All",
    "C&hange",
    "&Add",
    "Au&to-Correct",
    "&Help",
    "Cancel",
    "Reset Defaults",
    " O&ptions: ",
    " D&ictionaries: ",
    "Name",
    "Filename",
    "&Custom Dictionary:",
    "&Dictionaries ...",
    "Locate Dictionaries...",
    "Choose Folder Containing Dictionaries",
    " Custom Dictionaries: ",
    "&Edit",
    "&Delete",
    "&New",
    "&OK",
    "&Enter the new custom dictionary name:",
    "Add&ed Words",
    "These words will be considered correct during a spell check operation.",
    "&Ignore this word:",
    "A&uto-Correct Pairs",
    "These words will automatically be corrected when encountered during a spelling check.",
    "&Replace:",
    "&With:",
    "&Excluded Words",
    "These words will always be considered incorrect during a spell check operation.",
    "E&xclude this word:",
    "The spelling check is complete.",
    "Words checked:",
    "The selection has been checked.  Would you like to check the remainder of the document?",
    "(no suggestions)",
    "I&gnore",
    "&Ignore All",
    "&Add",
    "&Change All",
    "A&uto Correct",
    "&Spelling ...",
};

} // namespace

std::string SpellLanguageText(int id, int language) {
    // Both arguments are plain ints, so the bounds are tested before the table is touched: ids 0
    // to 67 and languages 0 to 14 pass.
    if (id < 0 || id >= kSpellLanguageStringCount || language < 0 ||
        language >= kSpellLanguageCount) {
        return {};
    }
    // The language plays no part in the choice: ltGerman (4) gives the same text as ltEnglish,
    // while 15 has already returned empty.
    return std::string(kEnglish[static_cast<std::size_t>(id)]);
}

} // namespace lexmend
