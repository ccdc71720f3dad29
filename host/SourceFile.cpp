// Source files: reading, the checker's code-page text and edits at checker
// positions applied to the original bytes.
#include "host/SourceFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/TextLines.h"
#include "platform/UniqueFd.h"

namespace lexmend::host {

namespace {

// Keeps a file's original bytes and translates between them and the checker's positions, which
// count characters. In UTF-8 a character is a lead byte with its continuation bytes, which this
// test recognises; in any other file it is one byte. Edits turn a position into a byte range, save
// the old bytes once, replace the range and then bring the line index and the column cursor up to
// date. Both of these are caches filled by const methods, so even reading one object from several
// threads needs a lock.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

// Keeps a pointer to the code page, which must outlive this object. Plain ASCII counts as UTF-8
// too. The byte order mark stays in the bytes and is only skipped when positions are counted.
TSourceFile::TSourceFile(std::string bytes, const TCodePage& codePage)
    : codePage_(&codePage), bytes_(std::move(bytes)) {
    utf8_ = IsValidUtf8(bytes_);
    if (utf8_ && bytes_.starts_with(kUtf8Bom)) {
        bom_ = 3;
    }
}

TSourceFile TSourceFile::Load(const std::string& path, const TCodePage& codePage) {
    const TUniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        throw Exception(path + ": cannot be read (" + std::strerror(errno) + ")");
    }
    std::string bytes;
    struct stat st {};
    // Opening a folder for reading succeeds and only the read would fail, so it is told apart here
    // with a clearer message.
    if (::fstat(fd.Get(), &st) == 0 && S_ISDIR(st.st_mode)) {
        throw Exception(path + ": is a folder, not a file");
    }
    // The size only saves reallocations. The loop below reads until the end, so a file that
    // reports size 0 or grows meanwhile is still read whole.
    if (st.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw Exception(path + ": cannot be read (" + std::strerror(errno) + ")");
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return TSourceFile(std::move(bytes), codePage);
}

const std::vector<std::size_t>& TSourceFile::Starts() const {
    // A built index holds at least the 0 of the first line, so empty means not built yet.
    if (!lineStarts_.empty()) {
        return lineStarts_;
    }
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // Counts CR LF as one break, at its LF, and a lone CR as a break of its own, to match the
        // pass below and reserve just once. "a\r\nb\rc\n" has 3 breaks and gives the starts 0, 3,
        // 5 and 7; the last is the empty line after the final break.
        breaks += bytes_[i] == '\n' ||
                  (bytes_[i] == '\r' && (i + 1 == bytes_.size() || bytes_[i + 1] != '\n'));
    }
    lineStarts_.reserve(breaks + 1);
    lineStarts_.push_back(0);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (bytes_[i] == '\r') {
            if (i + 1 < bytes_.size() && bytes_[i + 1] == '\n') {
                ++i;
            }
            lineStarts_.push_back(i + 1);
        } else if (bytes_[i] == '\n') {
            lineStarts_.push_back(i + 1);
        }
    }
    return lineStarts_;
}

std::size_t TSourceFile::LineBegin(int line) const {
    // The first line begins after a byte order mark, so column 0 never points into it.
    return line == 0 ? std::min(bom_, bytes_.size()) : Starts()[line];
}

std::size_t TSourceFile::LineEnd(int line) const {
    std::size_t end = line + 1 < LineCount() ? Starts()[line + 1] : bytes_.size();
    // The LF goes first and then the CR, so "ab\r\n" ends at 2. The comparison with the line's
    // begin keeps an empty line from reaching back into the line before.
    if (end > LineBegin(line) && bytes_[end - 1] == '\n') {
        --end;
    }
    if (end > LineBegin(line) && bytes_[end - 1] == '\r') {
        --end;
    }
    return end;
}

std::size_t TSourceFile::ColumnOffset(int line, int column) const {
    std::size_t at = LineBegin(line);
    const std::size_t end = LineEnd(line);
    if (!utf8_) {
        return std::min(end, at + static_cast<std::size_t>(std::max(column, 0)));
    }
    // Corrections go along a line: walk on from the last place asked for.
    int c = 0;
    // The cursor serves only the same line at the same or a later column; otherwise the walk
    // starts again at the line's begin.
    if (cursor_.line == line && cursor_.column <= column && cursor_.offset <= end) {
        c = cursor_.column;
        at = cursor_.offset;
    }
    // Steps over one lead byte and its continuation bytes for each column: in "naïve" column 3 is
    // byte 4, since the third character takes two bytes.
    for (; c < column && at < end; ++c) {
        ++at;
        while (at < end && IsContinuation(bytes_[at])) {
            ++at;
        }
    }
    cursor_ = {line, c, at};
    return at;
}

