// Fuzzes the lexer with both embedded rule sets over arbitrary text: every
// call must move forward, and the token texts of each line must give the
// line back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tokenizer/EasySourceParser.h"
#include "tokenizer/RuleSets.h"

namespace {

// Both parsers are built and given their rules once, by the initializer of ready on the first
// call, and then serve every later input. Any name other than kPascalRules gets the C++ parser.
lexmend::TEasySourceParser& Parser(std::string_view name) {
    static lexmend::TEasySourceParser pascal;
    static lexmend::TEasySourceParser cpp;
    static const bool ready = [] {
        pascal.SetRules(lexmend::LoadRuleLines(lexmend::kPascalRules));
        cpp.SetRules(lexmend::LoadRuleLines(lexmend::kCppRules));
        return true;
    }();
    (void)ready;
    return name == lexmend::kPascalRules ? pascal : cpp;
}

// Columns count from 1 and Column() lies just past the token, so end starts at 1 and a token must
// start at or after the previous one's end on the same line.
void Check(lexmend::TEasySourceParser& parser, const std::vector<std::string>& lines) {
    parser.SetLines(&lines);
    parser.Reset();
    std::vector<std::string> rebuilt(lines.size());
    // Caps the tokens so that a lexer that stalls cannot loop for ever: lines "ab" and "" give 2 +
    // 3 + 1 = 6, and a seventh token traps.
    std::size_t limit = 2;
    for (const std::string& line : lines) {
        limit += line.size() + 1;
    }
    int line = 0;
    int end = 1;
    while (parser.NextToken() != -1) {
        if (limit-- == 0 || parser.LineIndex() < line ||
            (parser.LineIndex() == line && parser.TokenStart() < end) ||
            parser.Column() <= parser.TokenStart()) {
            __builtin_trap();
        }
        line = parser.LineIndex();
        end = parser.Column();
        rebuilt[static_cast<std::size_t>(line)] += parser.TokenView();
    }
    // A gap between tokens passes the position test above and shows only here, as missing text.
    if (rebuilt != lines || !parser.AtEnd()) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = lexmend::SplitLines(text);
    Check(Parser(lexmend::kPascalRules), lines);
    Check(Parser(lexmend::kCppRules), lines);
    return 0;
}
