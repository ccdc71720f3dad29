#include "tokenizer/LineStore.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/Errors.h"

namespace lexmend {

void TLineStore::SetText(std::string_view text) {
    Split(text, true);
}

void TLineStore::ViewText(std::string_view text) {
    Split(text, false);
}

void TLineStore::Split(std::string_view text, bool copy) {
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw Exception("The text is too large to check: split it into files under 4 GB.");
    }
    entries_.clear();
    lineCount_ = 0;
    viewed_ = !copy;
    view_ = copy ? std::string_view() : text;
    const char* from = text.data();
    const char* const end = from + text.size();
    const bool hasCr = !text.empty() && std::memchr(from, '\r', text.size()) != nullptr;
    // As many entries as the text has lines at most: counted first, so that
    // the index is allocated once and holds no spare room.
    std::size_t breaks = 0;
    for (const char* at = from; at < end;) {
        const void* lf = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        if (lf == nullptr) {
            break;
        }
        ++breaks;
        at = static_cast<const char*>(lf) + 1;
    }
    if (hasCr) {
        breaks += static_cast<std::size_t>(std::count(from, end, '\r'));
    }
    entries_.shrink_to_fit();
    entries_.reserve(breaks + 1);
    // The characters are copied in place, line by line (or only indexed in
    // a viewed text), and the breaks found with memchr; a text without CR
    // skips the search for lone CRs.
    std::string().swap(chars_);
    if (copy) {
        chars_.resize(text.size());
    }
    char* out = chars_.data();
    std::uint32_t line = 0; // breaks passed
    auto add = [&](const char* begin, const char* stop) {
        if (stop <= begin) {
            return;
        }
        if (!copy) {
            entries_.push_back({line, static_cast<std::uint32_t>(begin - text.data())});
            return;
        }
        entries_.push_back({line, static_cast<std::uint32_t>(out - chars_.data())});
        std::memcpy(out, begin, static_cast<std::size_t>(stop - begin));
        out += stop - begin;
    };
    for (;;) {
        const void* lf =
            from < end ? std::memchr(from, '\n', static_cast<std::size_t>(end - from)) : nullptr;
        const char* stop = lf != nullptr ? static_cast<const char*>(lf) : end;
        const char* lineEnd = stop;
        if (hasCr) {
            // A CR before the LF belongs to it; any other CR ends a line.
            while (const void* found =
                       std::memchr(from, '\r', static_cast<std::size_t>(stop - from))) {
                const char* cr = static_cast<const char*>(found);
                if (cr + 1 == stop && lf != nullptr) {
                    lineEnd = cr;
                    break;
                }
                add(from, cr);
                ++line;
                from = cr + 1;
            }
        }
        add(from, lineEnd);
        if (lf == nullptr) {
            // A final line break adds no empty line.
            lineCount_ = static_cast<int>(line) + (lineEnd > from ? 1 : 0);
            break;
        }
        ++line;
        from = stop + 1;
    }
    if (copy) {
        chars_.resize(static_cast<std::size_t>(out - chars_.data()));
    }
}

void TLineStore::Own() {
    if (!viewed_) {
        return;
    }
    std::string chars;
    std::size_t size = 0;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        size += EntryEnd(e) - entries_[e].start;
    }
    chars.reserve(size);
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        const std::string_view text = EntryText(e);
        entries_[e].start = static_cast<std::uint32_t>(chars.size());
        chars.append(text);
    }
    // Each entry's start was moved while the later ones still pointed into
    // the view: EntryText(e) read entry e + 1's old start, which is only
    // changed after it.
    chars_ = std::move(chars);
    view_ = {};
    viewed_ = false;
}

std::vector<TLineStore::TEntry>::const_iterator TLineStore::Find(int index) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), index,
                               [](const TEntry& e, int i) { return static_cast<int>(e.line) < i; });
    return it != entries_.end() && static_cast<int>(it->line) == index ? it : entries_.end();
}

std::size_t TLineStore::EntryFrom(int line) const {
    return static_cast<std::size_t>(
        std::lower_bound(entries_.begin(), entries_.end(), line,
                         [](const TEntry& e, int i) { return static_cast<int>(e.line) < i; }) -
        entries_.begin());
}

std::string_view TLineStore::Line(int index) const {
    const auto it = Find(index);
    if (it == entries_.end()) {
        return {};
    }
    return Chars().substr(it->start, End(it) - it->start);
}

int TLineStore::NextNonEmpty(int index) const {
    if (index >= lineCount_) {
        return index;
    }
    auto it = std::lower_bound(entries_.begin(), entries_.end(), index,
                               [](const TEntry& e, int i) { return static_cast<int>(e.line) < i; });
    // A line emptied by a change keeps its entry: look past those.
    while (it != entries_.end() && End(it) == it->start) {
        ++it;
    }
    return it == entries_.end() ? lineCount_ : static_cast<int>(it->line);
}

void TLineStore::Replace(int line, int column, int length, std::string_view text) {
    if (line < 0 || line >= lineCount_) {
        return;
    }
    Own();
    auto found = Find(line);
    if (found == entries_.end()) {
        if (text.empty()) {
            return;
        }
        // An empty line gains characters: it gets an entry of its own.
        auto at =
            std::lower_bound(entries_.begin(), entries_.end(), line,
                             [](const TEntry& e, int i) { return static_cast<int>(e.line) < i; });
        const std::uint32_t start =
            at == entries_.end() ? static_cast<std::uint32_t>(chars_.size()) : at->start;
        found = entries_.insert(at, {static_cast<std::uint32_t>(line), start});
    }
    const auto it = entries_.begin() + (found - entries_.cbegin());
    const std::size_t size = End(it) - it->start;
    const std::size_t col = std::min<std::size_t>(column < 0 ? 0 : column, size);
    const std::size_t len = std::min<std::size_t>(length < 0 ? 0 : length, size - col);
    if (chars_.size() - len + text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw Exception("The text is too large to check: split it into files under 4 GB.");
    }
    chars_.replace(it->start + col, len, text);
    const auto shift = static_cast<std::int64_t>(text.size()) - static_cast<std::int64_t>(len);
    for (auto next = it + 1; next != entries_.end(); ++next) {
        next->start = static_cast<std::uint32_t>(next->start + shift);
    }
}

std::string TLineStore::Text() const {
    std::string out;
    out.reserve(Chars().size() + 2 * static_cast<std::size_t>(lineCount_));
    for (int i = 0; i < lineCount_; ++i) {
        if (i) {
            out += "\r\n";
        }
        out += Line(i);
    }
    return out;
}

} // namespace lexmend
