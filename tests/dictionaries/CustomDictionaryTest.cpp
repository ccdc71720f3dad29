// Custom dictionaries: the hash table, entry limits, the file layout, refused
// files, merged saves of instances and processes, failed writes, text
// dictionaries and path resolution.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "dictionaries/CustomDictionary.h"
#include "dictionaries/DictionaryUtil.h"
#include "platform/Errors.h"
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

// A file whose content does not load is reported, keeps every byte, and
// takes no word until it is replaced by one that loads.
TEST(CustomDictionary, DamagedFileIsReportedAndNeverSavedOver) {
    test::TTempDir dir;
    std::string valid;
    {
        const std::string path = dir.File("valid.zvu");
        TCustomDictionary d;
        ASSERT_TRUE(d.SetDictionaryFile(path));
        d.AddIgnored("abc");
        d.AddIgnored("kept");
        d.Save();
        valid = ReadBytes(path);
    }
    auto with = [&](std::size_t at, std::int32_t v) {
        std::string bytes = valid;
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<char>(std::uint32_t(v) >> (8 * i));
        }
        return bytes;
    };
    const std::size_t usedAt = 141 + 4 * 251;
    std::string farSlot = valid;
    for (std::size_t slot = 0; slot < 251; ++slot) {
        if (Le32At(valid, 141 + 4 * slot) > 0) {
            farSlot = with(141 + 4 * slot, 99999); // a slot far past the area
            break;
        }
    }
    struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"one byte short", valid.substr(0, valid.size() - 1)},
        {"no table", valid.substr(0, 141)},
        {"table size", with(137, 100)},
        {"table past the end", with(137, 509)},
        {"used length", with(usedAt, Le32At(valid, usedAt) + 1)},
        {"negative used length", with(usedAt, -5)},
        {"slot", farSlot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("damaged.zvu");
        WriteBytes(path, c.bytes);
        {
            TCustomDictionary d;
            ASSERT_TRUE(d.SetDictionaryFile(path));
            EXPECT_FALSE(d.IsIgnored("abc"));
            const std::string error = d.LoadError();
            EXPECT_NE(error.find(path), std::string::npos) << error;
            EXPECT_NE(error.find("damaged"), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos);
            EXPECT_FALSE(d.AddIgnored("new"));
            EXPECT_FALSE(d.AddCorrection("teh", "the"));
            EXPECT_FALSE(d.HasChanges());
            d.SetHasChanges(true); // as making a new dictionary of that name does
            EXPECT_THROW(d.Save(), Exception);
            d.SetHasChanges(false);
        }
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
    // Replaced by a file that loads, the same instance takes words again.
    const std::string path = dir.File("damaged.zvu");
    TCustomDictionary d;
    ASSERT_TRUE(d.SetDictionaryFile(path));
    EXPECT_FALSE(d.AddIgnored("new"));
    WriteBytes(path + ".new", valid);
    ASSERT_TRUE(RenameFile(path, path + ".old") && RenameFile(path + ".new", path));
    EXPECT_TRUE(d.AddIgnored("new"));
    EXPECT_TRUE(d.LoadError().empty());
    d.Save();
    TCustomDictionary check;
    ASSERT_TRUE(check.SetDictionaryFile(path));
    EXPECT_EQ(IgnoredWords(check), (std::set<std::string>{"abc", "kept", "new"}));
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

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// In a child process: runs `body` under a file size limit, or as a user who
// may not write `readOnlyFolder` (root writes everywhere, so it gives up its
// rights first). The child exits with body's result.
template <class F> int InChild(F body, const std::string& readOnlyFolder = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        if (readOnlyFolder.empty()) {
            rlimit limit{4096, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
        } else {
            chmod(readOnlyFolder.c_str(), 0555);
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
                _exit(90);
            }
        }
        int result = 98;
        try {
            result = body();
        } catch (...) {
        }
        _exit(result);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// A save that cannot be written (a file size limit, a read-only folder)
// throws naming the file and the reason, keeps the changes pending and the
// old file whole, and leaves no temporary file; once the cause is gone the
// next save writes every change.
TEST(CustomDictionary, FailedSaveKeepsTheChangesAndTheOldFile) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only folder" : "file size limit");
        test::TTempDir dir;
        const std::string folder = dir.File("dicts");
        ASSERT_TRUE(ForceDirectories(folder));
        chmod(folder.c_str(), 0777);
        const std::string path = folder + "/keep.zvu";
        {
            TCustomDictionary seed;
            seed.SetDictionaryFile(path);
            seed.AddIgnored("precious");
        }
        chmod(path.c_str(), 0666);
        const std::string before = ReadBytes(path);
        const int result = InChild(
            [&] {
                TCustomDictionary d;
                d.SetDictionaryFile(path);
                for (int i = 0; i < 2000; ++i) {
                    d.AddIgnored("word" + std::to_string(i));
                }
                try {
                    d.Save();
                    return 1;
                } catch (const Exception& e) {
                    const std::string message = e.what();
                    if (message.find(path) == std::string::npos ||
                        message.find('\n') != std::string::npos) {
                        return 2;
                    }
                }
                if (!d.HasChanges() || !d.IsIgnored("word1999")) {
                    return 3;
                }
                // The cause goes away: the same instance writes everything.
                if (readOnly) {
                    return 0;
                }
                rlimit none{RLIM_INFINITY, RLIM_INFINITY};
                setrlimit(RLIMIT_FSIZE, &none);
                d.Save();
                return d.HasChanges() ? 4 : 10;
            },
            readOnly ? folder : std::string());
        chmod(folder.c_str(), 0777);
        EXPECT_EQ(result, readOnly ? 0 : 10);
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"keep.zvu"});
        TCustomDictionary check;
        ASSERT_TRUE(check.SetDictionaryFile(path));
        if (readOnly) {
            EXPECT_EQ(ReadBytes(path), before);
        } else {
            EXPECT_EQ(check.IgnoredWordCount(), 2001);
        }
    }
}

