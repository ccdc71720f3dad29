// Fuzzes the pattern compiler and matcher: the first byte picks letter case,
// then a mask up to the first line break, then the text to match. Compiled
// masks are matched at every position and used as a rule of a small rule set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "tokenizer/EasyRegExpr.h"
#include "tokenizer/EasySourceParser.h"
#include "tokenizer/RuleSets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lexmend;
    if (size == 0) {
        return 0;
    }
    const bool caseSensitive = (data[0] & 1) != 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t cut = rest.find('\n');
    const std::string_view mask = rest.substr(0, cut);
    const std::string text(cut == std::string_view::npos ? std::string_view()
                                                         : rest.substr(cut + 1));

    try {
        const TEasyRegExpr re(mask, caseSensitive);
        TEasyRegExprScratch scratch;
        for (std::size_t pos = 0; pos <= text.size() && pos < 256; ++pos) {
            const int n = re.Match(text, pos, pos == 0, scratch);
            if (n < -1 || (n >= 0 && static_cast<std::size_t>(n) > text.size() - pos)) {
                __builtin_trap();
            }
        }
    } catch (const Exception&) {
        return 0;
    }

    // The same mask as a rule: lexing must move forward and keep every
    // character of every line.
    std::vector<std::string> rules = {caseSensitive ? "State=s, CaseSensitive" : "State=s",
                                      "State=t",
                                      "Token=none",
                                      "Token=hit",
                                      "s " + std::string(mask) + " t hit",
                                      "t " + std::string(mask) + " s hit",
                                      "t $ s none"};
    TEasySourceParser parser;
    try {
        parser.SetRules(rules);
    } catch (const Exception&) {
        return 0; // blanks in the mask split it into other words
    }
    const std::vector<std::string> lines = SplitLines(text);
    parser.SetLines(&lines);
    parser.Reset();
    std::vector<std::string> rebuilt(lines.size());
    std::size_t limit = text.size() + lines.size() + 2;
    while (parser.NextToken() != -1) {
        if (limit-- == 0) {
            __builtin_trap();
        }
        rebuilt[static_cast<std::size_t>(parser.LineIndex())] += parser.TokenView();
    }
    if (parser.LineIndex() < static_cast<int>(lines.size())) {
        rebuilt[static_cast<std::size_t>(parser.LineIndex())] += parser.TokenView();
    }
    // With both states built (no blank split the mask), nothing is lost.
    if (parser.States(0) != nullptr && parser.States(1) != nullptr && rebuilt != lines) {
        __builtin_trap();
    }
    return 0;
}
