// lexmend accept: tells for each word whether the spell checker, set up as
// the checking service sets it up, accepts it.
#include <iostream>
#include <string>
#include <vector>

#include "engine/CheckerSetup.h"
#include "engine/ZelvikSpell3Base.h"
#include "host/Command.h"
#include "platform/CodePage.h"

namespace lexmend::host {

namespace {

constexpr const char* kName = "accept";
constexpr const char* kUsage =
    "Usage: lexmend accept WORD...\n"
    "Prints WORD: ok, WORD: misspelled or WORD: excluded (a dictionary knows the\n"
    "word but an exclude list bars it) for each WORD, checked with the main\n"
    "dictionary American.zvm beside the program and the spelling configuration\n"
    "in the registry store (Software\\Vantorel\\LexmendForDelphi\\Spelling).\n"
    "Words are read and printed in UTF-8. Exit status 1 when a word is not ok, 2\n"
    "when a main dictionary cannot be opened.\n\n"
    "  --help   show this help and exit\n";

// A dictionary knows the word (as typed or case-adjusted) but an exclude list bars it.
bool IsBarredKnownWord(TZelvikSpell3Base& spell, const std::string& word) {
    std::string adjusted;
    spell.AdjustCase(word, adjusted);
    // Both tests must hold for the same spelling. A word known only as typed but excluded only in
    // its adjusted form does not count as barred.
    return (spell.IsInAnyDictionary(word) && spell.IsWordExcluded(word)) ||
           (spell.IsInAnyDictionary(adjusted) && spell.IsWordExcluded(adjusted));
}

int Run(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return kExitOk;
        }
        // The length test lets a single "-" through as a word. Options are handled in order, so
        // "--help" after an unknown option is not reached.
        if (a.size() > 1 && a[0] == '-' && a != "--") {
            return UsageError(kName, "unknown option '" + a + "'");
        }
        if (a != "--") {
            words.push_back(a);
        }
    }
    if (words.empty()) {
        return UsageError(kName, "give at least one WORD to check");
    }

    const TCodePage& cp = TCodePage::Get(1252);
    TZelvikSpell3Base spell;
    SetUpAsService(spell);
    spell.IsInMainDictionaries("");
    // Without its main dictionaries every verdict would be wrong.
    const std::vector<std::string> problems = spell.MainDictionaryProblems();
    for (const std::string& problem : problems) {
        PrintError(problem);
    }
    // All problems are printed first, then the run ends before any verdict appears.
    if (!problems.empty()) {
        return kExitError;
    }
    // One word that is not ok sets the status for the whole run, and later good words do not reset
    // it; the remaining words are still checked.
    int status = kExitOk;
    for (const std::string& original : words) {
        // The checker gets Windows-1252 text: an é typed as the bytes C3 A9 becomes E9. Input that
        // is not valid UTF-8 is passed on unchanged. The output uses the original, so each word
        // appears as it was typed.
        const std::string word = IsValidUtf8(original) ? cp.FromUtf8(original) : original;
        const char* verdict = "ok";
        if (!spell.IsWordAcceptable(word)) {
            // The dictionaries are asked again only for refused words, to tell the two reasons
            // apart.
            verdict = IsBarredKnownWord(spell, word) ? "excluded" : "misspelled";
            status = kExitFindings;
        }
        std::cout << original << ": " << verdict << "\n";
    }
    std::cout << std::flush;
    return status;
}

// A namespace-scope object, so its constructor receives Run during start-up and nothing here has
// to call it.
const TCommandRegistrar kRegistrar({kName, "accept WORD...",
                                    "tell whether the spell checker accepts each word", Run});

} // namespace

} // namespace lexmend::host
