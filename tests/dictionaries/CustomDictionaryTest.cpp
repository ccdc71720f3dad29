// Custom dictionaries: the hash table, entry limits, the file layout, refused
// files, merged saves of instances and processes, failed writes, text
// dictionaries and path resolution.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "dictionaries/CustomDictionary.h"
#include "dictionaries/DictionaryUtil.h"
#include "platform/Files.h"
#include "tests/common/TestUtil.h"

namespace lexmend {
namespace {

std::string ReadBytes(const std::string& path) {
    return ReadFileToString(path).value_or("");
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::int32_t Le32At(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = v << 8 | static_cast<std::uint8_t>(s[at + i]);
    }
    return static_cast<std::int32_t>(v);
}

std::set<std::string> IgnoredWords(TCustomDictionary& d) {
    std::set<std::string> words;
    for (std::int32_t i = 0; i < d.IgnoredWordCount(); ++i) {
        words.insert(d.IgnoredWord(i));
    }
    return words;
}

TEST(CustomDictionary, TableGrowsAtAQuarterFull) {
    TCustomDictionary d;
    EXPECT_EQ(d.TableSize(), 0);
    EXPECT_FALSE(d.IsIgnored("w0"));
    for (int i = 1; i <= 63; ++i) {
        ASSERT_TRUE(d.AddIgnored("w" + std::to_string(i)));
        EXPECT_EQ(d.TableSize(), i < 63 ? 251 : 509) << i;
    }
    for (int i = 1; i <= 63; ++i) {
        EXPECT_TRUE(d.IsIgnored("w" + std::to_string(i))) << i;
    }
    EXPECT_EQ(d.EntryCount(), 63);
    EXPECT_EQ(d.IgnoredWordCount(), 63);
}

TEST(CustomDictionary, AWordHasOneKindAndRefusalsChangeNothing) {
    TCustomDictionary d;
    ASSERT_TRUE(d.AddIgnored("word"));
    ASSERT_TRUE(d.AddExcluded("bad"));
    ASSERT_TRUE(d.AddCorrection("teh", "the"));
    d.SetHasChanges(false);
    const std::int32_t used = d.UsedLength();
    for (const std::string w : {"word", "bad", "teh"}) {
        EXPECT_FALSE(d.AddIgnored(w)) << w;
        EXPECT_FALSE(d.AddExcluded(w)) << w;
        EXPECT_FALSE(d.AddCorrection(w, "x")) << w;
    }
    EXPECT_FALSE(d.AddIgnored(""));
    EXPECT_FALSE(d.RemoveIgnored("bad")); // present, but of another kind
    EXPECT_FALSE(d.RemoveCorrection("word"));
    EXPECT_FALSE(d.RemoveExcluded("none"));
    EXPECT_FALSE(d.HasChanges());
    EXPECT_EQ(d.UsedLength(), used);

    EXPECT_TRUE(d.IsIgnored("word"));
    EXPECT_FALSE(d.IsIgnored("Word")); // case-sensitive
    EXPECT_FALSE(d.IsExcluded("word"));
    EXPECT_TRUE(d.IsExcluded("bad"));
    std::string replacement;
    ASSERT_TRUE(d.FindCorrection("teh", replacement));
    EXPECT_EQ(replacement, "the");
    EXPECT_FALSE(d.FindCorrection("word", replacement));
    std::string w, r;
    d.CorrectionPair(0, w, r);
    EXPECT_EQ(w + "->" + r, "teh->the");
    EXPECT_EQ(d.IgnoredWord(d.IgnoredWordCount()), "");
    EXPECT_EQ(d.ExcludedWord(5), "");
    d.CorrectionPair(1, w, r);
    EXPECT_EQ(w + r, "");
    // The listing follows later additions and removals.
    EXPECT_EQ(d.IgnoredWordCount(), 1);
    ASSERT_TRUE(d.AddIgnored("more"));
    EXPECT_EQ(d.IgnoredWordCount(), 2);
    ASSERT_TRUE(d.RemoveIgnored("word"));
    EXPECT_EQ(d.IgnoredWordCount(), 1);
    EXPECT_EQ(d.IgnoredWord(0), "more");
}

TEST(CustomDictionary, EntryLimitIs500Bytes) {
    struct {
        std::size_t word, replacement;
        bool accepted;
    } cases[] = {{500, 0, true},    {501, 0, false}, {250, 250, true},
                 {250, 251, false}, {1, 499, true},  {1, 500, false}};
    for (const auto& c : cases) {
        TCustomDictionary d;
        const std::string word(c.word, 'w'), replacement(c.replacement, 'r');
        const bool added =
            c.replacement == 0 ? d.AddIgnored(word) : d.AddCorrection(word, replacement);
        EXPECT_EQ(added, c.accepted) << c.word << "+" << c.replacement;
        EXPECT_EQ(d.HasChanges(), c.accepted);
    }
}

TEST(CustomDictionary, RemovalLeavesBytesAndADeletedHomeSlotIsReused) {
    const std::int32_t home = HashWord("alpha", 251);
    std::string twin; // another word with the same home slot
    for (int i = 0; twin.empty(); ++i) {
        std::string w = "t" + std::to_string(i);
        if (HashWord(w, 251) == home) {
            twin = w;
        }
    }
    test::TTempDir dir;
    const std::string path = dir.File("user.zvu");
    TCustomDictionary d;
    ASSERT_TRUE(d.SetDictionaryFile(path));
    ASSERT_TRUE(d.AddIgnored("alpha"));
    ASSERT_TRUE(d.AddIgnored("beta"));
    const std::int32_t used = d.UsedLength();
    ASSERT_TRUE(d.RemoveIgnored("alpha"));
    EXPECT_EQ(d.UsedLength(), used);
    EXPECT_FALSE(d.IsIgnored("alpha"));
    ASSERT_TRUE(d.AddIgnored(twin));
    d.Save();
    const std::string file = ReadBytes(path);
    ASSERT_EQ(Le32At(file, 137), 251);
    // The twin took alpha's deleted home slot; alpha's bytes are still there.
    EXPECT_EQ(Le32At(file, 141 + 4 * home), used + 1);
    const std::int32_t u = Le32At(file, 141 + 4 * 251);
    EXPECT_EQ(u, used + 1 + std::int32_t(twin.size()) + 1);
    EXPECT_EQ(file.substr(145 + 4 * 251, 7), std::string("Ialpha\0", 7));
}

TEST(CustomDictionary, FileLayout) {
    test::TTempDir dir;
    const std::string path = dir.File("abc.zvu");
    {
        TCustomDictionary d;
        ASSERT_TRUE(d.SetDictionaryFile(path));
        ASSERT_TRUE(d.AddIgnored("abc"));
        ASSERT_TRUE(d.AddCorrection("a", "b"));
    } // saved when released
    const std::string f = ReadBytes(path);
    ASSERT_EQ(f.size(), 141u + 4 * 251 + 4 + 5 + 5);
    EXPECT_EQ(f.substr(0, 119), CustomDictionaryBanner());
    EXPECT_EQ(f[119], '\0');
    EXPECT_EQ(f[120], '\x1A');
    EXPECT_EQ(Le32At(f, 121), 1); // ignored
    EXPECT_EQ(Le32At(f, 125), 0); // excluded
    EXPECT_EQ(Le32At(f, 129), 1); // corrections
    EXPECT_EQ(Le32At(f, 133), 2); // entries
    EXPECT_EQ(Le32At(f, 137), 251);
    EXPECT_EQ(Le32At(f, 141 + 4 * 241), 1); // abc at its home slot 241
    EXPECT_EQ(Le32At(f, 141 + 4 * 97), 6);  // a at 97
    EXPECT_EQ(Le32At(f, 141 + 4 * 251), 10);
    EXPECT_EQ(f.substr(145 + 4 * 251), std::string("Iabc\0Aa\0b\0", 10));

    TCustomDictionary again;
    ASSERT_TRUE(again.SetDictionaryFile(path));
    EXPECT_TRUE(again.IsIgnored("abc"));
    std::string r;
    EXPECT_TRUE(again.FindCorrection("a", r));
    EXPECT_EQ(r, "b");
    EXPECT_FALSE(again.HasChanges());
}

TEST(CustomDictionary, RefusesForeignAndShortFilesAndLeavesThemAlone) {
    test::TTempDir dir;
    std::string valid;
    {
        const std::string path = dir.File("valid.zvu");
        TCustomDictionary d;
        d.SetDictionaryFile(path);
        d.AddIgnored("word");
        d.Save();
        valid = ReadBytes(path);
    }
    std::string otherBanner = valid;
    otherBanner[10] = 'X';
    std::string noZero = valid;
    noZero[119] = ' ';
    struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"banner", otherBanner},
                 {"zero", noZero},
                 {"short", valid.substr(0, 100)},
                 {"empty", ""},
                 {"text", "alpha\nbeta\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".zvu");
        WriteBytes(path, c.bytes);
        TCustomDictionary d;
        EXPECT_FALSE(TCustomDictionary::CheckDictionaryFile(path));
        EXPECT_FALSE(d.SetDictionaryFile(path));
        EXPECT_EQ(d.DictionaryFile(), "");
        d.AddIgnored("new");
        d.Save();
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
    EXPECT_TRUE(TCustomDictionary::CheckDictionaryFile(""));
    EXPECT_TRUE(TCustomDictionary::CheckDictionaryFile(dir.File("new.zvu")));
    EXPECT_FALSE(FileExists(dir.File("new.zvu"))); // the probe leaves nothing
    EXPECT_FALSE(TCustomDictionary::CheckDictionaryFile(dir.File("no/such/folder/x.zvu")));
}

TEST(CustomDictionary, DamagedContentLoadsEmpty) {
    test::TTempDir dir;
    std::string head(CustomDictionaryBanner());
    head += std::string("\0\x1A", 2);
    auto le = [](std::int32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i) {
            s[i] = static_cast<char>(std::uint32_t(v) >> (8 * i));
        }
        return s;
    };
    const std::string counts = le(1) + le(0) + le(0) + le(1);
    std::string table251 = le(251);
    for (int i = 0; i < 251; ++i) {
        table251 += le(i == 5 ? 9999 : 0); // a slot far past the area
    }
    struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"size", head + counts + le(100) + std::string(400, '\0') + le(0)}, // not a table size
        {"slots", head + counts + le(509) + std::string(40, '\0')},
        {"area", head + counts + le(0) + le(1000) + "Iabc"},
        {"negative", head + counts + le(0) + le(-5)},
        {"position", head + counts + table251 + le(5) + std::string("Iabc\0", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".zvu");
        WriteBytes(path, c.bytes);
        TCustomDictionary d;
        ASSERT_TRUE(d.SetDictionaryFile(path));
        EXPECT_FALSE(d.IsIgnored("abc"));
        EXPECT_EQ(d.IgnoredWordCount(), 0);
        EXPECT_TRUE(d.AddIgnored("abc"));
        EXPECT_TRUE(d.IsIgnored("abc"));
        d.SetHasChanges(false);
    }
}

