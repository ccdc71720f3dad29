// "lexmend dict": compile main dictionaries, inspect main and custom
// dictionary files, and add words to or remove them from a custom dictionary.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "dictionaries/CustomDictionary.h"
#include "dictionaries/DictionaryCompiler.h"
#include "dictionaries/DictionaryUtil.h"
#include "dictionaries/LanguageIds.h"
#include "dictionaries/MainDictionary.h"
#include "dictionaries/PhoneticsMap.h"
#include "host/Command.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"

namespace lexmend::host {

namespace {

// Runs one dictionary action per call: the first argument selects a function, which gets the
// remaining arguments and returns the exit status. Words come in and go out as UTF-8, but the
// dictionaries hold them in a code page, so text is converted at the edges. The active code page
// is shared state: OpenMain and Phonetic may switch it, and text must be converted only after
// that. Custom dictionaries use the page that is already active. Wrong arguments end in Usage with
// an exit status, while files that cannot be used raise an exception that leaves Run.
constexpr const char* kName = "dict";

// The list of actions is repeated in the dispatch and in two messages of Run, so a new action has
// to be added in all of these places.
const char* kHelp =
    "Usage: lexmend dict ACTION [OPTIONS] ARGS\n"
    "Main dictionary (.zvm) and custom dictionary (.zvu) tools.\n\n"
    "Actions:\n"
    "  compile [--language ID] [--title TEXT] [--codepage 1252|1250|1251] -o OUT.zvm "
    "WORDLIST...\n"
    "                       build a main dictionary from UTF-8 word lists, one word a line\n"
    "  info FILE.zvm        title, language, words, nodes, sections and size\n"
    "  lookup FILE.zvm WORD...\n"
    "                       one line per word: WORD: yes or WORD: no\n"
    "  dump FILE.zvm        every word, one a line, in tree order\n"
    "  phonetic [--language ID] WORD...\n"
    "                       the phonetic code of each word: WORD: CODE\n"
    "  list FILE.zvu        the entries of a custom dictionary (I word, E word,\n"
    "                       A word -> replacement)\n"
    "  add FILE.zvu WORD... add the words as accepted words (the file is created\n"
    "                       when it does not exist)\n"
    "  remove FILE.zvu WORD...\n"
    "                       remove the words, whatever their kind\n";

// Returns the error status, so that a caller can report and leave in one statement.
int Usage(const std::string& message) {
    return UsageError(kName, message);
}

// Accepts a number only when it fills the whole text. For "1033x" stoi reads four of five
// characters and the result is false, but value already holds 1033, so callers must not use it
// after a failure. Empty text and numbers beyond int make stoi throw, which also gives false.
bool ParseInt(const std::string& text, int& value) {
    try {
        std::size_t used = 0;
        value = std::stoi(text, &used, 10);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

// Takes "--NAME VALUE" at args[i]; true when it was that option.
bool TakeOption(const std::vector<std::string>& args, std::size_t& i, const char* name,
                std::string& value, bool& missing) {
    // Only the exact name matches; the form "--name=value" is not known here.
    if (args[i] != name) {
        return false;
    }
    // Still returns true, because the option was recognized. The caller then reports the missing
    // value and does not go on to treat the name as an unknown option or a word.
    if (i + 1 >= args.size()) {
        missing = true;
        return true;
    }
    // Steps over the value, so the caller's loop goes on with the argument after it.
    value = args[++i];
    return true;
}

// Opens a main dictionary in its language's code page; throws when it is
// not one or cannot be read.
void OpenMain(TMainDictionary& dictionary, const std::string& path) {
    // Tested first so that a wrong path gets its own message and is not reported as a file of the
    // wrong kind.
    if (!FileExists(path)) {
        throw Exception("cannot open '" + path + "': no such file; check the path");
    }
    dictionary.Open(path);
    // Whether Open accepted the file is read from the dictionary itself: it names this path only
    // when it has taken it.
    if (dictionary.DictionaryFile() != path) {
        throw Exception("'" + path +
                        "' is not a main dictionary of this build; compile it with "
                        "'lexmend dict compile'");
    }
    // The language is known only once the file is open, so the right code page can be chosen no
    // earlier than here.
    const int page = CodePageForLanguage(dictionary.LanguageId());
    if (page != TCodePage::Active().Id()) {
        TCodePage::SetActive(page);
        dictionary.Open(path); // the title is converted to the active code page
    }
    dictionary.SetMapped(true);
    // Mapping reports failure through this state, not through a return value. Callers can
    // therefore rely on a mapped dictionary once OpenMain returns.
    if (!dictionary.Mapped()) {
        throw Exception("'" + path + "' is truncated or damaged; compile it again");
    }
}

// Collects all options first and builds afterwards, so a usage error is returned before any word
// list is read or any output written.
int Compile(const std::vector<std::string>& args) {
    int language = kLanguageAmericanEnglish;
    // Zero means that no --codepage was given; the page is then derived from the language after
    // the loop.
    int codePage = 0;
    std::string title, output;
    std::vector<std::string> lists;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        bool missing = false;
        if (TakeOption(args, i, "--language", value, missing)) {
            if (missing || !ParseInt(value, language)) {
                return Usage("--language needs a number, such as 1033");
            }
        } else if (TakeOption(args, i, "--title", value, missing)) {
            if (missing) {
                return Usage("--title needs a text");
            }
            title = value;
        } else if (TakeOption(args, i, "--codepage", value, missing)) {
            // The tests run from left to right, so a page is looked up only when a whole number
            // was read.
            if (missing || !ParseInt(value, codePage) || !TCodePage::IsSupported(codePage)) {
                return Usage("--codepage must be 1252, 1250 or 1251");
            }
        } else if (TakeOption(args, i, "-o", value, missing)) {
            if (missing) {
                return Usage("-o needs the output file name");
            }
            output = value;
        } else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-") {
            return Usage("unknown option '" + args[i] + "'");
        } else {
            lists.push_back(args[i]);
        }
    }
    if (output.empty()) {
        return Usage("compile needs -o OUT.zvm");
    }
    if (lists.empty()) {
        return Usage("compile needs at least one word list");
    }
    // Decided after the loop because --language may come later on the command line than the other
    // options.
    if (codePage == 0) {
        codePage = CodePageForLanguage(language);
    }
    // The code page is fixed when the compiler is made, so it must be settled by now.
    TDictionaryCompiler compiler(codePage);
    compiler.SetLanguageId(language);
    compiler.SetTitle(title);
    // Set before the first list is added, so that progress made while reading can be shown too. It
    // goes to the error stream, as the summary does, and leaves standard output empty.
    compiler.OnProgress = [](const std::string& line) {
        std::cerr << "lexmend dict compile: " << line << "\n";
    };
    for (const std::string& list : lists) {
        // The compiler takes file names, so standard input is given to it as a device path.
        compiler.AddWordListFile(list == "-" ? "/dev/stdin" : list);
    }
    compiler.WriteFile(output);
    // Read after WriteFile, because the figures include the size in bytes of the output.
    const TDictionaryCompiler::TStats& s = compiler.Stats();
    std::cerr << "lexmend dict compile: " << output << ": " << s.words << " words, " << s.skipped
              << " skipped, " << s.duplicates << " duplicates, " << s.nodes << " nodes, "
              << s.fileBytes << " bytes\n";
    return kExitOk;
}

int Info(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        return Usage("info needs exactly one dictionary file");
    }
    TMainDictionary d;
    OpenMain(d, args[0]);
    d.SetMapped(true);
    // Fetched after OpenMain, which may have changed the active page. A reference taken earlier
    // could belong to another page and turn the title into wrong letters.
    const TCodePage& page = TCodePage::Active();
    std::cout << "File: " << d.DictionaryFile() << "\n"
              << "Title: " << page.ToUtf8(d.DictionaryTitle()) << "\n"
              << "Language: " << d.LanguageId() << "\n"
              << "Words: " << d.DeclaredWordCount() << "\n"
              << "Nodes: " << d.TotalNodes() << "\n"
              << "Sections:";
    for (std::uint32_t c : d.SectionCounts()) {
        std::cout << " " << c;
    }
    std::cout << "\nSize: " << d.MappedSize() << "\n";
    return kExitOk;
}

// Answers are printed in the order of the words given, each with the word as it was typed, not as
// converted.
int Lookup(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        return Usage("lookup needs a dictionary file and at least one word");
    }
    TMainDictionary d;
    OpenMain(d, args[0]);
    const TCodePage& page = TCodePage::Active();
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::size_t lost = 0;
        std::string word = page.FromUtf8(args[i], &lost);
        // A word that loses characters in the conversion cannot be in this dictionary. It is
        // answered with no at once, since what is left of it might happen to match another word.
        const bool found = lost == 0 && d.IsWord(word);
        std::cout << args[i] << (found ? ": yes\n" : ": no\n");
    }
    // A word that is not found is an answer and not an error, so the status stays 0.
    return kExitOk;
}

