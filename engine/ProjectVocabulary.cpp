#include "engine/ProjectVocabulary.h"

namespace lexmend {

namespace {
std::string Folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return out;
}
} // namespace

namespace {
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
} // namespace

void TProjectVocabulary::Add(std::string_view identifier) {
    if (identifier.empty()) {
        return;
    }
    words_.insert(Folded(identifier));
    if (identifier.size() >= 4 &&
        std::string_view("TIEPF").find(identifier[0]) != std::string_view::npos &&
        IsUpper(identifier[1]) && IsLower(identifier[2])) {
        words_.insert(Folded(identifier.substr(1)));
    }
}

void TProjectVocabulary::Merge(const TProjectVocabulary& other) {
    words_.insert(other.words_.begin(), other.words_.end());
}

bool TProjectVocabulary::Contains(std::string_view word) const {
    return !word.empty() && !words_.empty() && words_.contains(Folded(word));
}

std::string TProjectVocabulary::Encode() const {
    std::string out;
    for (const std::string& w : words_) {
        out += w;
        out += '\n';
    }
    return out;
}

void TProjectVocabulary::AddEncoded(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        Add(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
}

} // namespace lexmend
