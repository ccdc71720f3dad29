#include "engine/ProjectVocabulary.h"

namespace lexmend {

namespace {
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

// A text in lower case (ASCII letters), in a buffer on the stack when it
// fits: most identifiers are short, and most are met many times.
class TFolded {
public:
    explicit TFolded(std::string_view text) {
        char* out = buffer_;
        if (text.size() > sizeof buffer_) {
            long_.resize(text.size());
            out = long_.data();
        }
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            out[i] = IsUpper(c) ? static_cast<char>(c + ('a' - 'A')) : c;
        }
        view_ = std::string_view(out, text.size());
    }
    TFolded(const TFolded&) = delete;
    TFolded& operator=(const TFolded&) = delete;
    std::string_view View() const { return view_; }

private:
    char buffer_[64];
    std::string long_;
    std::string_view view_;
};
} // namespace

void TProjectVocabulary::Insert(std::string_view identifier) {
    const TFolded folded(identifier);
    if (!words_.contains(folded.View())) {
        words_.emplace(folded.View());
    }
}

void TProjectVocabulary::Add(std::string_view identifier) {
    if (identifier.empty()) {
        return;
    }
    Insert(identifier);
    if (identifier.size() >= 4 &&
        std::string_view("TIEPF").find(identifier[0]) != std::string_view::npos &&
        IsUpper(identifier[1]) && IsLower(identifier[2])) {
        Insert(identifier.substr(1));
    }
}

void TProjectVocabulary::Merge(const TProjectVocabulary& other) {
    words_.insert(other.words_.begin(), other.words_.end());
}

bool TProjectVocabulary::Contains(std::string_view word) const {
    return !word.empty() && !words_.empty() && words_.contains(TFolded(word).View());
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