int Dump(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        return Usage("dump needs exactly one dictionary file");
    }
    TMainDictionary d;
    OpenMain(d, args[0]);
    const TCodePage& page = TCodePage::Active();
    std::string line;
    // Each word is converted and written inside the callback, so the view is not kept after the
    // call and the whole list is never gathered in memory.
    d.EnumerateWords([&](std::string_view word) {
        line = page.ToUtf8(word);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stdout);
    });
    return kExitOk;
}

// Needs no dictionary file: the language alone selects the code page and the phonetic rules.
int Phonetic(const std::vector<std::string>& args) {
    int language = kLanguageAmericanEnglish;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        bool missing = false;
        if (TakeOption(args, i, "--language", value, missing)) {
            if (missing || !ParseInt(value, language)) {
                return Usage("--language needs a number, such as 1033");
            }
        } else {
            // Everything except --language is taken as a word, including arguments that begin with
            // a dash.
            words.push_back(args[i]);
        }
    }
    if (words.empty()) {
        return Usage("phonetic needs at least one word");
    }
    // Must come before the words are converted, since both directions of the conversion use the
    // active page.
    TCodePage::SetActive(CodePageForLanguage(language));
    const TCodePage& page = TCodePage::Active();
    TPhoneticsMap map;
    map.SetLanguage(language);
    for (const std::string& w : words) {
        // The word goes from UTF-8 to the code page, is encoded there, and the code is turned back
        // into UTF-8 for printing.
        std::cout << w << ": " << page.ToUtf8(map.Encode(page.FromUtf8(w))) << "\n";
    }
    return kExitOk;
}