// A full disk: a small tmpfs (mounting it needs root, which the test
// set-up has).
TEST(CustomDictionary, SaveOnAFullDiskKeepsTheChanges) {
    ASSERT_EQ(geteuid(), 0u) << "mounting a tmpfs needs root";
    test::TTempDir dir;
    const std::string mountPoint = dir.File("small");
    ASSERT_TRUE(ForceDirectories(mountPoint));
    ASSERT_EQ(mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k"), 0) << strerror(errno);
    struct TUnmount {
        std::string path;
        ~TUnmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint};
    const std::string path = mountPoint + "/full.zvu";
    const std::string filler = mountPoint + "/filler";
    WriteBytes(filler, std::string(60 * 1024, 'x'));
    TCustomDictionary d;
    ASSERT_TRUE(d.SetDictionaryFile(path));
    for (int i = 0; i < 200; ++i) {
        d.AddIgnored("fullword" + std::to_string(i));
    }
    try {
        d.Save();
        ADD_FAILURE() << "the save did not fail";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(strerror(ENOSPC)), std::string::npos) << e.what();
    }
    EXPECT_TRUE(d.HasChanges());
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(FolderEntries(mountPoint), std::vector<std::string>{"filler"});
    ASSERT_EQ(unlink(filler.c_str()), 0);
    d.Save();
    EXPECT_FALSE(d.HasChanges());
    TCustomDictionary check;
    ASSERT_TRUE(check.SetDictionaryFile(path));
    EXPECT_EQ(check.IgnoredWordCount(), 200);
}

// Temporary files of writers that died before their rename are removed by
// the next save; one of a writer that still runs is left alone.
TEST(CustomDictionary, SaveRemovesTemporaryFilesOfDeadWriters) {
    test::TTempDir dir;
    const std::string path = dir.File("words.zvu");
    const pid_t dead = fork();
    if (dead == 0) {
        _exit(0);
    }
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const std::string deadTemp = ".words.zvu.tmp" + std::to_string(dead) + "-0-4711";
    const std::string otherTemp = ".other.zvu.tmp" + std::to_string(dead) + "-3-12";
    const std::string liveTemp = ".words.zvu.tmp" + std::to_string(getppid()) + "-1-5";
    for (const std::string& name :
         {deadTemp, otherTemp, liveTemp, std::string(".words.zvu.tmpx")}) {
        WriteBytes(dir.File(name), std::string(1000, 'x'));
    }
    TCustomDictionary d;
    ASSERT_TRUE(d.SetDictionaryFile(path));
    d.AddIgnored("word");
    d.Save();
    EXPECT_EQ(FolderEntries(dir.Path()),
              (std::vector<std::string>{liveTemp, ".words.zvu.tmpx", "words.zvu"}));
}

