// A source file as the lexmend program checks and fixes it: the file's bytes
// as they are, the code-page text the checker reads (one byte for each
// character, the same lines and line ends), and edits given in checker
// positions (line and character column) applied to the original bytes, so
// nothing outside an edited word changes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexmend {
class TCodePage;
}

namespace lexmend::host {

// One applied edit, enough to take it back.
struct TByteEdit {
    std::size_t Offset = 0; // byte offset in the file
    std::string Removed;    // the file's bytes that were replaced
    std::string Inserted;   // the bytes put in their place
};

class TSourceFile {
public:
    // A file that is valid UTF-8 is converted to `codePage` for checking and
    // edited as UTF-8; any other file is taken as text in `codePage` itself.
    TSourceFile(std::string bytes, const TCodePage& codePage);
    // Reads a file; throws Exception with a one-line message when it cannot.
    static TSourceFile Load(const std::string& path, const TCodePage& codePage);

    bool Utf8() const { return utf8_; }
    const std::string& Bytes() const { return bytes_; }
    // Whether CheckText would be the bytes as they are (no byte order mark,
    // no NUL byte, nothing to convert), so that they can be checked without
    // a copy.
    bool CheckTextIsBytes() const;
    // The text for the checker: code-page bytes, the file's line ends kept;
    // a character the code page lacks is '?', a NUL byte a blank, and a
    // UTF-8 byte order mark is left out.
    std::string CheckText() const;
    // Lines of CheckText without their line ends (what an editor shows).
    std::vector<std::string> CheckLines() const;
    int LineCount() const { return static_cast<int>(Starts().size()); }
    // The UTF-8 form of code-page text (as is for a UTF-8 file's own text).
    std::string ToUtf8(std::string_view codePageText) const;

    // Replaces `length` characters at (line, column), both from 0, with
    // code-page text; column and length are clamped to the line. Returns
    // the edit for Undo.
    TByteEdit Replace(int line, int column, int length, std::string_view codePageText);
    // Replaces `length` characters at character `offset` of CheckText with
    // code-page text (a change that may span lines). Returns the edit for Undo.
    TByteEdit ReplaceAt(std::size_t offset, std::size_t length, std::string_view codePageText);
    // Takes back an edit (the newest one not yet taken back).
    void Undo(const TByteEdit& edit);
    // Where a byte offset stands: line and character column, from 0.
    void Position(std::size_t offset, int& line, int& column) const;

    bool Changed() const { return saved_ && bytes_ != *saved_; }
    // Writes the bytes over `path` atomically when they differ from what was
    // read or last saved; returns true when it wrote.
    bool Save(const std::string& path);

private:
    // Where each line begins, found when first asked for (a check never
    // asks, so it holds no index of its own) and dropped by each edit.
    const std::vector<std::size_t>& Starts() const;
    // Keeps the line index true after `removed` at `offset` became `inserted`.
    void Moved(std::size_t offset, std::string_view removed, std::string_view inserted);
    // Byte range of line `line` without its line end.
    std::size_t LineBegin(int line) const;
    std::size_t LineEnd(int line) const;
    // Byte offset of character `column` of a line (clamped to its end).
    std::size_t ColumnOffset(int line, int column) const;
    // Byte offset `count` characters on from byte offset `at` (clamped).
    std::size_t CharactersOn(std::size_t at, std::size_t count) const;

    const TCodePage* codePage_;
    std::string bytes_;
    // The bytes as last read or saved, kept from the first edit on (none:
    // the same as bytes_), so that a file only read holds one copy.
    std::optional<std::string> saved_;
    void KeepSaved();
    bool utf8_ = false;
    std::size_t bom_ = 0; // 3 when the file starts with a UTF-8 byte order mark
    mutable std::vector<std::size_t> lineStarts_;
    // The last character column found in a UTF-8 line and its byte offset.
    struct TCursor {
        int line = -1;
        int column = 0;
        std::size_t offset = 0;
    };
    mutable TCursor cursor_;
};

} // namespace lexmend::host
