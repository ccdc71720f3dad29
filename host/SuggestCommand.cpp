// lexmend suggest: prints the spell checker's suggestions for each word, with
// the checker set up as the checking service sets it up.
#include <iostream>
#include <string>
#include <vector>

#include "engine/CheckerSetup.h"
#include "engine/ZelvikSpell3Base.h"
#include "host/Command.h"
#include "platform/CodePage.h"

namespace lexmend::host {

namespace {

constexpr const char* kName = "suggest";
constexpr const char* kUsage =
    "Usage: lexmend suggest [--max N] WORD...\n"
    "Prints WORD: s1, s2, ... (best first) or WORD: (none) for each WORD, with the\n"
    "main dictionary American.zvm beside the program and the spelling\n"
    "configuration in the registry store. Words are read and printed in UTF-8.\n"
    "Exit status 2 when a main dictionary cannot be opened.\n\n"
    "  --max N  at most N suggestions a word (default: all)\n"
    "  --help   show this help and exit\n";

// Accepts plain digits only, one to six of them, so a sign, a space or an empty text is refused
// and stoi cannot overflow: the largest value is 999999. On refusal value keeps what it held.
bool ParseCount(const std::string& text, int& value) {
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::stoi(text);
    return true;
}

int Run(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    // -1 stands for no limit and can only come from here, since ParseCount lets no sign through; 0
    // is accepted as a count.
    int maximum = -1;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (options && (a == "--help" || a == "-h")) {
            std::cout << kUsage;
            return kExitOk;
        } else if (options && a == "--") {
            // After this even an argument that begins with a dash, or a second --, is taken as a
            // WORD.
            options = false;
        } else if (options && (a == "--max" || a.rfind("--max=", 0) == 0)) {
            std::string value;
            if (a == "--max") {
                if (i + 1 >= args.size()) {
                    return UsageError(kName, "--max needs a number such as 5");
                }
                // Takes the next argument whatever it looks like, and steps over it: in --max
                // --help the second is read as the count and refused.
                value = args[++i];
            } else {
                value = a.substr(6);
            }
            if (!ParseCount(value, maximum)) {
                return UsageError(kName,
                                  "--max takes a whole number of 0 or more, not '" + value + "'");
            }
        } else if (options && a.size() > 1 && a[0] == '-') {
            return UsageError(kName, "unknown option '" + a + "'");
        } else {
            words.push_back(a);
        }
    }
    if (words.empty()) {
        return UsageError(kName, "give at least one WORD to suggest for");
    }

    const TCodePage& cp = TCodePage::Get(1252);
    TZelvikSpell3Base spell;
    SetUpAsService(spell);
    // Set after SetUpAsService, so that the limit from the command line replaces whatever that
    // setup leaves.
    spell.MaxSuggestions = maximum;
    spell.SuggestionsGenerator().SetExtended(true);
    // As before a prompt: the primary dictionary's language drives the generator.
    spell.ReorderMainDictionaries();
    // Without its main dictionaries every verdict would be wrong.
    const std::vector<std::string> problems = spell.MainDictionaryProblems();
    // All problems are printed before the command gives up, and no word is looked up before then.
    for (const std::string& problem : problems) {
        PrintError(problem);
    }
    if (!problems.empty()) {
        return kExitError;
    }
    for (const std::string& original : words) {
        // A word that is valid UTF-8 goes to the checker in code page 1252: café shrinks from five
        // bytes to four. Other bytes are taken to be in 1252 already. The output line still starts
        // with the argument as it was given.
        const std::string word = IsValidUtf8(original) ? cp.FromUtf8(original) : original;
        TStringList list;
        spell.GetSuggestions(word, list);
        std::string line = original + ":";
        if (list.Empty()) {
            line += " (none)";
        }
        for (int i = 0; i < list.Count(); ++i) {
            line += (i == 0 ? " " : ", ") + cp.ToUtf8(list[i]);
        }
        std::cout << line << "\n";
    }
    std::cout << std::flush;
    return kExitOk;
}

const TCommandRegistrar kRegistrar({kName, "suggest [--max N] WORD...",
                                    "print the spell checker's suggestions for each word", Run});

} // namespace

} // namespace lexmend::host
