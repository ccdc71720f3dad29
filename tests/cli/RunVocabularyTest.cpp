// The run's vocabulary gathered from the files' shares, held whole or kept
// in a temporary file and asked about at the end, and that file itself.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "host/RunVocabularyBuilder.h"
#include "host/SpoolFile.h"
#include "tests/common/TestUtil.h"

namespace lexmend::host {
namespace {

std::vector<std::string> Lines(TSpoolFile& spool) {
    std::vector<std::string> lines;
    spool.ForEachLine([&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// Limits the size of files this process writes, as a full disk would.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, signal_);
    }

private:
    rlimit old_{};
    void (*signal_)(int) = nullptr;
};

TEST(SpoolFile, GivesBackEveryLineInOrderFromTheFileOrFromMemory) {
    // Lines short and long (one across the reads of the file back), the
    // last without its line break.
    std::vector<std::string> lines;
    for (int i = 0; i < 5000; ++i) {
        lines.push_back("word" + std::to_string(i));
    }
    lines.push_back(std::string(1500000, 'x'));
    lines.push_back("");
    lines.push_back("last");
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    text.pop_back();
    struct TCase {
        const char* name;
        const char* tmpdir; // nullptr: the default folder
        rlim_t limit;       // 0: none
        bool inFile;
    };
    const TCase cases[] = {
        {"a file", nullptr, 0, true},
        {"no folder for it", "/nonexistent/lexmend", 0, false},
        {"the disk full half way", nullptr, 40000, true},
    };
    for (const TCase& c : cases) {
        std::optional<test::TScopedEnv> tmpdir;
        if (c.tmpdir) {
            tmpdir.emplace("TMPDIR", c.tmpdir);
        }
        TSpoolFile spool(1024);
        {
            std::optional<TFileSizeLimit> limit;
            if (c.limit) {
                limit.emplace(c.limit);
            }
            // In pieces of many sizes, some larger than the buffer.
            for (std::size_t at = 0, n = 1; at < text.size(); at += n, n = n * 3 % 7919 + 1) {
                spool.Append(std::string_view(text).substr(at, n));
            }
        }
        EXPECT_EQ(spool.Size(), text.size()) << c.name;
        EXPECT_EQ(spool.InFile() > 0, c.inFile) << c.name;
        if (c.limit) {
            EXPECT_LT(spool.InFile(), text.size()) << c.name;
        }
        EXPECT_EQ(Lines(spool), lines) << c.name;
    }
}

std::shared_ptr<TProjectVocabulary> Gather(bool spooled, const std::vector<std::string>& asked) {
    TProjectVocabulary first;
    first.Add("TWidgetSet");
    first.Add("ParseLine");
    TProjectVocabulary second;
    second.Add("parseline");
    second.Add("FCount");
    TRunVocabularyBuilder builder(spooled);
    builder.AddFile("src/First.pas", EncodeUnitWords(first, {"Jane", "Doe"}));
    builder.AddFile("src/Second.pas", EncodeUnitWords(second, {"Doe"}));
    // Identifiers as written (capitals, a type prefix) and a file that was
    // not read.
    builder.AddFile("src/Third.pas", "TStreamReader\nplain\n");
    builder.AddFile("src/Lost.pas", std::string_view());
    for (const std::string& word : asked) {
        builder.Ask(word);
    }
    return builder.Finish();
}

TEST(RunVocabularyBuilder, ASpooledVocabularyAnswersTheWordsAskedAsTheWholeOneDoes) {
    const std::vector<std::string> asked = {
        "widgetset",    "TWidgetSet", "ParseLine", "count",   "Count",   "fcount", "StreamReader",
        "streamreader", "plain",      "PLAIN",     "First",   "second",  "third",  "lost",
        "Doe",          "doe",        "Jane",      "unknown", "idgetset"};
    const auto whole = Gather(false, {});
    const auto spooled = Gather(true, asked);
    for (const std::string& word : asked) {
        EXPECT_EQ(spooled->Contains(word), whole->Contains(word)) << word;
    }
    EXPECT_TRUE(whole->Contains("streamreader"));
    EXPECT_TRUE(whole->Contains("Doe"));
    EXPECT_FALSE(whole->Contains("Jane")); // on the author lines of one file only
    // What nobody asked about is not held.
    EXPECT_TRUE(whole->Contains("tstreamreader"));
    EXPECT_FALSE(spooled->Contains("tstreamreader"));
}

} // namespace
} // namespace lexmend::host