// A writer killed in the middle of its save leaves the old file whole; its
// temporary file goes with the next save.
TEST(CustomDictionary, KilledWriterLeavesTheOldFileAndNoTemporaryFile) {
    test::TTempDir dir;
    const std::string path = dir.File("big.zvu");
    {
        TCustomDictionary seed;
        seed.SetDictionaryFile(path);
        seed.AddIgnored("seed");
    }
    const std::string before = ReadBytes(path);
    int killed = 0;
    for (int round = 0; round < 20 && killed == 0; ++round) {
        const pid_t pid = fork();
        if (pid == 0) {
            TCustomDictionary d;
            d.SetDictionaryFile(path);
            for (int i = 0; i < 200000; ++i) {
                d.AddIgnored("bigword" + std::to_string(i));
            }
            try {
                d.Save();
            } catch (const Exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                _exit(1);
            }
            _exit(0);
        }
        ASSERT_GT(pid, 0);
        // Killed once its temporary file is there.
        for (int wait = 0; wait < 20000; ++wait) {
            const std::vector<std::string> names = FolderEntries(dir.Path());
            if (names.size() > 1) {
                kill(pid, SIGKILL);
                break;
            }
            usleep(500);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFSIGNALED(status)) {
            ++killed;
        }
        if (ReadBytes(path) != before) {
            // The save finished before the kill; start again from the seed.
            WriteBytes(path, before);
        }
    }
    ASSERT_GT(killed, 0);
    EXPECT_EQ(ReadBytes(path), before);
    TCustomDictionary d;
    ASSERT_TRUE(d.SetDictionaryFile(path));
    d.AddIgnored("after");
    d.Save();
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"big.zvu"});
}

// One instance that saves twice: what it removed and added back, or a
// correction it replaced, is in the file as in memory; and so after a merge
// with another writer.
TEST(CustomDictionary, SecondSaveOfOneInstanceWritesWhatMemoryHolds) {
    for (const bool otherWriter : {false, true}) {
        SCOPED_TRACE(otherWriter ? "another writer in between" : "alone");
        test::TTempDir dir;
        const std::string path = dir.File("twice.zvu");
        TCustomDictionary d;
        ASSERT_TRUE(d.SetDictionaryFile(path));
        d.AddIgnored("back");
        d.AddIgnored("gone");
        d.AddCorrection("teh", "the");
        d.Save();
        if (otherWriter) {
            TCustomDictionary other;
            ASSERT_TRUE(other.SetDictionaryFile(path));
            other.AddIgnored("theirs");
            other.Save();
        }
        ASSERT_TRUE(d.RemoveIgnored("back"));
        ASSERT_TRUE(d.AddIgnored("back"));
        ASSERT_TRUE(d.RemoveIgnored("gone"));
        ASSERT_TRUE(d.RemoveCorrection("teh"));
        ASSERT_TRUE(d.AddCorrection("teh", "tea"));
        d.Save();
        ASSERT_TRUE(d.AddIgnored("third"));
        d.Save();

        TCustomDictionary check;
        ASSERT_TRUE(check.SetDictionaryFile(path));
        std::set<std::string> expected{"back", "third"};
        if (otherWriter) {
            expected.insert("theirs");
        }
        EXPECT_EQ(IgnoredWords(check), expected);
        std::string r;
        EXPECT_TRUE(check.FindCorrection("teh", r));
        EXPECT_EQ(r, "tea");
        EXPECT_EQ(IgnoredWords(d), expected);
    }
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
