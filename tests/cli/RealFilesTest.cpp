// A scripted fix over real source files takes the first suggestion at every
// stop of `check`; afterwards each file is the original with exactly those
// words replaced, at the positions check reported, written in the literal's
// form (quotes doubled or escaped, the accelerator kept), and every other
// byte (code, escapes, format directives, doubled quotes, accelerators) is
// as it was. The files are a fixed sample of the Free Pascal, Lazarus and
// C++ library sources that scripts/setup --tests installs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/cli/ProgramRun.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

namespace fs = std::filesystem;

struct TStop {
    int Line = 0, Column = 0; // from 1
    std::string Word, First;  // First: the first suggestion, if any
};

// The first folder under `parent` (a version folder), or empty.
fs::path FirstFolder(const fs::path& parent) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(parent, ec)) {
        if (e.is_directory()) {
            found.push_back(e.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found.empty() ? fs::path() : found.front();
}

bool Ascii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 && (u >= 0x20 || u == '\n' || u == '\r' || u == '\t');
    });
}

// `count` files spread evenly over the sorted list of a tree's files that
// end in one of `ends` (or have no extension, for "") and are plain ASCII
// of a modest size.
std::vector<fs::path> Sample(const fs::path& root, const std::vector<std::string>& ends,
                             std::size_t count, const std::string& holding = "") {
    std::vector<fs::path> all;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) {
            continue;
        }
        const std::string ext = e.path().extension().string();
        if (std::find(ends.begin(), ends.end(), ext) == ends.end()) {
            continue;
        }
        const auto size = e.file_size();
        if (size >= 2000 && size <= 24000) {
            all.push_back(e.path());
        }
    }
    std::sort(all.begin(), all.end());
    std::vector<fs::path> picked;
    const std::size_t step = holding.empty() ? 1 + all.size() / count / 4 : 1;
    for (std::size_t i = 0; i < all.size() && (!holding.empty() || picked.size() < count * 4);
         i += step) {
        picked.push_back(all[i]);
    }
    // Of those, the first `count` in plain ASCII (columns are then bytes).
    std::vector<fs::path> sample;
    for (const fs::path& p : picked) {
        if (sample.size() == count) {
            break;
        }
        const std::string text = Slurp(p.string());
        if (sample.size() < count && Ascii(text) &&
            (holding.empty() || text.find(holding) != std::string::npos)) {
            sample.push_back(p);
        }
    }
    return sample;
}

// FILE:LINE:COLUMN: misspelled "WORD" (suggestions: A, B)
std::map<std::string, std::vector<TStop>> ParseCheck(const std::string& out) {
    std::map<std::string, std::vector<TStop>> stops;
    for (const std::string& l : Lines(out)) {
        const std::size_t mark = l.find(": misspelled \"");
        if (mark == std::string::npos) {
            continue;
        }
        const std::size_t c2 = l.rfind(':', mark - 1);
        const std::size_t c1 = l.rfind(':', c2 - 1);
        TStop s;
        s.Line = std::atoi(l.substr(c1 + 1, c2 - c1 - 1).c_str());
        s.Column = std::atoi(l.substr(c2 + 1, mark - c2 - 1).c_str());
        const std::size_t close = l.find("\" (suggestions: ", mark + 14);
        s.Word =
            l.substr(mark + 14, (close == std::string::npos ? l.size() - 1 : close) - mark - 14);
        if (close != std::string::npos) {
            const std::size_t from = close + 16;
            const std::size_t end = std::min(l.find(", ", from), l.size() - 1);
            s.First = l.substr(from, end - from);
        }
        stops[l.substr(0, c1)].push_back(s);
    }
    return stops;
}

bool Letter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// Where the source form of `word` ends when it begins at `at`, and where its
// accelerator stands in it (-1 for none); false when the line does not
// spell the word there.
bool SourceForm(const std::string& line, std::size_t at, const std::string& word, bool pascal,
                std::size_t& end, int& accelerator) {
    accelerator = -1;
    std::size_t i = at;
    for (std::size_t k = 0; k < word.size(); ++k) {
        const char c = word[k];
        if (pascal && c == '\'' && line.compare(i, 2, "''") == 0) {
            i += 2;
        } else if (accelerator < 0 && i + 1 < line.size() && line[i] == '&' && line[i + 1] == c &&
                   Letter(c)) {
            accelerator = static_cast<int>(k);
            i += 2;
        } else if (i < line.size() && line[i] == c) {
            ++i;
        } else {
            return false;
        }
    }
    end = i;
    return true;
}

