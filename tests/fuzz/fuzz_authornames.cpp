// Reads the author names of arbitrary text and puts its runs of letters in a
// vocabulary: every name is a piece of the text, and each word is held in
// any letter case, with nothing read outside the text.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ProjectVocabulary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lexmend;
    // A copy of its own size, so that a read past its end is seen.
    const std::vector<char> bytes(data, data + size);
    const std::string_view text(bytes.data(), bytes.size());
    for (const std::string& name : AuthorNames(text)) {
        if (name.empty() || text.find(name) == std::string_view::npos) {
            __builtin_trap();
        }
    }
    TProjectVocabulary vocabulary;
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i;
        while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        if (end > i) {
            words.push_back(text.substr(i, end - i));
            vocabulary.Add(words.back());
        }
        i = end + 1;
    }
    for (const std::string_view word : words) {
        std::string upper(word);
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (!vocabulary.Contains(word) || !vocabulary.Contains(upper)) {
            __builtin_trap();
        }
    }
    return 0;
}