bool TSourceFile::CheckTextIsBytes() const {
    if (bom_ != 0 || std::memchr(bytes_.data(), '\0', bytes_.size()) != nullptr) {
        return false;
    }
    // UTF-8 text converts to itself when it is ASCII only.
    return !utf8_ || std::all_of(bytes_.begin(), bytes_.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string TSourceFile::CheckText() const {
    std::string text;
    text.reserve(bytes_.size());
    std::string_view rest(bytes_);
    rest.remove_prefix(std::min(bom_, rest.size()));
    if (utf8_) {
        text = codePage_->FromUtf8(rest, nullptr, '?');
    } else {
        text.assign(rest);
    }
    // Source text seldom holds one: looked for quickly first.
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
        // Swapped one for one, so the positions after it stay the same.
        std::replace(text.begin(), text.end(), '\0', ' ');
    }
    return text;
}

std::vector<std::string> TSourceFile::CheckLines() const {
    std::vector<std::string> lines;
    lines.reserve(Starts().size());
    for (int l = 0; l < LineCount(); ++l) {
        std::string_view body(bytes_.data() + LineBegin(l), LineEnd(l) - LineBegin(l));
        std::string line = utf8_ ? codePage_->FromUtf8(body, nullptr, '?') : std::string(body);
        std::replace(line.begin(), line.end(), '\0', ' ');
        lines.push_back(std::move(line));
    }
    // A final line break ends the last line rather than starting another.
    if (lines.size() > 1 && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

std::string TSourceFile::ToUtf8(std::string_view codePageText) const {
    return codePage_->ToUtf8(codePageText);
}

void TSourceFile::Moved(std::size_t offset, std::string_view removed, std::string_view inserted) {
    // With no index built there is nothing to shift; the next call of Starts reads the new bytes.
    if (lineStarts_.empty()) {
        return;
    }
    if (removed.find_first_of("\r\n") != std::string_view::npos ||
        inserted.find_first_of("\r\n") != std::string_view::npos) {
        lineStarts_.clear(); // the lines themselves changed: found again when asked
        return;
    }
    // The lines after the edit move by its difference in length.
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    // A line that starts exactly at the edit keeps its start; only later ones move. Replacing
    // "colr" with "color" at 0 in "colr x\n" moves the next start from 7 to 8.
    for (; it != lineStarts_.end(); ++it) {
        *it = *it + inserted.size() - removed.size();
    }
}

TByteEdit TSourceFile::Replace(int line, int column, int length, std::string_view codePageText) {
    // The index always has at least one line, so the upper bound is never below 0.
    line = std::clamp(line, 0, LineCount() - 1);
    column = std::max(column, 0);
    const std::size_t from = ColumnOffset(line, column);
    // Both ends are found before the bytes change; the second search walks on from the cursor the
    // first one left.
    const std::size_t to = ColumnOffset(line, column + std::max(length, 0));
    TByteEdit edit;
    edit.Offset = from;
    edit.Removed = bytes_.substr(from, to - from);
    edit.Inserted = utf8_ ? codePage_->ToUtf8(codePageText) : std::string(codePageText);
    KeepSaved();
    bytes_.replace(from, to - from, edit.Inserted);
    Moved(from, edit.Removed, edit.Inserted);
    // Left after the new text, so that the next correction further along the line need not count
    // from its begin.
    cursor_ = {line, column + static_cast<int>(codePageText.size()), from + edit.Inserted.size()};
    return edit;
}

// Unlike ColumnOffset this runs across line ends and counts CR and LF as a character each: from 0
// in the UTF-8 text "é\r\nx", 3 characters lead to byte 4.
std::size_t TSourceFile::CharactersOn(std::size_t at, std::size_t count) const {
    if (!utf8_) {
        return std::min(at + count, bytes_.size());
    }
    for (; count > 0 && at < bytes_.size(); --count) {
        ++at;
        while (at < bytes_.size() && IsContinuation(bytes_[at])) {
            ++at;
        }
    }
    return at;
}

TByteEdit TSourceFile::ReplaceAt(std::size_t offset, std::size_t length,
                                 std::string_view codePageText) {
    const std::size_t from = CharactersOn(std::min(bom_, bytes_.size()), offset);
    const std::size_t to = CharactersOn(from, length);
    TByteEdit edit;
    edit.Offset = from;
    edit.Removed = bytes_.substr(from, to - from);
    edit.Inserted = utf8_ ? codePage_->ToUtf8(codePageText) : std::string(codePageText);
    KeepSaved();
    bytes_.replace(from, to - from, edit.Inserted);
    Moved(from, edit.Removed, edit.Inserted);
    // The edit is given without a line and may lie before the cursor, so its stored offset can no
    // longer be relied on; -1 matches no line.
    cursor_.line = -1;
    return edit;
}

void TSourceFile::Undo(const TByteEdit& edit) {
    // The offset holds for the text as it was right after the edit, so edits must be taken back
    // newest first. The range is tested before compare, which throws for a start past the end.
    if (edit.Offset > bytes_.size() ||
        bytes_.compare(edit.Offset, edit.Inserted.size(), edit.Inserted) != 0) {
        throw Exception("the edit to take back is not at its place in the text");
    }
    KeepSaved();
    bytes_.replace(edit.Offset, edit.Inserted.size(), edit.Removed);
    Moved(edit.Offset, edit.Inserted, edit.Removed);
    cursor_.line = -1;
}

void TSourceFile::Position(std::size_t offset, int& line, int& column) const {
    offset = std::min(offset, bytes_.size());
    const std::vector<std::size_t>& starts = Starts();
    auto it = std::upper_bound(starts.begin(), starts.end(), offset);
    line = static_cast<int>(it - starts.begin()) - 1;
    column = 0;
    for (std::size_t at = LineBegin(line); at < offset; ++at) {
        // Counts the bytes that begin a character, so an offset within a character gives the
        // column after it.
        if (!utf8_ || !IsContinuation(bytes_[at])) {
            ++column;
        }
    }
}

void TSourceFile::KeepSaved() {
    // Only the first edit since reading or saving takes the copy; a later one would overwrite the
    // state that Changed compares with.
    if (!saved_) {
        saved_ = bytes_;
    }
}

bool TSourceFile::Save(const std::string& path) {
    // Compares contents, so edits that were all taken back cause no write.
    if (!Changed()) {
        return false;
    }
    WriteFileAtomic(path, bytes_);
    // Dropped only after the write has returned, so if it throws the file still counts as changed
    // and can be saved again.
    saved_.reset();
    return true;
}

} // namespace lexmend::host