TEST(CustomDictionary, NewFileIsCreatedOnFirstSave) {
    test::TTempDir dir;
    const std::string path = dir.File("fresh.zvu");
    TCustomDictionary d;
    ASSERT_TRUE(d.SetDictionaryFile(path));
    EXPECT_FALSE(FileExists(path));
    d.SetContentLoaded(true);
    EXPECT_TRUE(d.HasChanges()); // so that the first save creates it
    d.Save();
    const std::string f = ReadBytes(path);
    ASSERT_EQ(f.size(), 145u); // no entries, table size 0
    EXPECT_EQ(Le32At(f, 137), 0);
    EXPECT_EQ(Le32At(f, 141), 0);
}

// A marked but unloaded dictionary (how a new custom dictionary is made)
// creates a missing file and leaves an existing one's entries alone.
TEST(CustomDictionary, MarkedUnloadedSaveCreatesOrKeeps) {
    test::TTempDir dir;
    const std::string existing = dir.File("existing.zvu"), fresh = dir.File("fresh.zvu");
    {
        TCustomDictionary seed;
        seed.SetDictionaryFile(existing);
        seed.AddIgnored("kept");
    }
    const std::string before = ReadBytes(existing);
    for (const std::string& path : {existing, fresh}) {
        TCustomDictionary d;
        ASSERT_TRUE(d.SetDictionaryFile(path));
        d.SetHasChanges(true);
        d.Save();
    }
    EXPECT_EQ(ReadBytes(existing), before);
    EXPECT_EQ(ReadBytes(fresh).size(), 145u);
}

