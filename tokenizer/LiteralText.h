// The text of a string literal or comment as a checker reads it, with a map
// back to the line it came from. Escape sequences, format directives and a
// doubled "&&" become a blank (they separate words and are never part of
// one); a doubled Pascal quote becomes one apostrophe; an accelerator "&"
// before a letter is left out. A replacement is written back in the
// literal's own form: quotes doubled or escaped, the accelerator kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lexmend {

enum class TLiteralSyntax {
    Plain,   // comments: the text as it stands
    Pascal,  // '...' with '' for an apostrophe and Format directives
    CDouble, // "..." with backslash escapes and printf directives
    CSingle, // '...' likewise
    CRaw,    // R"d(...)d": no escapes, printf directives
};

class TLiteralText {
public:
    // Decodes columns [begin, end) of `line` (0-based, the literal's content
    // without its quotes).
    TLiteralText(std::string_view line, int begin, int end, TLiteralSyntax syntax);

    // What the checker reads; the checker may change it in place.
    std::string Text;
    TLiteralSyntax Syntax;

    // The 0-based column of the line where text position i (0..size) begins.
    int Source(int i) const;
    // The column where the content begins.
    int Begin() const { return breaks_.front().source; }

    // The source form of a replacement: its bytes, and where each of its
    // characters begins in them.
    struct TEncoded {
        std::string Bytes;
        std::vector<int> Offsets;
    };
    // The source bytes that stand for text [from, to) once `replacement`
    // takes its place, given the line as it is now.
    TEncoded Encode(std::string_view line, int from, int to, std::string_view replacement) const;
    // Records that text [from, to) became a replacement encoded as
    // `encoded`; positions after it move.
    void Replaced(int from, int to, const TEncoded& encoded);

    // Length of the format directive at `at` (starting with '%'), or 0.
    static int PrintfDirective(std::string_view s, std::size_t at);
    static int PascalDirective(std::string_view s, std::size_t at);
    // Length of the escape sequence at `at` (starting with a backslash).
    static int Escape(std::string_view s, std::size_t at, std::size_t end);

private:
    struct TBreak {
        int text;   // from this text position on...
        int source; // ...text position `text` begins at this column, one to one
    };
    void Add(int text, int source);
    // Writes one character of a replacement in the literal's form.
    void EncodeChar(std::string& out, char c) const;

    std::vector<TBreak> breaks_;
};

} // namespace lexmend
