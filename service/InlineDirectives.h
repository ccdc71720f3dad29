// Directives in the comments of a checked file:
//   lexmend: ignore WORD...        the words are accepted in this file
//   lexmend: disable-next-line     the line after the comment is not checked
//   lexmend: disable ... lexmend: enable
//                                  the lines from one to the other are not
//                                  checked (to the end without an enable)
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "service/SourceLanguage.h"
#include "service/WordSet.h"

namespace lexmend {

class TLineStore;

class TInlineDirectives {
public:
    // Scans the comments of `lines` (code-page text, no line ends).
    static TInlineDirectives Scan(const std::vector<std::string>& lines, TSourceLanguage language);
    static TInlineDirectives Scan(const TLineStore& lines, TSourceLanguage language);

    // Whether a text may hold a directive: it holds "lexmend" in some
    // letter case. Cheaper than Scan for the many texts that hold none.
    static bool MayHold(std::string_view text);

    // Words of "ignore" (code-page text).
    const TWordSet& Words() const { return words_; }
    // `line` from 0.
    bool LineDisabled(int line) const;
    bool Empty() const { return words_.Empty() && ranges_.empty() && spans_.empty(); }
    // Whether a position (from 0) lies in a comment that holds a directive:
    // its words are commands, not text.
    bool InDirective(int line, int column) const;
    // Whether columns [begin, end) of a line lie within such a comment.
    bool InDirective(int line, int begin, int end) const;

    // Applies one comment's text found at `line`; true when it held a
    // directive. For Scan and tests.
    bool Apply(std::string_view comment, int line);
    // Ends a region left open at the end of the file.
    void Finish(int lineCount);

private:
    template <class TLines>
    static TInlineDirectives ScanLines(const TLines& lines, int lineCount,
                                       TSourceLanguage language);

    TWordSet words_;
    std::vector<std::pair<int, int>> ranges_; // inclusive, from 0
    struct TSpan {
        int Line, From, To; // columns from 0, To excluded
    };
    std::vector<TSpan> spans_;
    int openFrom_ = -1;
};

} // namespace lexmend