TEST(CustomDictionary, TwoInstancesMergeTheirSaves) {
    test::TTempDir dir;
    const std::string path = dir.File("shared.zvu");
    {
        TCustomDictionary seed;
        seed.SetDictionaryFile(path);
        seed.AddIgnored("old");
        seed.AddIgnored("gone");
        seed.AddCorrection("teh", "the");
    }
    TCustomDictionary a, b;
    ASSERT_TRUE(a.SetDictionaryFile(path));
    ASSERT_TRUE(b.SetDictionaryFile(path));
    a.SetContentLoaded(true);
    b.SetContentLoaded(true);
    ASSERT_TRUE(a.AddIgnored("alpha"));
    ASSERT_TRUE(a.RemoveIgnored("gone"));
    ASSERT_TRUE(b.AddIgnored("beta"));
    ASSERT_TRUE(b.AddExcluded("wrong"));
    ASSERT_TRUE(b.RemoveCorrection("teh"));
    a.Save(); // both within the same second: the stamp still tells them apart
    b.Save();
    a.AddIgnored("again");
    a.Save();

    TCustomDictionary check;
    ASSERT_TRUE(check.SetDictionaryFile(path));
    EXPECT_EQ(IgnoredWords(check), (std::set<std::string>{"old", "alpha", "beta", "again"}));
    EXPECT_TRUE(check.IsExcluded("wrong"));
    std::string r;
    EXPECT_FALSE(check.FindCorrection("teh", r));
}

