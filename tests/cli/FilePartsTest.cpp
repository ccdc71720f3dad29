// A file checked in parts against a stand-in checker whose run is inside a
// "{ ... }" block between the braces: the parts join into the whole file's
// findings where every part before ends outside a block and all are read
// alike, and are refused where one ends inside, a part may hold
// directives or a NUL byte, or one part is UTF-8 and another is not.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/FileParts.h"
#include "tests/cli/StubChecker.h"
#include "tests/common/TestUtil.h"

namespace lexmend::host {
namespace {

// The stub's stops, and the lines at whose start no block is open (the
// line count among them when none is open at the end), as the service's
// checker tells them.
class TBlockChecker : public test::TStubChecker {
public:
    std::vector<TWordStop> Check(std::string_view text, TSourceLanguage language) override {
        ++checks;
        fresh_.clear();
        if (!fresh) {
            return TStubChecker::Check(text, language);
        }
        int line = 0;
        bool open = false;
        fresh_.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '{') {
                open = true;
            } else if (text[i] == '}') {
                open = false;
            } else if (text[i] == '\n') {
                ++line;
                if (!open) {
                    fresh_.push_back(line);
                }
            }
        }
        return TStubChecker::Check(text, language);
    }
    std::vector<int> FreshLines() const override { return fresh_; }
    void SetFreshLines(bool on) override { fresh = on; }

    bool fresh = false;
    int checks = 0;

private:
    std::vector<int> fresh_;
};

struct TSplitCase {
    const char* name;
    std::string text;
    int parts;
    bool joins; // else the join is refused or part 0 checks the file whole
};

std::string Repeat(const std::string& lines, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += lines;
    }
    return out;
}

TEST(FileParts, PartsJoinIntoTheWholeFilesFindingsOrAreRefused) {
    const std::string plain = Repeat("x := 'the wrold is big';\n  { a welcom note }\n", 40);
    // One block over every part boundary.
    const std::string block = "{\n" + Repeat("  wrold within a block\n", 60) + "}\n";
    const std::vector<TSplitCase> cases = {
        {"blocks on one line each", plain, 4, true},
        {"CR LF lines", Repeat("s = 'tomorow';\r\n", 100), 3, true},
        {"a block over the boundaries", block, 3, false},
        {"a directive", "{ lexmend: ignore }\n" + plain, 4, false},
        {"a NUL byte past the first block", plain + std::string(9000, ' ') + '\0' + "\n", 2, false},
        {"more parts than lines", "'wrold'\n'wrold'\n", 5, false},
        {"UTF-8 in one part, a code-page byte in another",
         Repeat("s = 'caf\xC3\xA9 wrold';\n", 60) + Repeat("s = 'caf\xE9z';\n", 60), 2, false},
        {"a byte order mark", "\xEF\xBB\xBF" + Repeat("s = 'caf\xC3\xA9 wrold';\n", 60), 3, true},
    };
    test::TTempDir dir;
    for (const TSplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("unit.pas");
        std::ofstream(path, std::ios::binary) << c.text;
        TCheckInput input;
        input.Path = path;
        TCheckSettings settings;
        TBlockChecker checker;
        const TFileReport whole = CheckFile(input, checker, settings);
        ASSERT_FALSE(whole.Findings.empty());

        std::vector<TFilePart> parts;
        for (int k = 0; k < c.parts; ++k) {
            parts.push_back(CheckFilePart(input, checker, settings, k, c.parts));
        }
        EXPECT_FALSE(checker.fresh) << "fresh lines are told for a part's check only";
        const std::optional<TFileReport> joined = JoinParts(parts);
        EXPECT_EQ(joined.has_value(), c.joins);
        if (joined) {
            EXPECT_EQ(*joined, whole);
        } else if (parts[0].Whole) {
            EXPECT_EQ(parts[0].Report, whole);
            for (std::size_t k = 1; k < parts.size(); ++k) {
                EXPECT_TRUE(parts[k].Whole);
                EXPECT_TRUE(parts[k].Report.Findings.empty());
            }
        }
    }
}

TEST(FileParts, PartsBeginAtLineStartsAfterTheirShareOfTheBytes) {
    // Each start follows a line feed; a CR alone is no place to begin.
    EXPECT_EQ(PartStarts("aaaa\nbbbb\ncccc\ndddd\n", 2), (std::vector<std::size_t>{0, 10, 20}));
    EXPECT_EQ(PartStarts("a\nbbbbbbbbbbbbbbbbbbbb\nc\nd\n", 3),
              (std::vector<std::size_t>{0, 23, 25, 27}));
    EXPECT_TRUE(PartStarts("aaaa\rbbbb\rcccc\r", 2).empty());
    EXPECT_TRUE(PartStarts("one line only\n", 2).empty());
    EXPECT_TRUE(PartStarts("a\nb\n", 1).empty());
}

TEST(FileParts, AJoinNeedsEveryPartBeforeToEndOutsideEverythingAndOneText) {
    auto part = [](bool endsFresh, std::size_t size, int line) {
        TFilePart p;
        p.EndsFresh = endsFresh;
        p.TextSize = size;
        p.Lines = 10;
        TFinding f;
        f.Line = line;
        f.Word = "wrold";
        p.Report.Findings.push_back(f);
        return p;
    };
    std::vector<TFilePart> good = {part(true, 90, 1), part(true, 90, 5), part(false, 90, 9)};
    const std::optional<TFileReport> joined = JoinParts(good);
    ASSERT_TRUE(joined.has_value());
    ASSERT_EQ(joined->Findings.size(), 3u);
    EXPECT_EQ(joined->Findings[0].Line, 1);
    EXPECT_EQ(joined->Findings[1].Line, 15) << "after the first part's ten lines";
    EXPECT_EQ(joined->Findings[2].Line, 29);

    std::vector<TFilePart> openEnd = {part(true, 90, 1), part(false, 90, 5), part(true, 90, 9)};
    EXPECT_FALSE(JoinParts(openEnd).has_value());
    std::vector<TFilePart> otherText = {part(true, 90, 1), part(true, 91, 5)};
    EXPECT_FALSE(JoinParts(otherText).has_value()) << "the file changed between the reads";
    std::vector<TFilePart> failed = {part(true, 90, 1), part(true, 90, 5)};
    failed[1].Report.Error = "unit.pas: cannot be read";
    EXPECT_FALSE(JoinParts(failed).has_value());
    std::vector<TFilePart> whole = {part(true, 90, 1), part(true, 90, 5)};
    whole[1].Whole = true;
    EXPECT_FALSE(JoinParts(whole).has_value());
    std::vector<TFilePart> refused = {part(true, 90, 1), part(true, 90, 5)};
    refused[1].Refused = true;
    EXPECT_FALSE(JoinParts(refused).has_value()) << "a part that may hold directives";
    std::vector<TFilePart> readOtherwise = {part(true, 90, 1), part(true, 90, 5)};
    readOtherwise[0].Utf8 = true;
    EXPECT_FALSE(JoinParts(readOtherwise).has_value()) << "one part UTF-8, the other not";
}

} // namespace
} // namespace lexmend::host