// Attaches and loads a custom dictionary; throws when it cannot be used.
void OpenCustom(TCustomDictionary& d, const std::string& path, bool mayCreate) {
    // With mayCreate a missing file is no error, which lets "add" start a new dictionary. The
    // other callers want the clear message instead.
    if (!mayCreate && !FileExists(path)) {
        throw Exception("cannot open '" + path + "': no such file; check the path");
    }
    if (!d.SetDictionaryFile(path)) {
        throw Exception(d.LoadError());
    }
    // Loading returns no result here; a failure shows as a text in LoadError, which is why it is
    // tested right after.
    d.SetContentLoaded(true);
    if (!d.LoadError().empty()) {
        throw Exception(d.LoadError());
    }
}

int List(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        return Usage("list needs exactly one custom dictionary file");
    }
    const std::string& path = args[0];
    TCustomDictionary d;
    OpenCustom(d, path, false);
    // Unlike a main dictionary, a custom one does not switch the code page here; its entries are
    // read in the page that is active.
    const TCodePage& page = TCodePage::Active();
    const std::int32_t ignored = d.IgnoredWordCount();
    for (std::int32_t i = 0; i < ignored; ++i) {
        std::cout << "I " << page.ToUtf8(d.IgnoredWord(i)) << "\n";
    }
    const std::int32_t excluded = d.ExcludedWordCount();
    for (std::int32_t i = 0; i < excluded; ++i) {
        std::cout << "E " << page.ToUtf8(d.ExcludedWord(i)) << "\n";
    }
    const std::int32_t pairs = d.CorrectionCount();
    for (std::int32_t i = 0; i < pairs; ++i) {
        // Both strings are filled by CorrectionPair and are in the code page, so each is converted
        // on its own.
        std::string word, replacement;
        d.CorrectionPair(i, word, replacement);
        std::cout << "A " << page.ToUtf8(word) << " -> " << page.ToUtf8(replacement) << "\n";
    }
    return kExitOk;
}

