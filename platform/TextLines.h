// Reading text files line by line: the one place that drops a UTF-8 byte
// order mark and splits at line feeds (a carriage return before one goes
// with it).
#pragma once

#include <string_view>

namespace lexmend {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The text without a UTF-8 byte order mark at its start.
constexpr std::string_view StripUtf8Bom(std::string_view text) {
    if (text.starts_with(kUtf8Bom)) {
        text.remove_prefix(kUtf8Bom.size());
    }
    return text;
}

// The lines of a text, one per Next. A last line without a line feed counts;
// nothing follows a final line feed.
//     TTextLines lines(StripUtf8Bom(text));
//     for (std::string_view line; lines.Next(line);) { ... }
class TTextLines {
public:
    explicit TTextLines(std::string_view text) : rest_(text) {}

    bool Next(std::string_view& line) {
        if (rest_.empty()) {
            return false;
        }
        const std::size_t end = rest_.find('\n');
        line = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        return true;
    }

private:
    std::string_view rest_;
};

} // namespace lexmend
