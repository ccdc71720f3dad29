// The dictionary compiler and the main dictionary reader: the file layout,
// word tests over compressed runs and wide links, refused files, lazy mapping
// and the phonetic candidate search.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dictionaries/DictionaryCompiler.h"
#include "dictionaries/DictionaryUtil.h"
#include "dictionaries/MainDictionary.h"
#include "dictionaries/PhoneticsMap.h"
#include "platform/CodePage.h"
#include "platform/StringList.h"
#include "tests/common/TestUtil.h"

namespace lexmend {
namespace {

std::string Compile(const std::vector<std::string>& words, std::int32_t language = 1033,
                    const std::string& title = "") {
    TDictionaryCompiler compiler;
    compiler.SetLanguageId(language);
    compiler.SetTitle(title);
    for (const std::string& w : words) {
        compiler.AddWord(w);
    }
    return compiler.Build();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<std::string> Dump(TMainDictionary& d) {
    std::vector<std::string> words;
    d.EnumerateWords([&](std::string_view w) { words.emplace_back(w); });
    return words;
}

std::uint32_t Le32At(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = v << 8 | static_cast<std::uint8_t>(s[at + i]);
    }
    return v;
}

// The file of the four words a, at, ate and to, byte for byte.
std::string ExampleFile() {
    std::string f(1024, '\0');
    std::string_view banner = MainDictionaryBanner();
    std::copy(banner.begin(), banner.end(), f.begin());
    f += std::string("\x00", 1);             // no title
    f += std::string("\x00\x00", 2);         // its end
    f += std::string("\x09\x04\x00\x00", 4); // language 1033
    f += std::string("\x04\x00\x00\x00", 4); // words
    f += std::string("\x06\x00\x00\x00", 4); // nodes
    f += std::string("\x06\x00\x00\x00", 4); // C0
    f += std::string(32, '\0');              // C1..C8
    f += std::string("\x00\x00\x00\x20", 4); // root
    f += std::string("\x61\x03\x00\x90", 4); // a
    f += std::string("\x74\x04\x00\x10", 4); // t
    f += std::string("\x74\x05\x00\x90", 4); // t of at
    f += std::string("\x6F\xFF\xFF\x8F", 4); // o of to
    f += std::string("\x65\xFF\xFF\x8F", 4); // e of ate
    f += std::string("\x04\x00\x00\x00", 4); // L
    f += std::string("\x01\x00\x02\x00", 4); // links of the root
    std::string letters(2048, '\0');
    letters.replace(8 * 0x61, 8, std::string("\x01\x01\x00\x00\x03\x00\x00\x00", 8));
    letters.replace(8 * 0x74, 8, std::string("\x00\x01\x00\x00\x04\x00\x00\x00", 8));
    f += letters;
    f += std::string(1024, '\0');
    return f;
}

TEST(DictionaryCompiler, FourWordExampleComesOutByteForByte) {
    TDictionaryCompiler compiler;
    compiler.SetLanguageId(1033);
    // Order and duplicates of the input do not matter.
    for (const char* w : {"to", "ate", "a", "at", "to"}) {
        compiler.AddWord(w);
    }
    std::string image = compiler.Build();
    EXPECT_EQ(image.size(), 4179u);
    EXPECT_EQ(image, ExampleFile());
    EXPECT_EQ(compiler.Stats().words, 4u);
    EXPECT_EQ(compiler.Stats().duplicates, 1u);
    EXPECT_EQ(compiler.Stats().nodes, 6u);
}

TEST(DictionaryCompiler, SkipsWhatTheCodePageCannotHold) {
    TDictionaryCompiler compiler(1252);
    EXPECT_TRUE(compiler.AddUtf8Word("caf\xC3\xA9"));               // café
    EXPECT_FALSE(compiler.AddUtf8Word("\xE6\x97\xA5\xE6\x9C\xAC")); // not in 1252
    EXPECT_FALSE(compiler.AddUtf8Word("bad\xFF"));                  // not UTF-8
    EXPECT_FALSE(compiler.AddWord(""));
    EXPECT_FALSE(compiler.AddWord("tab\there"));
    EXPECT_FALSE(compiler.AddWord(std::string(501, 'x')));
    EXPECT_TRUE(compiler.AddWord(std::string(500, 'x')));
    TMainDictionary d;
    d.OpenImage("mem", compiler.Build());
    d.SetMapped(true);
    EXPECT_EQ(compiler.Stats().skipped, 5u);
    EXPECT_EQ(compiler.Stats().words, 2u);
    EXPECT_TRUE(d.IsWord("caf\xE9"));
    EXPECT_TRUE(d.IsWord(std::string(500, 'x')));
}

TEST(MainDictionary, ReadsTheExampleFile) {
    test::TTempDir dir;
    const std::string path = dir.File("four.zvm");
    WriteBytes(path, ExampleFile());
    TMainDictionary d;
    d.Open(path);
    ASSERT_EQ(d.DictionaryFile(), path);
    EXPECT_FALSE(d.Mapped()); // mapped when asked to
    EXPECT_FALSE(d.IsWord("a"));
    d.SetMapped(true);
    EXPECT_EQ(d.LanguageId(), 1033);
    EXPECT_EQ(d.DeclaredWordCount(), 4u);
    EXPECT_EQ(d.TotalNodes(), 6u);
    EXPECT_EQ(d.DictionaryTitle(), "");
    struct {
        const char* word;
        bool found;
    } cases[] = {{"a", true},     {"at", true},   {"ate", true}, {"to", true},
                 {"", false},     {"t", false},   {"A", false},  {"At", false},
                 {"ates", false}, {"tot", false}, {"b", false},  {"ta", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(d.IsWord(c.word), c.found) << c.word;
    }
    EXPECT_TRUE(d.Mapped());
    EXPECT_EQ(Dump(d), (std::vector<std::string>{"a", "at", "ate", "to"}));
    d.SetMapped(false);
    EXPECT_FALSE(d.Mapped());
    EXPECT_FALSE(d.IsWord("ate"));
    d.SetMapped(true);
    EXPECT_TRUE(d.IsWord("ate"));
}

TEST(MainDictionary, TellsWhetherAWordLiesWithinSomeEditsAndWhenItCannotTell) {
    test::TTempDir dir;
    const std::string path = dir.File("near.zvm");
    WriteBytes(path, Compile({"hello", "world", "Delphi", "tomorrow"}));
    TMainDictionary d;
    d.Open(path);
    ASSERT_EQ(d.DictionaryFile(), path);
    struct {
        const char* word;
        int edits;
        bool isNear;
    } cases[] = {
        {"helo", 1, true},     {"hlelo", 1, true},   // a dropped letter, two exchanged
        {"wrodl", 1, false},   {"wrodl", 2, true},   // two slips
        {"delphi", 0, true},   {"DELPHY", 1, true},  // letter case ignored
        {"tommorow", 2, true}, {"zzzzqq", 2, false}, // far from every word
        {"hijfte", 2, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(d.HasNearWord(c.word, c.edits, 100000), std::optional<bool>(c.isNear))
            << c.word << " within " << c.edits;
    }
    // A walk out of nodes before it found a word cannot tell; branches that
    // cannot come near (no z or q anywhere) cost no nodes.
    EXPECT_EQ(d.HasNearWord("rowmotor", 2, 1), std::nullopt);
    EXPECT_EQ(d.HasNearWord("rowmotor", 2, 100000), std::optional<bool>(false));
    EXPECT_EQ(d.HasNearWord("zzzzqq", 2, 1), std::optional<bool>(false));
}

// Edits between a and b in lower case: letters put in, left out, replaced,
// or two neighbours exchanged (each letter edited once at most).
int RestrictedEditDistance(const std::string& typed, const std::string& word) {
    const TCodePage& cp = TCodePage::Active();
    const std::string a = cp.LowerCase(typed), b = cp.LowerCase(word);
    std::vector<std::vector<int>> t(a.size() + 1, std::vector<int>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        for (std::size_t j = 0; j <= b.size(); ++j) {
            if (i == 0 || j == 0) {
                t[i][j] = static_cast<int>(i + j);
                continue;
            }
            t[i][j] = std::min({t[i - 1][j] + 1, t[i][j - 1] + 1,
                                t[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                t[i][j] = std::min(t[i][j], t[i - 2][j - 2] + 1);
            }
        }
    }
    return t[a.size()][b.size()];
}

// The near-word walk leaves out the branches whose letters or lengths cannot
// come within the limit: what it finds, and in which order, must be what a
// search of every word finds. Words share endings, mix capitals and letters
// outside ASCII, and the typed words are a few edits off, or made up.
TEST(MainDictionary, NearWordsAreExactlyThoseOfASearchOfEveryWord) {
    const std::string alphabet = "aeiourstnlcdmbgkpEASTR'\xE9\xC9";
    std::mt19937 rng(2207);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<std::size_t> length(1, 12);
    std::set<std::string> words{"receive", "Receiver", "separate", "separately",
                                "caf\xE9", "CAF\xC9S", "tomorrow", "it's",
                                "O'Brien", "a",        "an"};
    const std::vector<std::string> endings{"", "s", "ed", "ing", "er", "ment", "ness"};
    while (words.size() < 1500) {
        std::string w;
        for (std::size_t n = length(rng); n > 0; --n) {
            w.push_back(alphabet[pick(rng)]);
        }
        words.insert(w + endings[rng() % endings.size()]);
    }
    TMainDictionary d;
    d.OpenImage("mem", Compile(std::vector<std::string>(words.begin(), words.end())));
    d.SetMapped(true);
    ASSERT_EQ(d.DictionaryFile(), "mem");
    const std::vector<std::string> dump = Dump(d);
    std::vector<std::string> typed{"recieve",  "RECIEVER", "seperatly", "cafe",   "CAFES",
                                   "tommorow", "its",      "obrien",    "xyzzyq", "aaaa"};
    const std::vector<std::string> all(words.begin(), words.end());
    while (typed.size() < 400) {
        std::string w = all[rng() % all.size()];
        for (std::size_t edits = rng() % 4; edits > 0; --edits) {
            const std::size_t at = rng() % (w.size() + 1);
            switch (rng() % 4) {
            case 0:
                w.insert(at, 1, alphabet[pick(rng)]);
                break;
            case 1:
                if (at < w.size())
                    w.erase(at, 1);
                break;
            case 2:
                if (at < w.size())
                    w[at] = alphabet[pick(rng)];
                break;
            default:
                if (at + 1 < w.size())
                    std::swap(w[at], w[at + 1]);
                break;
            }
        }
        if (!w.empty()) {
            typed.push_back(w);
        }
    }
    for (const std::string& t : typed) {
        for (int edits = 0; edits <= 2; ++edits) {
            std::vector<std::string> expected;
            for (const std::string& w : dump) {
                if (RestrictedEditDistance(t, w) <= edits) {
                    expected.push_back(w);
                }
            }
            std::vector<std::string> found;
            d.FindNearWords(t, edits, 1000000, [&](std::string_view w) { found.emplace_back(w); });
            ASSERT_EQ(found, expected) << t << " within " << edits;
            EXPECT_EQ(d.HasNearWord(t, edits, 1000000), std::optional<bool>(!expected.empty()))
                << t << " within " << edits;
        }
    }
}

TEST(MainDictionary, RunsOfExtraCharacters) {
    // u of qu carries i; the long word is split into runs of at most eight.
    const std::string longWord = "antidisestablishment";
    TMainDictionary d;
    d.OpenImage("mem", Compile({"quit", "quiz", longWord, "The", "the"}));
    d.SetMapped(true);
    ASSERT_EQ(d.DictionaryFile(), "mem");
    ASSERT_TRUE(d.IsWord("quit"));
    const auto& counts = d.SectionCounts();
    EXPECT_EQ(counts[1], 1u); // u+"i"
    EXPECT_EQ(counts[8], 2u); // n+"tidisest", a+"blishmen"
    struct {
        std::string word;
        bool found;
    } cases[] = {
        {"quit", true},
        {"quiz", true},
        {"qui", false},
        {"qu", false},
        {"quix", false},
        {"quits", false},
        {"The", true},
        {"the", true},
        {"THE", false},
        {"tHe", false},
        {longWord, true},
        {longWord + "s", false},
        {"antidisest", false}, // ends right after a run
        {"antidises", false},  // ends inside a run
        {"antidisesta", false},
        {"antidisestablishmen", false},
        {"antidisestablishmenx", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(d.IsWord(c.word), c.found) << c.word;
    }
}

// Random word sets: every word is found, nothing else is, and the dump gives
// the set. Small alphabets make long runs; wide ones make nodes
// with eight and more children.
TEST(MainDictionary, RandomWordSetsRoundTrip) {
    struct {
        std::string alphabet;
        std::size_t words, maxLength;
        bool wideLinks;
    } cases[] = {
        {"ab", 300, 24, false},
        {"abcdefghijklmnopqrstuvwxyz'", 2000, 12, false},
        {"\xE0\xE9\xFC"
         "AZaz09-",
         1500, 10, false},
        {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 40000, 14, true},
    };
    std::mt19937 rng(12345);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alphabet);
        std::set<std::string> words;
        std::uniform_int_distribution<std::size_t> len(1, c.maxLength);
        std::uniform_int_distribution<std::size_t> pick(0, c.alphabet.size() - 1);
        while (words.size() < c.words) {
            std::string w;
            for (std::size_t n = len(rng); n > 0; --n) {
                w.push_back(c.alphabet[pick(rng)]);
            }
            words.insert(w);
        }
        std::vector<std::string> list(words.begin(), words.end());
        std::shuffle(list.begin(), list.end(), rng);
        TMainDictionary d;
        d.OpenImage("mem", Compile(list));
        d.SetMapped(true);
        ASSERT_EQ(d.DictionaryFile(), "mem");
        EXPECT_EQ(d.TotalNodes() >= 65535, c.wideLinks) << d.TotalNodes();
        EXPECT_EQ(d.DeclaredWordCount(), words.size());
        // Without the index of long child lists the answers are the same.
        TMainDictionary plain;
        plain.SetListIndex(false);
        plain.OpenImage("mem", Compile(list));
        plain.SetMapped(true);
        for (const std::string& w : words) {
            ASSERT_TRUE(d.IsWord(w)) << w;
            ASSERT_TRUE(plain.IsWord(w)) << w;
        }
        std::size_t probes = 0;
        while (probes < 3000) {
            std::string w;
            for (std::size_t n = len(rng) + 1; n > 0; --n) {
                w.push_back(c.alphabet[pick(rng)]);
            }
            if (!words.count(w)) {
                ASSERT_FALSE(d.IsWord(w)) << w;
                ASSERT_FALSE(plain.IsWord(w)) << w;
                ++probes;
            }
        }
        // The dump gives every word once.
        std::vector<std::string> dump = Dump(d);
        std::sort(dump.begin(), dump.end());
        EXPECT_EQ(dump, std::vector<std::string>(words.begin(), words.end()));
    }
}

// An inflected language's list (many stems sharing the same endings) makes
// a plain tree larger than the format can hold; the compiler then stores
// each distinct subtree once, and every word still reads back.
TEST(MainDictionary, ListsTooLargeForAPlainTreeShareTheirEndings) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::set<std::string> stems;
    while (stems.size() < 8000) {
        std::string w;
        for (int n = 0; n < 7; ++n) {
            w.push_back(static_cast<char>(letter(rng)));
        }
        stems.insert(w);
    }
    const std::vector<std::string> endings = {
        "",       "s",     "e",    "es",    "er",    "ers",     "ez",     "ons",    "ont",
        "ait",    "aient", "ais",  "ant",   "ante",  "antes",   "ants",   "erai",   "eras",
        "era",    "erons", "erez", "eront", "erais", "erait",   "erions", "eriez",  "eraient",
        "ai",     "as",    "a",    "âmes",  "âtes",  "èrent",   "ée",     "ées",    "és",
        "ions",   "iez",   "asse", "asses", "ât",    "assions", "assiez", "assent", "ement",
        "ements", "eur",   "eurs", "euse",  "euses", "ation",   "ations", "able",   "ables",
        "ité",    "ités",  "isme", "ismes", "iste",  "istes"};
    std::vector<std::string> list;
    for (const std::string& stem : stems) {
        for (const std::string& ending : endings) {
            list.push_back(stem + ending);
        }
    }
    TDictionaryCompiler compiler;
    for (const std::string& w : list) {
        ASSERT_TRUE(compiler.AddUtf8Word(w));
    }
    const std::string image = compiler.Build();
    // Shared: far fewer nodes than the words would need as a plain tree.
    EXPECT_LT(compiler.Stats().nodes, list.size() / 4);
    TMainDictionary d;
    d.OpenImage("mem", image);
    d.SetMapped(true);
    EXPECT_EQ(d.DeclaredWordCount(), list.size());
    TCodePage::SetActive(1252);
    const TCodePage& cp = TCodePage::Active();
    for (const std::string& w : list) {
        ASSERT_TRUE(d.IsWord(cp.FromUtf8(w))) << w;
    }
    for (const std::string& stem : stems) {
        for (const char* wrong : {"x", "ee", "eraie", "antess", "i"}) {
            ASSERT_FALSE(d.IsWord(stem + wrong)) << stem << wrong;
        }
        ASSERT_FALSE(d.IsWord(stem.substr(0, 6)));
    }
    EXPECT_EQ(Dump(d).size(), list.size());
}

TEST(MainDictionary, WideLinksAreVariableBigEndian) {
    std::vector<std::string> words;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> letter('a', 'z');
    while (words.size() < 30000) {
        std::string w;
        for (int n = 0; n < 9; ++n) {
            w.push_back(static_cast<char>(letter(rng)));
        }
        words.push_back(w);
    }
    const std::string image = Compile(words);
    TMainDictionary d;
    d.OpenImage("mem", image);
    d.SetMapped(true);
    ASSERT_GE(d.TotalNodes(), 65535u);
    std::size_t end = 1075;
    for (int k = 0; k < 9; ++k) {
        end += std::size_t(d.SectionCounts()[k]) * (4 + k);
    }
    const std::uint32_t linkageSize = Le32At(image, end);
    const std::string linkage = image.substr(end + 4, linkageSize);
    // The root has 26 children: a count byte, then links 1 and 2 as two bytes
    // with bit 7 set.
    const std::uint32_t root = Le32At(image, 1075);
    EXPECT_EQ((root >> 28) & 7, 0u);
    const std::uint32_t at = (root >> 8) & 0xFFFFF;
    EXPECT_EQ(std::uint8_t(linkage[at]), 26);
    EXPECT_EQ(linkage.substr(at + 1, 4), std::string("\x80\x01\x80\x02", 4));
    // The last link names one of the last nodes: three bytes, bit 7 clear.
    const std::uint32_t last = std::uint32_t(std::uint8_t(linkage[linkageSize - 3])) << 16 |
                               std::uint32_t(std::uint8_t(linkage[linkageSize - 2])) << 8 |
                               std::uint8_t(linkage[linkageSize - 1]);
    EXPECT_LT(std::uint8_t(linkage[linkageSize - 3]), 0x80);
    EXPECT_GE(last, 0x8000u);
    EXPECT_LT(last, d.TotalNodes());
    for (const std::string& w : words) {
        ASSERT_TRUE(d.IsWord(w)) << w;
    }
}

// A long child list is searched through an index built at mapping; damaged
// links must give the answers of a scan in file order: a link to no node is
// skipped, and of two children with the same character the first wins.
TEST(MainDictionary, LongChildListsFollowFileOrderWhenDamaged) {
    // Below "a" the children b..o (b first: it has the most words below it);
    // the c below "ab" ends no word.
    std::vector<std::string> words{"abcd", "abx"};
    for (char c = 'b'; c <= 'o'; ++c) {
        words.push_back(std::string("a") + c);
    }
    const std::string image = Compile(words);
    TMainDictionary plain;
    plain.OpenImage("mem", image);
    ASSERT_LT(plain.TotalNodes(), 65535u); // two-byte links
    std::size_t end = 1075;
    std::array<std::size_t, 10> first{};
    for (int k = 0; k < 9; ++k) {
        first[k + 1] = first[k] + plain.SectionCounts()[k];
        end += std::size_t(plain.SectionCounts()[k]) * (4 + k);
    }
    const std::size_t linkage = end + 4;
    const std::size_t letters = linkage + Le32At(image, end);
    const std::size_t entry = letters + 8 * 'a';
    ASSERT_EQ(std::uint8_t(image[entry + 1]), 14);
    const std::size_t links = linkage + Le32At(image, entry + 4);
    auto link = [&](int i) {
        return std::uint32_t(std::uint8_t(image[links + 2 * i])) |
               std::uint32_t(std::uint8_t(image[links + 2 * i + 1])) << 8;
    };
    auto nodeAt = [&](std::uint32_t index) {
        std::size_t at = 1075;
        int k = 0;
        while (index >= first[k + 1]) {
            at += std::size_t(plain.SectionCounts()[k]) * (4 + k);
            ++k;
        }
        return at + (index - first[k]) * (4 + k);
    };
    ASSERT_EQ(image[nodeAt(link(0))], 'b');
    // The c below "ab": the first of the two children of b.
    const std::uint32_t b = Le32At(image, nodeAt(link(0)));
    ASSERT_EQ((b >> 28) & 7, 2u);
    const std::size_t bLinks = linkage + ((b >> 8) & 0xFFFFF);
    const std::uint32_t cBelowB = std::uint32_t(std::uint8_t(image[bLinks])) |
                                  std::uint32_t(std::uint8_t(image[bLinks + 1])) << 8;
    ASSERT_EQ(image[nodeAt(cBelowB)], 'c');
    int cLink = 0;
    while (image[nodeAt(link(cLink))] != 'c') {
        ++cLink;
    }
    auto setLink = [&](std::string& bytes, int i, std::uint32_t target) {
        bytes[links + 2 * i] = char(target & 0xFF);
        bytes[links + 2 * i + 1] = char(target >> 8);
    };
    std::string noNode = image, twice = image;
    setLink(noNode, cLink, 0xFFFF); // c of "ac" leads nowhere
    setLink(twice, 0, cBelowB);     // the first child is now a c that ends no word
    struct {
        const std::string* bytes;
        std::string word;
        bool found;
    } cases[] = {
        {&image, "ab", true},   {&image, "ac", true},    {&image, "ao", true},
        {&image, "abcd", true}, {&image, "ap", false},   {&image, "acd", false},
        {&noNode, "ac", false}, {&noNode, "ad", true},   {&noNode, "ao", true},
        {&twice, "ab", false},  {&twice, "ac", false},   {&twice, "acd", true},
        {&twice, "ad", true},   {&twice, "abcd", false},
    };
    for (const auto& c : cases) {
        TMainDictionary d;
        d.OpenImage("mem", *c.bytes);
        d.SetMapped(true);
        EXPECT_EQ(d.IsWord(c.word), c.found) << c.word
                                             << (c.bytes == &noNode  ? " (no node)"
                                                 : c.bytes == &twice ? " (twice)"
                                                                     : "");
    }
}

TEST(MainDictionary, RefusesForeignShortAndTruncatedFiles) {
    test::TTempDir dir;
    const std::string good = Compile({"alpha", "beta"}, 1033, "Test");
    std::string oneByteOff = good;
    oneByteOff[60] ^= 0x01;
    std::string zeroInBanner = good;
    zeroInBanner[100] = '\0';
    struct {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"exact1024", good.substr(0, 1024), "truncated or damaged"},
        {"banner", oneByteOff, "not a main dictionary of this build"},
        {"zero", zeroInBanner, "not a main dictionary of this build"},
        {"header", good.substr(0, 1030), "truncated or damaged"},
        {"empty", "", "not a main dictionary of this build"},
        // A file cut short opens no more than a foreign one: mapped later,
        // it would find nothing and every word would count as misspelled.
        {"truncated", good.substr(0, good.size() - 1), "truncated or damaged"},
        {"tables", good.substr(0, good.size() - 3000), "truncated or damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".zvm");
        WriteBytes(path, c.bytes);
        TMainDictionary d;
        d.Open(path);
        d.SetMapped(true);
        EXPECT_EQ(d.DictionaryFile(), "");
        EXPECT_EQ(d.OpenError(), c.error);
        EXPECT_FALSE(d.IsWord("alpha"));
        EXPECT_FALSE(d.Mapped());
    }
    TMainDictionary missing;
    missing.Open(dir.File("none.zvm"));
    EXPECT_EQ(missing.DictionaryFile(), "");
    EXPECT_EQ(missing.OpenError(), "no such file");
    TMainDictionary folder;
    folder.Open(dir.Path());
    EXPECT_EQ(folder.OpenError(), "not a regular file");
    TMainDictionary fine;
    WriteBytes(dir.File("good.zvm"), good);
    fine.Open(dir.File("good.zvm"));
    fine.SetMapped(true);
    EXPECT_EQ(fine.OpenError(), "");
    EXPECT_TRUE(fine.IsWord("alpha"));
}

TEST(MainDictionary, ReopenResetsHitCounterAndKeepsMapping) {
    test::TTempDir dir;
    const std::string a = dir.File("a.zvm"), b = dir.File("b.zvm");
    WriteBytes(a, Compile({"one"}, 1033, "First"));
    WriteBytes(b, Compile({"two"}, 1036,
                          "Fran\xC3\xA7"
                          "ais"));
    TMainDictionary d;
    d.Open(a);
    d.SetMapped(true);
    EXPECT_TRUE(d.IsWord("one"));
    d.IncHitCounter();
    EXPECT_EQ(d.DictionaryTitle(), "First");
    d.Open(b);
    EXPECT_EQ(d.HitCounter(), 0u);
    EXPECT_TRUE(d.Mapped());
    EXPECT_EQ(d.DictionaryTitle(), "Fran\xE7"
                                   "ais");
    EXPECT_EQ(d.LanguageId(), 1036);
    EXPECT_FALSE(d.IsWord("one"));
    EXPECT_TRUE(d.IsWord("two"));
    // A failed open leaves the dictionary on its file.
    d.Open(dir.File("missing.zvm"));
    EXPECT_EQ(d.DictionaryFile(), b);
    EXPECT_TRUE(d.IsWord("two"));
}

TEST(MainDictionary, PhoneticCandidatesShareTheCode) {
    TPhoneticsMap map;
    map.SetLanguage(1033);
    TMainDictionary d;
    d.OpenImage("mem", Compile({"knight", "knit", "knot", "knitting", "kn", "night", "Knut", "knob",
                                "knighthood", "knotty"}));
    TStringList list;
    list.Add("KNOT"); // already there in another case
    d.FindPhoneticCandidates("Knight", map, list);
    // Only words under the prefix "Kn" (as typed) with the code knt.
    EXPECT_EQ(list.Text(), "KNOT\r\nKnut\r\n");
    TStringList lower;
    d.FindPhoneticCandidates("knight", map, lower);
    // knotty codes as knt too; knitting and knighthood code longer.
    EXPECT_EQ(lower.Text(), "knight\r\nknit\r\nknot\r\nknotty\r\n");
    for (const std::string& w : lower) {
        EXPECT_EQ(map.Encode(w), "knt");
    }
    TStringList none;
    d.FindPhoneticCandidates("k", map, none); // a one-character code: no search
    d.FindPhoneticCandidates("zz", map, none);
    EXPECT_EQ(none.Count(), 0);
}

TEST(MainDictionary, PhoneticSearchStartsInsideARun) {
    TPhoneticsMap map;
    map.SetLanguage(1033);
    map.SetStartDepth(3);
    TMainDictionary d;
    // s carries the run "tr" below the first-level node a.
    d.OpenImage("mem", Compile({"astronaut", "astral", "astrid"}));
    TStringList list;
    d.FindPhoneticCandidates("astrel", map, list);
    EXPECT_EQ(list.Text(), "astral\r\n");
}

TEST(MainDictionary, PhoneticSearchStopsAddingPast500) {
    // kn + one to four vowels + t: 780 words, all coded knt.
    std::vector<std::string> words;
    const std::string vowels = "aeiou";
    std::vector<std::string> middles{""};
    for (int len = 1; len <= 4; ++len) {
        std::vector<std::string> longer;
        for (const std::string& m : middles) {
            for (char v : vowels) {
                longer.push_back(m + v);
            }
        }
        for (const std::string& m : longer) {
            words.push_back("kn" + m + "t");
        }
        middles = longer;
    }
    ASSERT_EQ(words.size(), 780u);
    TPhoneticsMap map;
    map.SetLanguage(1033);
    TMainDictionary d;
    d.OpenImage("mem", Compile(words));
    TStringList list;
    d.FindPhoneticCandidates("knight", map, list);
    EXPECT_EQ(list.Count(), 501);
}

} // namespace
} // namespace lexmend
