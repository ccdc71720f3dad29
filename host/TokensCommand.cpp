// lexmend tokens: prints the lexer's tokens of a source file, one a line, as
// LINE<TAB>START<TAB>CLASS<TAB>TEXT.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/Command.h"
#include "platform/Files.h"
#include "tokenizer/EasySourceParser.h"
#include "tokenizer/RuleSets.h"

namespace lexmend::host {

namespace {

// Has no program name in front because the registration below uses it too; the help text adds it.
constexpr const char* kUsage = "tokens [--lang pascal|cpp|NAME.rules] FILE";

// The whole file, through the platform's reader (a folder is no file).
bool ReadFile(const std::string& path, std::string& text) {
    std::optional<std::string> data = ReadFileToString(path);
    if (!data) {
        return false;
    }
    text = std::move(*data);
    return true;
}

bool EndsWith(const std::string& s, std::string_view tail) {
    // The length test must come first: with a shorter s the unsigned subtraction would wrap round
    // and compare would throw out_of_range.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// C and C++ file names choose the C++ rules; every other file is Pascal.
bool LooksLikeCpp(const std::string& path) {
    static constexpr std::string_view kCpp[] = {".c", ".cc", ".cpp", ".cxx",
                                                ".h", ".hh", ".hpp", ".hxx"};
    std::string lower;
    for (char c : path) {
        // Lowers ASCII letters alone and leaves other bytes as they are, whatever the locale, so
        // Main.CPP (C is 67, c is 99) counts as C++.
        lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
    for (std::string_view ext : kCpp) {
        if (EndsWith(lower, ext)) {
            return true;
        }
    }
    return false;
}

// Keeps a token on one output line and inside its column, as a raw tab or line break would split
// it. The backslash is doubled so that the result can be read back: a line break prints as \n, a
// backslash followed by the letter n as \\n.
void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
}

// Settles the command line before any file is opened, then reads the rules, then the source, so a
// wrong option is reported ahead of a missing file.
int RunTokens(const std::vector<std::string>& args) {
    std::string lang;
    std::string file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << "Usage: lexmend " << kUsage
                      << "\nPrints every token of FILE as LINE<TAB>START<TAB>CLASS<TAB>TEXT.\n"
                         "  --lang pascal|cpp|NAME.rules  the rule set (default: cpp for C and "
                         "C++ file names, else pascal)\n";
            return kExitOk;
        }
        if (a == "--lang" || a.rfind("--lang=", 0) == 0) {
            if (a == "--lang") {
                if (i + 1 >= args.size()) {
                    return UsageError("tokens", "--lang needs a value: pascal, cpp or NAME.rules");
                }
                // Only stored here; it is checked after the loop, once FILE is known, so the
                // option may stand before or after FILE and the last --lang wins.
                lang = args[++i];
            } else {
                lang = a.substr(7);
            }
            continue;
        }
        if (a.size() > 1 && a[0] == '-') {
            return UsageError("tokens", "unknown option '" + a + "'");
        }
        if (!file.empty()) {
            return UsageError("tokens", "only one FILE may be given");
        }
        file = a;
    }
    if (file.empty()) {
        return UsageError("tokens", "no FILE given");
    }

    std::vector<std::string> rules;
    // An empty --lang= is treated like none at all.
    if (lang.empty()) {
        lang = LooksLikeCpp(file) ? "cpp" : "pascal";
    }
    if (lang == "pascal") {
        rules = LoadRuleLines(kPascalRules);
    } else if (lang == "cpp") {
        rules = LoadRuleLines(kCppRules);
    } else if (EndsWith(lang, ".rules")) {
        std::string text;
        if (!ReadFile(lang, text)) {
            PrintError("cannot read rule file '" + lang + "': check the path");
            return kExitError;
        }
        rules = SplitLines(text);
    } else {
        return UsageError("tokens",
                          "unknown language '" + lang + "': use pascal, cpp or a .rules file");
    }

    std::string source;
    if (!ReadFile(file, source)) {
        PrintError("cannot read '" + file + "': check that the file exists and is readable");
        return kExitError;
    }
    // The parser gets the address of these lines, not the lines themselves; declared before it,
    // they outlive it.
    const std::vector<std::string> lines = SplitLines(source);

    TEasySourceParser parser;
    parser.SetRules(rules);
    parser.SetLines(&lines);
    parser.Reset();
    const std::vector<std::string>& names = parser.TokenNames();
    std::string out;
    for (;;) {
        const int token = parser.NextToken();
        if (token == -1) {
            break;
        }
        out += std::to_string(parser.LineIndex());
        out += '\t';
        out += std::to_string(parser.TokenStart());
        out += '\t';
        // A token number without a name is printed as the number itself: with 10 names, 9 prints
        // the last name and 12 prints 12.
        if (token >= 0 && static_cast<std::size_t>(token) < names.size()) {
            out += names[static_cast<std::size_t>(token)];
        } else {
            out += std::to_string(token);
        }
        out += '\t';
        AppendEscaped(out, parser.TokenView());
        out += '\n';
        // Output goes out in blocks of at least 65536 bytes, so a large source does not pile up
        // its output in memory; clear then starts the next block.
        if (out.size() >= (1u << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    // What is left after the last full block, possibly nothing.
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return kExitOk;
}

const TCommandRegistrar registrar({"tokens", kUsage, "print the lexer's tokens of a source file",
                                   RunTokens});

} // namespace

} // namespace lexmend::host
