// Phonetic codes of the four rule tables, the rule tree, the distance limits,
// and the search's code comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dictionaries/PhoneticsMap.h"
#include "platform/CodePage.h"

namespace lexmend {
namespace {

class ActiveCodePage {
public:
    explicit ActiveCodePage(int id) : old_(TCodePage::Active().Id()) { TCodePage::SetActive(id); }
    ~ActiveCodePage() { TCodePage::SetActive(old_); }

private:
    int old_;
};

TEST(PhoneticsMap, EncodesWithEachTable) {
    struct {
        std::int32_t language;
        std::string word, code;
    } cases[] = {
        {1033, "Knight", "knt"},                  // kept prefix, i vanishes, gh nothing, t
        {1033, "the", "th"},                      // a two-letter word is its own code
        {1033, "a", "a"},                         // one letter, one character
        {1033, "", ""},                           //
        {1033, "mother", "mo0r"},                 // th is the digit zero
        {1033, "boxer", "boksr"},                 // x is two characters
        {1033, "exexexex", "exksksks"},           // ... and costs two of the budget
        {1033, "taxes", "taks"},                  // s after ks collapses
        {1033, "ball", "bal"},                    // a doubled consonant collapses
        {1033, "abbreviation", "abrfxn"},         // collapse into the kept prefix; tio is x
        {1033, "phone", "phn"},                   // the kept prefix is not rewritten
        {1033, "telephone", "telfn"},             // ph is f
        {1033, "judge", "juj"},                   // dge is j, the e only context
        {1033, "watch", "wax"},                   // tch consumes three
        {1033, "rough", "ro"},                    // gh at the end gives nothing
        {1033, "tomahawk", "tomhk"},              // vowel h vowel; w before a consonant vanishes
        {1033, "cheetah", "cht"},                 // ah gives nothing
        {1033, "characteristically", "chrktrst"}, // cut after six mapped characters
        {1036, "Bonjour", "bomgr"},               // French: n is m, j is g
        {1036, "petit", "ped"},                   // t is d, then collapses
        {1029, "Praha", "pr"},                    // general table: h and vowels vanish
        {1029, "zvukovy", "zvkb"},                // v is b
        {0, "fisk", "fik"},                       // s is k, then collapses
    };
    for (const auto& c : cases) {
        TPhoneticsMap map;
        map.SetLanguage(c.language);
        EXPECT_EQ(map.Encode(c.word), c.code) << c.language << " " << c.word;
    }
}

TEST(PhoneticsMap, RussianSoftAndHardConsonantsShareACode) {
    ActiveCodePage page(1251);
    TPhoneticsMap map;
    map.SetLanguage(1049);
    // молоко: л is ль, о is а, к is г.
    EXPECT_EQ(map.Encode("\xEC\xEE\xEB\xEE\xEA\xEE"), "\xEC\xEE\xEB\xFC\xE0\xE3\xE0");
    // конь and кон: the soft sign vanishes, н always carries one.
    EXPECT_EQ(map.Encode("\xEA\xEE\xED\xFC"), "\xEA\xEE\xED\xFC");
    EXPECT_EQ(map.Encode("\xEA\xEE\xED"), "\xEA\xEE\xED\xFC");
    // Upper case is lowered with the code page: КОН.
    EXPECT_EQ(map.Encode("\xCA\xCE\xCD"), "\xEA\xEE\xED\xFC");
}

TEST(PhoneticsMap, DepthAndLimitSettings) {
    TPhoneticsMap map;
    map.SetLanguage(1033);
    map.SetStartDepth(0); // ignored
    EXPECT_EQ(map.PrefixDepth(), 2);
    map.SetStartDepth(1);
    EXPECT_EQ(map.Encode("Knight"), "knt"); // k kept, then n and t
    EXPECT_EQ(map.Encode("ball"), "bl");
    map.SetCollapseRepeats(false);
    EXPECT_EQ(map.Encode("ball"), "bll");
    map.SetCodeLimit(2);
    EXPECT_EQ(map.Encode("characteristically"), "chr");
}

TEST(PhoneticsMap, LongestRuleWinsWithShorterFallback) {
    TReplaceNode root;
    root.AddRule("ab", "X", 2);
    root.AddRule("abcd", "Y", 4);
    struct {
        std::string input;
        std::size_t pos;
        bool found;
        std::string replacement;
        std::int32_t consumed;
    } cases[] = {
        {"abcd", 0, true, "Y", 4}, {"abce", 0, true, "X", 2},  {"abc", 0, true, "X", 2},
        {"a", 0, false, "", 0},    {"zabcd", 1, true, "Y", 4}, {"ab", 2, false, "", 0},
    };
    for (const auto& c : cases) {
        std::string_view replacement;
        std::int32_t consumed = 0;
        ASSERT_EQ(root.FindRule(c.input, c.pos, replacement, consumed), c.found) << c.input;
        if (c.found) {
            EXPECT_EQ(replacement, c.replacement) << c.input;
            EXPECT_EQ(consumed, c.consumed) << c.input;
        }
    }
    root.AddRule("ab", "Z", 1); // replaces the rule
    std::string_view replacement;
    std::int32_t consumed = 0;
    ASSERT_TRUE(root.FindRule("abx", 0, replacement, consumed));
    EXPECT_EQ(replacement, "Z");
    EXPECT_EQ(consumed, 1);
    root.ClearRules();
    EXPECT_FALSE(root.HasBranches());
    EXPECT_FALSE(root.FindRule("abcd", 0, replacement, consumed));
}

TEST(PhoneticsMap, SetLanguageRebuildsOnlyForAnotherLanguage) {
    TPhoneticsMap map;
    EXPECT_EQ(map.RuleLanguage(), -1);
    map.SetLanguage(1033);
    map.AddRule("q", "Q", 1); // a host's own rule
    map.SetLanguage(1033);
    EXPECT_EQ(map.Encode("liquid"), "liQt"); // kept: the table was not rebuilt
    map.SetLanguage(0);
    map.SetLanguage(1033);
    EXPECT_EQ(map.Encode("liquid"), "likt"); // another language replaced every rule
}

// A derived map encodes through the rule tree; the base class through its
// rule lists. Both must give the same codes.
class TTreeMap : public TPhoneticsMap {};

struct TMapSetup {
    std::int32_t language;
    std::int32_t depth, limit;
    bool collapse;
    bool ownRules; // rules of a host's own on top of the table
};

void Configure(TPhoneticsMap& map, const TMapSetup& setup) {
    map.SetLanguage(setup.language);
    map.SetStartDepth(setup.depth);
    map.SetCodeLimit(setup.limit);
    map.SetCollapseRepeats(setup.collapse);
    if (setup.ownRules) {
        map.AddRule("", "?", 1);      // the root's own rule: any byte without one
        map.AddRule("th", "T", 2);    // replaces a table rule
        map.AddRule("ough", "UF", 4); // longer than every table rule
        map.AddRule("sch", "SK", 5);  // consumes past its source
        map.AddRule("tt", "", 1);     // an empty replacement
    }
}

const TMapSetup kSetups[] = {
    {1033, 2, 6, true, false}, {1033, 1, 3, false, false}, {1033, 2, 0, true, false},
    {1033, 3, 40, true, true}, {0, 2, 6, true, false},     {0, 1, 2, false, true},
    {1036, 2, 6, true, false}, {1049, 2, 6, true, false},
};

// In tree order, so that neighbours share their start, with repeats.
std::vector<std::string> SampleWords() {
    std::vector<std::string> words = {
        "",
        "a",
        "ab",
        "abbey",
        "accomodate",
        "accommodate",
        "ach",
        "ache",
        "aha",
        "ahead",
        "boah",
        "boaha",
        "boahb",
        "boahe",
        "boci",
        "bocia",
        "bough",
        "borough",
        "boroughs",
        "bottle",
        "bottleneck",
        "character",
        "charm",
        "cia",
        "ciao",
        "edge",
        "edged",
        "edgy",
        "eight",
        "ghost",
        "knight",
        "KNIGHTS",
        "laugh",
        "mother",
        "motherhood",
        "nation",
        "national",
        "ocean",
        "ohio",
        "phone",
        "photo",
        "school",
        "schooled",
        "sheep",
        "tch",
        "thatch",
        "thought",
        "through",
        "toss",
        "tossed",
        "wax",
        "xylophone",
        "yoyo",
        "yyy",
        "zz",
        "\xEE\xF0\xEE",
        "\xF9\xF3\xEA",
        "\xF1\xF7\xE0",
        std::string(300, 'x'),
    };
    std::sort(words.begin(), words.end());
    return words;
}

TEST(PhoneticsMap, ListedRulesEncodeAsTheTree) {
    ActiveCodePage page(1252);
    for (const TMapSetup& setup : kSetups) {
        TPhoneticsMap listed;
        TTreeMap tree;
        Configure(listed, setup);
        Configure(tree, setup);
        for (const std::string& word : SampleWords()) {
            EXPECT_EQ(listed.Encode(word), tree.Encode(word))
                << setup.language << " " << setup.depth << " " << setup.limit << " " << word;
        }
    }
}

TEST(PhoneticsMap, MatchCodeAgreesWithTheCode) {
    ActiveCodePage page(1252);
    const std::vector<std::string> words = SampleWords();
    for (const TMapSetup& setup : kSetups) {
        TPhoneticsMap listed;
        TTreeMap tree;
        Configure(listed, setup);
        Configure(tree, setup);
        // Targets: every sample's code, its start and a code with one more byte.
        std::vector<std::string> targets;
        for (const std::string& word : words) {
            const std::string code = listed.Encode(word);
            targets.push_back(code);
            targets.push_back(code.substr(0, code.size() / 2));
            targets.push_back(code + "k");
        }
        for (const std::string& target : targets) {
            TPhoneticCodeMatcher matcher(listed, target);
            TPhoneticCodeMatcher treeMatcher(tree, target);
            for (const std::string& word : words) {
                const std::string code = listed.Encode(word);
                const auto expected = code == target ? TPhoneticsMap::TCodeMatch::Equal
                                      : code.size() <= target.size()
                                          ? TPhoneticsMap::TCodeMatch::NotLonger
                                          : TPhoneticsMap::TCodeMatch::Longer;
                EXPECT_EQ(listed.MatchCode(word, target), expected) << target << " " << word;
                EXPECT_EQ(tree.MatchCode(word, target), expected) << target << " " << word;
                EXPECT_EQ(matcher.Match(word), expected) << target << " " << word;
                EXPECT_EQ(treeMatcher.Match(word), expected) << target << " " << word;
            }
        }
    }
}

TEST(PhoneticsMap, NoneBelowOnlyWhenNoLongerWordCanMatch) {
    // Every start of every sample, in tree order as the search meets them;
    // a start said to have no match below must have none among the samples
    // and starts that go on from it.
    ActiveCodePage page(1252);
    std::vector<std::string> words;
    for (const std::string& sample : SampleWords()) {
        for (std::size_t n = 1; n <= sample.size() && n <= 40; ++n) {
            words.push_back(sample.substr(0, n));
        }
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    for (const TMapSetup& setup : kSetups) {
        TPhoneticsMap map;
        Configure(map, setup);
        std::vector<std::string> codes;
        for (const std::string& word : words) {
            codes.push_back(map.Encode(word));
        }
        int pruned = 0;
        for (const std::string& target : codes) {
            TPhoneticCodeMatcher matcher(map, target);
            for (std::size_t i = 0; i < words.size(); ++i) {
                bool noneBelow = true;
                matcher.Match(words[i], 0, &noneBelow);
                if (!noneBelow) {
                    continue;
                }
                ++pruned;
                for (std::size_t j = i; j < words.size() && words[j].starts_with(words[i]); ++j) {
                    EXPECT_NE(codes[j], target) << setup.language << " " << setup.depth << " "
                                                << words[i] << " -> " << words[j];
                }
            }
        }
        EXPECT_GT(pruned, 0) << setup.language; // the test sees some pruning
    }
}

TEST(PhoneticsMap, DistanceAcceptable) {
    TPhoneticsMap map;
    const std::string seven = "abcdefg", twelve = "abcdefghijkl";
    struct {
        const std::string& word;
        std::int32_t distance;
        bool accepted;
    } cases[] = {{seven, 0, true},  {seven, 3, true},   {seven, 4, false},
                 {twelve, 4, true}, {twelve, 5, false}, {std::string(), 0, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(map.DistanceAcceptable(c.word, c.distance), c.accepted)
            << c.word.size() << " " << c.distance;
    }
    map.SetDistanceDivisor(0); // no length limit, the maximum still holds
    EXPECT_TRUE(map.DistanceAcceptable("ab", 4));
    EXPECT_FALSE(map.DistanceAcceptable("ab", 5));
}

} // namespace
} // namespace lexmend
