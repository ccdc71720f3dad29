/*
 * Fetches embedded rule text by name and cuts it into lines; a missing resource becomes empty text
 * and so yields no lines, not an error.
 */
#include "tokenizer/RuleSets.h"

#include "platform/Resources.h"

// Declared outside the namespace, since inside it the name would mean a different function.
void lexmend_resources_tokenizer();

namespace lexmend {

std::string LoadRuleSet(std::string_view name) {
    lexmend_resources_tokenizer();
    const auto data = FindResource(name);
    return data ? std::string(*data) : std::string();
}

std::vector<std::string> LoadRuleLines(std::string_view name) {
    return SplitLines(LoadRuleSet(name));
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // CR LF is skipped as one break, so "a\r\n\nb" gives "a", "" and "b", not two empty
            // lines.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) {
        lines.emplace_back(text.substr(start));
    }
    return lines;
}

} // namespace lexmend
