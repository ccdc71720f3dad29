// A stand-in for the checking service in the file-side tests: it stops at
// every whole word of a small list of misspellings in the code-page text
// and offers that word's fixed suggestions.
#pragma once

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "host/SourceChecker.h"
#include "platform/CodePage.h"

namespace lexmend::test {

inline const std::map<std::string, std::vector<std::string>>& StubMisspellings() {
    static const std::map<std::string, std::vector<std::string>> words = {
        {"wrold", {"world", "wold", "would", "wrong", "word", "worldly"}},
        {"welcom", {"welcome", "welcoms"}},
        {"tomorow", {"tomorrow"}},
        {"caf\xE9z", {"caf\xE9s"}}, // with a letter outside ASCII (1252)
    };
    return words;
}

class TStubChecker : public host::TSourceChecker {
public:
    std::vector<host::TWordStop> Check(std::string_view text, host::TSourceLanguage) override {
        const TCodePage& cp = TCodePage::Get(1252);
        std::vector<host::TWordStop> stops;
        int line = 0, column = 0;
        std::size_t i = 0;
        while (i < text.size()) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '\r' || c == '\n') {
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                    ++i;
                }
                ++i;
                ++line;
                column = 0;
                continue;
            }
            if (!cp.IsLetter(c)) {
                ++i;
                ++column;
                continue;
            }
            std::size_t end = i;
            while (end < text.size() && cp.IsLetter(static_cast<unsigned char>(text[end]))) {
                ++end;
            }
            const std::string word(text.substr(i, end - i));
            auto it = StubMisspellings().find(word);
            if (it != StubMisspellings().end()) {
                stops.push_back({word, line, column, it->second, {}, {}});
            }
            column += static_cast<int>(end - i);
            i = end;
        }
        return stops;
    }
};

} // namespace lexmend::test