// Each child process loads the file, waits until all have loaded, then adds
// its own words, saving after each one.
TEST(CustomDictionary, TwoProcessesEachAddAWord) {
    test::TTempDir dir;
    const std::string path = dir.File("procs.zvu");
    {
        TCustomDictionary seed;
        seed.SetDictionaryFile(path);
        seed.AddIgnored("seed");
    }
    constexpr int kProcesses = 2, kWords = 15;
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            close(go[1]);
            TCustomDictionary d;
            bool ok = d.SetDictionaryFile(path);
            d.SetContentLoaded(true);
            char c = 'r';
            ok = write(ready[1], &c, 1) == 1 && ok;
            ok = read(go[0], &c, 1) == 1 && ok;
            for (int i = 0; i < kWords; ++i) {
                ok = d.AddIgnored("p" + std::to_string(p) + "w" + std::to_string(i)) && ok;
                d.Save();
            }
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(ready[1]);
    close(go[0]);
    for (int p = 0; p < kProcesses; ++p) {
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
    }
    const std::string start(kProcesses, 'g');
    ASSERT_EQ(write(go[1], start.data(), start.size()), ssize_t(start.size()));
    close(go[1]);
    close(ready[0]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TCustomDictionary check;
    ASSERT_TRUE(check.SetDictionaryFile(path));
    std::set<std::string> expected{"seed"};
    for (int p = 0; p < kProcesses; ++p) {
        for (int i = 0; i < kWords; ++i) {
            expected.insert("p" + std::to_string(p) + "w" + std::to_string(i));
        }
    }
    EXPECT_EQ(IgnoredWords(check), expected);
}

// A save that cannot be written completely (here: a file size limit) leaves
// the old file whole and no temporary file behind.
TEST(CustomDictionary, FailedWriteKeepsTheOldFile) {
    test::TTempDir dir;
    const std::string path = dir.File("keep.zvu");
    {
        TCustomDictionary seed;
        seed.SetDictionaryFile(path);
        seed.AddIgnored("precious");
    }
    const std::string before = ReadBytes(path);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        TCustomDictionary d;
        d.SetDictionaryFile(path);
        for (int i = 0; i < 2000; ++i) {
            d.AddIgnored("word" + std::to_string(i));
        }
        d.Save();
        _exit(d.HasChanges() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadBytes(path), before);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"keep.zvu"});
}

TEST(CustomDictionary, SaveToFileAndClearAll) {
    test::TTempDir dir;
    TCustomDictionary d;
    d.AddIgnored("one");
    d.AddExcluded("two");
    d.SaveToFile(dir.File("copy.zvu"));
    TCustomDictionary copy;
    ASSERT_TRUE(copy.SetDictionaryFile(dir.File("copy.zvu")));
    EXPECT_TRUE(copy.IsIgnored("one"));
    EXPECT_TRUE(copy.IsExcluded("two"));
    copy.ClearAll();
    EXPECT_FALSE(copy.HasChanges());
    EXPECT_EQ(copy.TableSize(), 0);
    EXPECT_FALSE(copy.IsIgnored("one"));
}

TEST(CustomDictionary, TextDictionaries) {
    test::TTempDir dir;
    const std::string path = dir.File("custom.dic");
    WriteBytes(path, "\xEF\xBB\xBF"
                     "alpha\r\nbeta\n\ncaf\xC3\xA9\n\xE6\x97\xA5\nlast");
    std::unique_ptr<TCustomDictionary> d = LoadTextDictionary(path);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->DictionaryFile(), "");
    EXPECT_EQ(IgnoredWords(*d), (std::set<std::string>{"alpha", "beta", "caf\xE9", "last"}));
    // Not UTF-8: taken as the code page itself.
    WriteBytes(path, "na\xEFve\n");
    d = LoadTextDictionary(path);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->IsIgnored("na\xEFve"));
    EXPECT_FALSE(LoadTextDictionary(dir.File("missing.dic")));
}

} // namespace
} // namespace lexmend
