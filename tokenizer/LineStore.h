// The lines of a unit in little more memory than its text: where each line
// that is not empty begins, and the lines' characters, either read in place
// from the caller's text (ViewText) or copied one after another. An empty
// line costs nothing, so a unit of blank lines takes no more room than its
// text, and a long line is kept once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexmend {

class TLineStore {
public:
    // Splits at CR LF, LF or CR; a final line break adds no empty line.
    // Throws Exception for a text of 4 GB or more.
    void SetText(std::string_view text);
    // The same, reading the lines in place: the text must stay as it is
    // while the store reads it (until the next SetText or ViewText); the
    // first change copies the lines.
    void ViewText(std::string_view text);
    int LineCount() const { return lineCount_; }
    // Valid until the next change.
    std::string_view Line(int index) const;
    // The first line at or after `index` that is not empty, or LineCount().
    int NextNonEmpty(int index) const;
    // Replaces `length` characters from (line, column) by `text` (no line
    // breaks); column and length are clamped to the line.
    void Replace(int line, int column, int length, std::string_view text);
    // The lines joined with CR LF.
    std::string Text() const;

    // For reading the lines one after another: the lines that are not empty
    // (or were emptied by a change) by entry, in line order. Entry indexes
    // are valid until the next change.
    std::size_t EntryCount() const { return entries_.size(); }
    // The first entry of a line at or after `line`, or EntryCount().
    std::size_t EntryFrom(int line) const;
    int EntryLine(std::size_t entry) const { return static_cast<int>(entries_[entry].line); }
    std::string_view EntryText(std::size_t entry) const {
        const std::uint32_t start = entries_[entry].start;
        return Chars().substr(start, EntryEnd(entry) - start);
    }

private:
    struct TEntry {
        std::uint32_t line;  // a line that is not empty...
        std::uint32_t start; // ...begins here in chars_
    };
    // The entry of line `index`, or entries_.end().
    std::vector<TEntry>::const_iterator Find(int index) const;
    std::uint32_t End(std::vector<TEntry>::const_iterator it) const {
        return EntryEnd(static_cast<std::size_t>(it - entries_.begin()));
    }
    // Where an entry's characters end: where the next one begins, less the
    // line breaks between them in a viewed text (a line holds no CR or LF).
    std::uint32_t EntryEnd(std::size_t entry) const {
        std::uint32_t end = entry + 1 < entries_.size()
                                ? entries_[entry + 1].start
                                : static_cast<std::uint32_t>(Chars().size());
        if (viewed_) {
            const std::uint32_t start = entries_[entry].start;
            while (end > start && (view_[end - 1] == '\n' || view_[end - 1] == '\r')) {
                --end;
            }
        }
        return end;
    }
    std::string_view Chars() const { return viewed_ ? view_ : std::string_view(chars_); }
    void Split(std::string_view text, bool copy);
    // Copies the viewed lines into chars_.
    void Own();

    std::string chars_;
    std::string_view view_; // the text read in place, while viewed_
    bool viewed_ = false;
    std::vector<TEntry> entries_;
    int lineCount_ = 0;
};

} // namespace lexmend
