// Findings in text and JSON, and the worker message form of a report.
#include <gtest/gtest.h>

#include <sstream>

#include "host/Findings.h"
#include "platform/Errors.h"

namespace lexmend::host {
namespace {

TEST(Findings, TextLinesAreWrittenAsCompilersWriteThem) {
    EXPECT_EQ(FormatFindingText("src/a.pas", {3, 14, "wrold", {"world", "would"}, {}, false, {}}),
              "src/a.pas:3:14: misspelled \"wrold\" (suggestions: world, would)");
    EXPECT_EQ(FormatFindingText("a.pas", {1, 1, "qzx", {}, {}, false, {}}),
              "a.pas:1:1: misspelled \"qzx\"");
}

TEST(Findings, JsonArrayHoldsOneObjectPerFinding) {
    std::ostringstream out;
    TFindingsWriter w(out, TOutputFormat::Json);
    w.Begin();
    w.End();
    EXPECT_EQ(out.str(), "[]\n");

    out.str("");
    TFindingsWriter json(out, TOutputFormat::Json);
    json.Begin();
    json.Add("a.pas", {2, 5, "wrold", {"world"}, {}, false, {}});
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
    EXPECT_THROW(DecodeReport(data.substr(0, data.size() - 1)), Exception);
    EXPECT_THROW(DecodeReport(data + "x"), Exception);
}

} // namespace
} // namespace lexmend::host
