// Edits of an open document: after any replacement its lines are those of
// a document made from the whole new text.
#include "host/lsp/LspDocument.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace lexmend::host::lsp {
namespace {

void ExpectSameLines(const TLspDocument& edited, const std::string& text) {
    const TLspDocument fresh(text, TPositionEncoding::Utf8);
    ASSERT_EQ(edited.LineCount(), fresh.LineCount()) << testing::PrintToString(text);
    for (int i = 0; i <= fresh.LineCount(); ++i) {
        ASSERT_EQ(edited.LineStart(i), fresh.LineStart(i)) << "line " << i;
        ASSERT_EQ(edited.Line(i), fresh.Line(i)) << "line " << i;
    }
}

TEST(LspDocument, ReplacementsKeepTheLinesOfTheWholeText) {
    // Line ends of every kind, joined and split at the edges of the edits
    // (a CR before an LF put in, an LF after a CR taken away).
    const std::string pieces[] = {"", "a", "bc", "\n", "\r", "\r\n", "x\r", "\ny", "\r\r\n\n"};
    std::mt19937 random(20261225);
    auto piece = [&] { return pieces[random() % std::size(pieces)]; };
    for (int round = 0; round < 400; ++round) {
        std::string text;
        for (int n = static_cast<int>(random() % 12); n > 0; --n) {
            text += piece();
        }
        TLspDocument document(text, TPositionEncoding::Utf8);
        for (int edit = 0; edit < 12; ++edit) {
            const int lines = document.LineCount();
            TLspPosition from{static_cast<int>(random() % (lines + 1)),
                              static_cast<int>(random() % 4)};
            TLspPosition to{static_cast<int>(random() % (lines + 1)),
                            static_cast<int>(random() % 4)};
            if (random() % 3 == 0) {
                to = from; // an insertion
            }
            const std::size_t a = document.Offset(from), b = document.Offset(to);
            const std::string put = piece() + piece();
            text.replace(std::min(a, b), a < b ? b - a : a - b, put);
            document.Replace(from, to, put);
            ExpectSameLines(document, text);
            ASSERT_EQ(document.Text(), text);
        }
    }
}

} // namespace
} // namespace lexmend::host::lsp
