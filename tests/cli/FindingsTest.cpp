// Findings in text and JSON, and the worker message form of a report.
#include <gtest/gtest.h>

#include <sstream>

#include "host/Findings.h"
#include "platform/Errors.h"

namespace lexmend::host {
namespace {

// Compares findings written as text and as JSON with exact strings, so a change in spacing or key
// order fails a test. Reports are encoded and decoded again and must come back equal, and damaged
// data must throw. The last test holds TFindingList against a plain vector put through the same
// steps, and its later steps go on with the list and vector already thinned by EraseIf.
TEST(Findings, TextLinesAreWrittenAsCompilersWriteThem) {
    EXPECT_EQ(FormatFindingText("src/a.pas", {3, 14, "wrold", {"world", "would"}, {}, false, {}}),
              "src/a.pas:3:14: misspelled \"wrold\" (suggestions: world, would)");
    // Without suggestions the whole bracketed part is left out, not written empty.
    EXPECT_EQ(FormatFindingText("a.pas", {1, 1, "qzx", {}, {}, false, {}}),
              "a.pas:1:1: misspelled \"qzx\"");
}

TEST(Findings, JsonArrayHoldsOneObjectPerFinding) {
    std::ostringstream out;
    TFindingsWriter w(out, TOutputFormat::Json);
    // Begin and End with no Add between them must give "[]" on a single line, so the line break
    // after the opening bracket appears only once there is a finding.
    w.Begin();
    w.End();
    EXPECT_EQ(out.str(), "[]\n");

    out.str("");
    TFindingsWriter json(out, TOutputFormat::Json);
    json.Begin();
    json.Add("a.pas", {2, 5, "wrold", {"world"}, {}, false, {}});
    // The quotes in the path and the backslash in the word show that both fields are escaped.
    json.Add("b \"q\".pas", {1, 1, "x\\y", {}, {}, false, {}});
    json.End();
    EXPECT_EQ(out.str(), "[\n"
                         "  {\"file\": \"a.pas\", \"line\": 2, \"column\": 5, \"word\": \"wrold\", "
                         "\"suggestions\": [\"world\"]},\n"
                         "  {\"file\": \"b \\\"q\\\".pas\", \"line\": 1, \"column\": 1, \"word\": "
                         "\"x\\\\y\", \"suggestions\": []}\n"
                         "]\n");
}

TEST(Findings, JsonStringsEscapeControlsAndKeepUtf8) {
    // The literals are split before "e" because a hex escape takes in every hex digit that
    // follows, and the letter would become part of \x9F.
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"tab\there\nnl", "\"tab\\there\\nnl\""},
        {std::string("\x01", 1), "\"\\u0001\""},
        {"gr\xC3\xBC\xC3\x9F"
         "e \xE6\x97\xA5",
         "\"gr\xC3\xBC\xC3\x9F"
         "e \xE6\x97\xA5\""},
        {"caf\xE9", "\"caf\xC3\xA9\""}, // a byte that is not UTF-8, as Latin-1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonString(c.in), c.out) << c.in;
    }
}

TEST(Findings, ReportsSurviveTheWorkerMessageAndDamageIsAnError) {
    // The second word holds bytes that are not valid UTF-8, so the message has to carry words byte
    // for byte.
    const TFileReport report{{{1, 2, "wrold", {"world", "would"}, "world", true, {}},
                              {7, 1, "\xE9t\xE9", {}, {}, false, {}}},
                             "",
                             ""};
    const std::string data = EncodeReport(report);
    EXPECT_EQ(DecodeReport(data), report);
    const TFileReport failed{{}, "x.pas: cannot be read (Permission denied)", ""};
    EXPECT_EQ(DecodeReport(EncodeReport(failed)), failed);
    const TFileReport skipped{{}, "", "a binary file"};
    EXPECT_EQ(DecodeReport(EncodeReport(skipped)), skipped);
    // One byte too few and one too many must both throw: the decoder has to use up exactly the
    // data it is given.
    EXPECT_THROW(DecodeReport(data.substr(0, data.size() - 1)), Exception);
    EXPECT_THROW(DecodeReport(data + "x"), Exception);
}

TEST(Findings, ACompactListKeepsEveryPartOfItsFindingsInOrder) {
    // Numbers and lengths of one to five bytes in the compact form, every
    // field set, and findings dropped at the start, between and at the end.
    std::vector<TFinding> all;
    for (int i = 0; i < 12; ++i) {
        TFinding f;
        // Every fourth line number is shifted to make it large: for i = 7, 283521 << 12 is
        // 1161302016, which still fits an int. A higher factor or shift could overflow.
        f.Line = i == 0 ? 1 : (i * 40503) << (i % 4 == 3 ? 12 : 0);
        f.Column = 127 + i;
        // Word lengths run from 1 byte at i = 0 to 332 at i = 11, passing 127 at i = 5.
        f.Word = std::string(static_cast<std::size_t>(i * 30), 'w') + std::to_string(i);
        f.Suggestions.assign(static_cast<std::size_t>(i % 3), "sug" + std::to_string(i));
        f.Correction = i % 2 ? "right" : "";
        f.Fixed = i % 5 == 1;
        f.VocabularyKeys = {f.Word, "K" + f.Word};
        f.FarKeys.assign(static_cast<std::size_t>(i % 2), "1" + f.Word);
        f.TextCondition = i % 4 ? "" : "1 " + f.Word + "\n";
        all.push_back(f);
    }
    all.back().Line = 2147483647;
    TFindingList list;
    for (const TFinding& f : all) {
        list.Add(f);
    }
    EXPECT_EQ(list.Size(), all.size());
    EXPECT_EQ(list.ToVector(), all);
    EXPECT_EQ(TFindingList::FromBytes(list.Bytes()).ToVector(), all);

    // Columns are 127 + i, so this drops the findings 0, 3, 4 and 11: the first, two neighbours
    // and the last. Eight remain.
    auto dropped = [](const TFinding& f) {
        return f.Column == 127 || f.Column == 130 || f.Column == 131 || f.Column == 138;
    };
    list.EraseIf(dropped);
    std::erase_if(all, dropped);
    EXPECT_EQ(list.Size(), all.size());
    EXPECT_EQ(list.ToVector(), all);

    // A report's own findings and those of a list travel together.
    const TFileReport own{{all.front()}, "", ""};
    TFindingList received;
    // Given a list, decoding puts every finding there and leaves the report's vector empty. The
    // report's own finding comes first, then the list's eight.
    const TFileReport decoded = DecodeReport(EncodeReport(own, list), &received);
    EXPECT_TRUE(decoded.Findings.empty());
    std::vector<TFinding> expected = {all.front()};
    expected.insert(expected.end(), all.begin(), all.end());
    EXPECT_EQ(received.ToVector(), expected);
    EXPECT_THROW(TFindingList::FromBytes(list.Bytes().substr(0, list.Bytes().size() - 1)),
                 Exception);

    // The parts of a file checked in parts are put one after another.
    TFindingList joined;
    // Copies are appended, and the empty list between them must add nothing: 8 + 0 + 9 findings.
    joined.Append(TFindingList(list));
    joined.Append(TFindingList());
    joined.Append(TFindingList(received));
    std::vector<TFinding> both = all;
    both.insert(both.end(), expected.begin(), expected.end());
    EXPECT_EQ(joined.Size(), both.size());
    EXPECT_EQ(joined.ToVector(), both);
}

} // namespace
} // namespace lexmend::host
