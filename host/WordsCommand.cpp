// lexmend words: prints the words the word-splitting engine delivers for a
// text, one a line, with the 1-based position of each word's first character.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ParserIgnoreList.h"
#include "engine/ParsingEngine.h"
#include "engine/StringParser.h"
#include "host/Command.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"

namespace lexmend::host {

namespace {

constexpr const char* kName = "words";
constexpr const char* kUsage =
    "Usage: lexmend words [--rules LIST] [--split-apostrophes] [--verdict] [FILE|-]\n"
    "Prints each word of FILE (or standard input) as POSITION<TAB>WORD, where\n"
    "POSITION is the 1-based character position of the word's first character.\n"
    "UTF-8 input is converted to code page 1252; other input is read as 1252.\n"
    "Words are printed in UTF-8.\n\n"
    "  --rules LIST          comma-separated ignore rules: html, internet, quoted,\n"
    "                        upcase, numbers, abbreviations\n"
    "  --split-apostrophes   let apostrophes end words (as for French)\n"
    "  --verdict             add a column: 'ignored' when a rule accepts the word, else '-'\n"
    "  --help                show this help and exit\n";

// Adds each listed rule to options and stops at the first unknown name, which it leaves in bad. An
// empty list adds nothing and a trailing comma is accepted, but an empty name between commas, as
// in html,,quoted, is refused. Rules are only added, so a repeated --rules extends the earlier
// one.
bool ParseRules(const std::string& list, TSpellOptions& options, std::string& bad) {
    std::stringstream in(list);
    std::string name;
    while (std::getline(in, name, ',')) {
        if (name == "html") {
            options.Include(soHTML);
        } else if (name == "internet") {
            options.Include(soInternet);
        } else if (name == "quoted") {
            options.Include(soQuoted);
        } else if (name == "upcase") {
            options.Include(soUpcase);
        } else if (name == "numbers") {
            options.Include(soNumbers);
        } else if (name == "abbreviations") {
            options.Include(soAbbreviations);
        } else {
            bad = name;
            return false;
        }
    }
    return true;
}

// Input is read only after all arguments are accepted. A wrong argument returns a usage error,
// while a FILE that cannot be opened throws Exception to the caller.
int Run(const std::vector<std::string>& args) {
    TSpellOptions options;
    bool split = false;
    bool verdict = false;
    std::string file;
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return kExitOk;
        } else if (a == "--rules" || a.rfind("--rules=", 0) == 0) {
            std::string list;
            if (a == "--rules") {
                if (i + 1 >= args.size()) {
                    return UsageError(kName, "--rules needs a list such as html,internet");
                }
                list = args[++i];
            } else {
                // Drops the 8 characters of --rules= and keeps the list after them.
                list = a.substr(8);
            }
            std::string bad;
            if (!ParseRules(list, options, bad)) {
                return UsageError(kName, "unknown rule '" + bad +
                                             "'; use html, internet, quoted, upcase, numbers "
                                             "or abbreviations");
            }
        } else if (a == "--split-apostrophes") {
            split = true;
        } else if (a == "--verdict") {
            verdict = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return UsageError(kName, "unknown option '" + a + "'");
        } else if (haveFile) {
            return UsageError(kName, "only one FILE may be given");
        } else {
            // A lone - gets here too, since the option test wants more than one character; below
            // it means standard input.
            file = a;
            haveFile = true;
        }
    }

    std::string raw;
    if (!haveFile || file == "-") {
        raw.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            throw Exception("cannot read '" + file + "': " + std::strerror(errno) +
                            "; check the file name");
        }
        raw.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const TCodePage& cp = TCodePage::Get(1252);
    // Decided once for the whole input: one byte sequence that is not valid UTF-8 makes all of it
    // count as 1252. Either way the text then has one byte a character, which the position
    // arithmetic below relies on.
    std::string text = IsValidUtf8(raw) ? cp.FromUtf8(raw) : raw;

    TMainParsingEngine engine;
    // Split mode and rules are in place before Initialize and the first GetNextWord, so that they
    // hold from the first word on.
    engine.SetSplitApostrophes(split);
    TParserIgnoreList rules;
    rules.AddStandardRules(options, ">");
    rules.Bind(engine);

    TStringParser parser(text);
    engine.Initialize(&parser, ckEntireText);
    std::string out;
    // An empty word means the text is used up.
    for (std::string word = engine.GetNextWord(); !word.empty(); word = engine.GetNextWord()) {
        int x = 0, y = 0;
        parser.GetPosition(x, y);
        // The parser stands just behind the word, so its length is taken off: cat starting at 3
        // leaves x at 6, and 6 - 3 gives 3. The length must be that of the 1252 form, since é
        // takes two bytes in UTF-8. y is not printed.
        out += std::to_string(x - static_cast<int>(word.size()));
        out += '\t';
        out += cp.ToUtf8(word);
        if (verdict) {
            // Asked before the next GetNextWord moves the parser, because the rule check is handed
            // the parser as well as the word.
            out += rules.IgnoreWord(word, &parser) ? "\tignored" : "\t-";
        }
        out += '\n';
    }
    std::cout << out << std::flush;
    return kExitOk;
}

const TCommandRegistrar
    kRegistrar({kName, "words [--rules LIST] [--split-apostrophes] [--verdict] [FILE|-]",
                "print the words of a text as the spell engine splits them", Run});

} // namespace

} // namespace lexmend::host