// "add" and "remove": the words are UTF-8 and stored in the code page. All
// changes are written at once; nothing is written when a word cannot be
// stored or the file cannot be used.
int Edit(const std::vector<std::string>& args, bool add) {
    const char* action = add ? "add" : "remove";
    if (args.size() < 2) {
        return Usage(std::string(action) + " needs a custom dictionary file and at least one word");
    }
    const std::string& path = args[0];
    const TCodePage& page = TCodePage::Active();
    std::vector<std::string> words;
    // All words are converted and tested before the dictionary is opened, so one bad word stops
    // the action while the file is still untouched.
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::size_t lost = 0;
        std::string word = page.FromUtf8(args[i], &lost);
        if (lost != 0 || word.empty() || word.size() > TCustomDictionary::kMaxEntryBytes) {
            throw Exception(
                "'" + args[i] + "' cannot be stored in a custom dictionary (code page " +
                std::to_string(page.Id()) + ", 1 to " +
                std::to_string(TCustomDictionary::kMaxEntryBytes) + " bytes); nothing was changed");
        }
        words.push_back(std::move(word));
    }
    TCustomDictionary d;
    // Passing add as mayCreate means that only "add" accepts a file that does not exist yet.
    OpenCustom(d, path, add);
    int changed = 0;
    for (const std::string& w : words) {
        // The three removals are tried in turn until one succeeds, so each word adds at most 1 to
        // changed.
        const bool done =
            add ? d.AddIgnored(w)
                : (d.RemoveIgnored(w) || d.RemoveExcluded(w) || d.RemoveCorrection(w));
        changed += done ? 1 : 0;
    }
    d.Save(); // throws, naming the file and the reason, when it cannot be written
    // The second number is the rest of the words given: with three words of which one was changed
    // it prints 1 and 2. Since changed never exceeds the number of words, the unsigned subtraction
    // cannot wrap.
    std::cerr << "lexmend dict " << action << ": " << path << ": " << changed << " word(s) "
              << (add ? "added" : "removed") << ", " << words.size() - changed
              << (add ? " already present\n" : " not present\n");
    return kExitOk;
}

int Run(const std::vector<std::string>& args) {
    if (args.empty()) {
        return Usage("missing action: compile, info, lookup, dump, phonetic, list, add or remove");
    }
    const std::string& action = args[0];
    if (action == "--help" || action == "-h") {
        std::cout << kHelp;
        return kExitOk;
    }
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // Help is looked for among all arguments before the action is checked, so it wins over wrong
    // or missing ones. It also means that "--help" and "-h" cannot be given as words to an action.
    for (const std::string& a : rest) {
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return kExitOk;
        }
    }
    if (action == "compile") {
        return Compile(rest);
    }
    if (action == "info") {
        return Info(rest);
    }
    if (action == "lookup") {
        return Lookup(rest);
    }
    if (action == "dump") {
        return Dump(rest);
    }
    if (action == "phonetic") {
        return Phonetic(rest);
    }
    if (action == "list") {
        return List(rest);
    }
    if (action == "add" || action == "remove") {
        // Both actions share one function because they differ only in the change made to each
        // word, in whether a file may be created, and in the wording.
        return Edit(rest, action == "add");
    }
    return Usage("unknown action '" + action +
                 "'; use compile, info, lookup, dump, phonetic, list, add or remove");
}

// The static object registers the command while the program starts, before any argument is looked
// at.
const TCommandRegistrar
    registrar({kName, "dict ACTION [OPTIONS] ARGS",
               "compile and inspect dictionaries, edit custom ones (.zvm, .zvu)", Run});

} // namespace

} // namespace lexmend::host