std::string Written(const std::string& replacement, int accelerator, bool pascal) {
    int place = -1;
    if (accelerator >= 0) {
        if (static_cast<std::size_t>(accelerator) < replacement.size() &&
            Letter(replacement[static_cast<std::size_t>(accelerator)])) {
            place = accelerator;
        } else {
            for (std::size_t j = 0; j < replacement.size() && place < 0; ++j) {
                place = Letter(replacement[j]) ? static_cast<int>(j) : -1;
            }
        }
    }
    std::string out;
    for (std::size_t j = 0; j < replacement.size(); ++j) {
        if (static_cast<int>(j) == place) {
            out += '&';
        }
        const char c = replacement[j];
        if (pascal && c == '\'') {
            out += "''";
        } else if (!pascal && (c == '"' || c == '\\')) {
            out += std::string("\\") + c;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> SplitKeepingEnds(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t nl = text.find('\n', from);
        const std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(from, end - from));
        from = end;
    }
    return lines;
}

TEST(RealFiles, AScriptedFixChangesOnlyTheReportedWordsAndKeepsEveryOtherByte) {
    const fs::path fpc = FirstFolder("/usr/share/fpcsrc");
    const fs::path lazarus = FirstFolder("/usr/lib/lazarus");
    const fs::path cpp = "/usr/include/c++/12";
    ASSERT_FALSE(fpc.empty()) << "install fpc-source (scripts/setup --tests)";
    ASSERT_FALSE(lazarus.empty()) << "install lazarus-src (scripts/setup --tests)";
    ASSERT_TRUE(fs::is_directory(cpp)) << "install libstdc++-12-dev (scripts/setup --tests)";

    TTempRegistry registry;
    TTempDir dir;
    struct TFile {
        fs::path from;
        std::string copy;
        bool pascal;
    };
    std::vector<TFile> files;
    auto take = [&](const std::vector<fs::path>& sample, bool pascal) {
        for (const fs::path& p : sample) {
            const std::string name = std::to_string(files.size()) + (pascal ? ".pas" : ".hpp");
            fs::copy_file(p, dir.File(name));
            files.push_back({p, dir.File(name), pascal});
        }
    };
    take(Sample(fpc, {".pas", ".pp", ".inc"}, 20), true);
    take(Sample(lazarus, {".pas", ".pp", ".inc"}, 20), true);
    take(Sample(cpp, {"", ".h", ".tcc"}, 20), false);
    // And a few chosen for what they hold: accelerators and escapes.
    take(Sample(lazarus, {".pas"}, 4, "'&"), true);
    take(Sample(cpp, {"", ".h", ".tcc"}, 4, "\\n\""), false);
    ASSERT_EQ(files.size(), 68u);

    TRun check = RunProgram("check --profile prose --jobs 4 " + Quote(dir.Path()));
    ASSERT_NE(check.Status, 2) << check.Err;
    std::map<std::string, std::vector<TStop>> stops = ParseCheck(check.Out);

    std::size_t changed = 0, kept = 0;
    std::map<std::string, int> features;
    for (const TFile& f : files) {
        SCOPED_TRACE(f.from.string());
        const std::string original = Slurp(f.copy);
        const std::vector<TStop>& here = stops[f.copy];
        if (here.empty()) {
            continue;
        }
        // The expected file: each reported word's source form replaced by
        // the first suggestion in the literal's form; repeated words and
        // words without suggestions are ignored.
        std::vector<std::string> lines = SplitKeepingEnds(original);
        std::map<int, int> shift; // by line: how much earlier changes moved it
        std::string script;
        for (const TStop& s : here) {
            const bool change = !s.First.empty() && s.Word.find(' ') == std::string::npos;
            if (s.Word.find(' ') == std::string::npos) {
                script += "expect TlxSpellForm.NotFoundEdit " + s.Word + "\n";
            }
            // The replacement is typed, so that nothing the run learns
            // on the way changes which word is written.
            script += change ? "type TlxSpellForm.ReplaceWithEdit \"" + s.First +
                                   "\"\nclick TlxSpellForm.btnChange\n"
                             : "click TlxSpellForm.btnIgnore\n";
            ASSERT_LE(static_cast<std::size_t>(s.Line), lines.size());
            std::string& line = lines[static_cast<std::size_t>(s.Line - 1)];
            const std::size_t at = static_cast<std::size_t>(s.Column - 1 + shift[s.Line]);
            std::size_t end = 0;
            int accelerator = -1;
            ASSERT_TRUE(SourceForm(line, at, s.Word, f.pascal, end, accelerator))
                << s.Word << " at " << s.Line << ":" << s.Column << " in " << line;
            if (!change) {
                ++kept;
                continue;
            }
            // What else the changed lines hold, to show the sample is worth it.
            features["doubled quote"] += f.pascal && line.find("''") != std::string::npos;
            features["escape"] += !f.pascal && line.find('\\') != std::string::npos;
            features["format directive"] += line.find('%') != std::string::npos;
            features["accelerator"] += accelerator >= 0;
            const std::string bytes = Written(s.First, accelerator, f.pascal);
            line.replace(at, end - at, bytes);
            shift[s.Line] += static_cast<int>(bytes.size()) - static_cast<int>(end - at);
            ++changed;
        }
        std::string expected;
        for (const std::string& l : lines) {
            expected += l;
        }
        const std::string scriptFile = dir.File("fix.script");
        std::ofstream(scriptFile) << script << "answer ok\nkey Escape\n";
        TRun fix =
            RunProgram("fix --profile prose " + Quote(f.copy), "LEXMEND_UI=script:" + scriptFile);
        ASSERT_EQ(fix.Status, 0) << fix.Err;
        // Compared line by line, so that a failure shows the lines at fault.
        const std::vector<std::string> got = SplitKeepingEnds(Slurp(f.copy));
        const std::vector<std::string> want = SplitKeepingEnds(expected);
        EXPECT_EQ(got.size(), want.size());
        int shown = 0;
        for (std::size_t i = 0; i < std::min(got.size(), want.size()) && shown < 5; ++i) {
            if (got[i] != want[i]) {
                ADD_FAILURE() << "line " << i + 1 << "\n  fixed:    " << got[i]
                              << "  expected: " << want[i]
                              << "  original: " << SplitKeepingEnds(original)[i];
                ++shown;
            }
        }
    }
    RecordProperty("changed", static_cast<int>(changed));
    RecordProperty("kept", static_cast<int>(kept));
    // The sample is worth something: many words changed, on lines that
    // hold what a correction must keep.
    EXPECT_GT(changed, 150u) << kept << " kept";
    for (const char* feature : {"doubled quote", "escape", "format directive", "accelerator"}) {
        EXPECT_GT(features[feature], 0) << feature;
        RecordProperty(feature, features[feature]);
    }
}

} // namespace
} // namespace lexmend::test
