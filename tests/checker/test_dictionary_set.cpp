// The checker's two parts on their own: the dictionary set (activation, what
// a question may read under the shared lock, hit counts) and the suggester
// (the learned replacement, the byte filter).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/DictionarySet.h"
#include "engine/SpellSuggester.h"
#include "tests/checker/CheckerFixture.h"

namespace lexmend {
namespace {

// Opens the dictionaries of a temporary folder and records what was asked.
class TFolderOpener final : public IDictionaryOpener {
public:
    explicit TFolderOpener(const test::TTempDir& dir) : dir_(dir) {}
    std::unique_ptr<TMainDictionary> OpenMain(const std::string& name) override {
        Calls.push_back("main " + name);
        auto d = std::make_unique<TMainDictionary>();
        d->Open(dir_.File(name));
        if (d->DictionaryFile().empty()) {
            return nullptr;
        }
        return d;
    }
    std::unique_ptr<TCustomDictionary> OpenCustom(const std::string& name) override {
        Calls.push_back("custom " + name);
        auto d = std::make_unique<TCustomDictionary>();
        if (!d->SetDictionaryFile(dir_.File(name))) {
            return nullptr;
        }
        return d;
    }
    std::unique_ptr<TCustomDictionary> OpenWordList(const std::string& name) override {
        Calls.push_back("words " + name);
        return nullptr;
    }
    std::unique_ptr<TMainDictionary> OpenProfile() override {
        Calls.push_back("profile");
        return nullptr;
    }
    std::vector<std::string> Calls;

private:
    const test::TTempDir& dir_;
};

class DictionarySet : public ::testing::Test, protected test::TCheckerFixture {
protected:
    void SetUp() override {
        WriteMain("English.zvm", {"alpha", "beta"});
        WriteMain("French.zvm", {"gamma", "delta"}, 1036);
        WriteCustom("mine.zvu", {{"mineword"}, {"alpha"}, {}});
        WriteCustom("other.zvu", {{}, {"beta"}, {}});
        WriteCustom("map.zvu", {{}, {}, {{"colour", "color"}}});
        names.Main = TStringList{"French.zvm", "Missing.zvm", "English.zvm"};
        names.Custom = TStringList{"other.zvu"};
        names.ActiveCustom = "mine.zvu";
        names.WordLists = TStringList{"list.dic"};
        names.Mapping = "map.zvu";
        names.Learn = true;
        names.Learning = "learn.zvl";
    }
    TDictionaryNames names;
};

TEST_F(DictionarySet, ActivationOpensInOrderAndMappingAndLearningOnce) {
    TDictionarySet set;
    TFolderOpener opener(dir);
    set.Activate(names, opener);
    EXPECT_EQ(opener.Calls,
              (std::vector<std::string>{"main French.zvm", "main Missing.zvm", "main English.zvm",
                                        "profile", "custom other.zvu", "words list.dic",
                                        "custom mine.zvu", "custom map.zvu", "custom learn.zvl"}));
    ASSERT_EQ(set.Main().size(), 2u); // the missing one is left out
    EXPECT_EQ(set.Primary()->LanguageId(), 1036);
    EXPECT_TRUE(set.EnglishLoaded());
    ASSERT_NE(set.ActiveCustom(), nullptr);

    // Open mapping and learning dictionaries stay; forgotten ones open again.
    opener.Calls.clear();
    set.ForgetLearning();
    set.Activate(names, opener);
    EXPECT_EQ(opener.Calls.back(), "custom learn.zvl");
    EXPECT_EQ(std::count(opener.Calls.begin(), opener.Calls.end(), "custom map.zvu"), 0);

    names.Main = TStringList{"French.zvm"};
    set.Activate(names, opener);
    EXPECT_FALSE(set.EnglishLoaded());
}

TEST_F(DictionarySet, SharedReadersReadOnlyWhatIsMappedAndLoaded) {
    TDictionarySet set;
    TFolderOpener opener(dir);
    set.Activate(names, opener);
    EXPECT_FALSE(set.Ready());
    {
        TDictionaryLock::TRead read(set.Lock());
        EXPECT_FALSE(set.InMainDictionaries("alpha"));
        EXPECT_FALSE(set.InAnyDictionary("mineword"));
        EXPECT_FALSE(set.Main()[1]->Mapped()); // a shared reader maps nothing
    }
    {
        TDictionaryLock::TWrite write(set.Lock());
        EXPECT_TRUE(set.InMainDictionaries("alpha")); // maps on the way
        EXPECT_TRUE(set.Main()[1]->Mapped());
        set.MapAndLoad();
    }
    EXPECT_TRUE(set.Ready());
    {
        TDictionaryLock::TRead read(set.Lock());
        EXPECT_TRUE(set.InMainDictionaries("gamma"));
        EXPECT_TRUE(set.InAnyDictionary("mineword"));
        EXPECT_FALSE(set.InAnyDictionary("omega"));
        // Excluded in the active or another custom dictionary, or replaced.
        EXPECT_TRUE(set.Excluded("alpha"));
        EXPECT_TRUE(set.Excluded("beta"));
        EXPECT_TRUE(set.Excluded("colour"));
        EXPECT_FALSE(set.Excluded("gamma"));
    }
    set.SetChanged();
    std::string failures;
    set.Release(failures);
    EXPECT_EQ(failures, "");
    EXPECT_FALSE(set.Main()[0]->Mapped());
    TDictionaryLock::TRead read(set.Lock());
    EXPECT_FALSE(set.InMainDictionaries("gamma"));
}

TEST_F(DictionarySet, HitsFollowTheirDictionaryWhenReordered) {
    TDictionarySet set;
    TFolderOpener opener(dir);
    set.Activate(names, opener);
    for (const char* word : {"alpha", "beta", "alpha", "gamma", "omega"}) {
        set.InMainDictionaries(word);
    }
    EXPECT_EQ(set.MainHits(0), 1u);
    EXPECT_EQ(set.MainHits(1), 3u);
    set.ReorderByHits();
    EXPECT_EQ(set.Primary()->LanguageId(), 1033);
    EXPECT_EQ(set.MainHits(0), 3u);
    EXPECT_EQ(set.MainHits(1), 1u);
    EXPECT_EQ(set.MainHits(7), 0u);
}

// A host that takes the words of the primary dictionary and counts the look-ups.
class TCountingHost final : public ISuggestionHost {
public:
    explicit TCountingHost(TDictionarySet& set) : set_(set) {}
    bool AcceptsCandidate(std::string_view candidate) override {
        ++LookUps;
        return set_.InMainDictionaries(std::string(candidate));
    }
    bool ExcludesWord(const std::string& word) override { return set_.Excluded(word); }
    bool AcceptsWord(const std::string& word) override { return set_.InAnyDictionary(word); }
    void PhoneticsMapSwitched() override {}
    int LookUps = 0;

private:
    TDictionarySet& set_;
};

std::vector<std::string> Words(const TSuggestions& s) {
    std::vector<std::string> words;
    for (const TScoredWord& c : s.Ranked) {
        words.push_back(c.Word);
    }
    return words;
}

class SpellSuggester : public DictionarySet {};

TEST_F(SpellSuggester, LearnedReplacementFirstAndWordsChosenBeforeWinTies) {
    WriteMain("Cards.zvm", {"cart", "card", "care", "cast"});
    names.Main = TStringList{"Cards.zvm"};
    names.Mapping.clear();
    TSuggestionOptions options;
    options.Phonetic = false;
    auto suggest = [&](int maximum) {
        TDictionarySet set;
        TFolderOpener opener(dir);
        set.Activate(names, opener);
        TSpellSuggester suggester;
        TCountingHost host(set);
        return Words(suggester.Suggest("carx", maximum, set, options, host));
    };
    // Without learning: the three one-edit words, in the order they came.
    names.Learn = false;
    const std::vector<std::string> plain = suggest(-1);
    ASSERT_EQ(plain.size(), 3u);
    // The learned replacement is the last of them, the first was chosen
    // before: it beats the other of its score.
    {
        TCustomDictionary learned;
        learned.SetDictionaryFile(dir.File("learn.zvl"));
        learned.AddCorrection("carx", plain[2]);
        learned.AddIgnored(plain[0]);
        learned.Save();
    }
    names.Learn = true;
    EXPECT_EQ(suggest(-1), (std::vector<std::string>{plain[2], plain[0], plain[1]}));
    // A maximum cuts the list; the learned replacement is still first.
    const std::vector<std::string> two = suggest(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], plain[2]);
}

TEST_F(SpellSuggester, MappingReplacesAndByteFilterKeepsTheAnswers) {
    WriteMain("Abc.zvm", {"cab", "abba", "baccab", "acab"});
    names.Main = TStringList{"Abc.zvm"};
    names.Learn = false;
    TDictionarySet set;
    TFolderOpener opener(dir);
    set.Activate(names, opener);
    TSpellSuggester suggester;
    TCountingHost host(set);
    TSuggestionOptions options;
    options.Phonetic = false;

    const TSuggestions mapped = suggester.Suggest("colour", -1, set, options, host);
    EXPECT_TRUE(mapped.Mapped);
    EXPECT_EQ(mapped.Replacement, "color");
    EXPECT_EQ(host.LookUps, 0);

    const TSuggestions all = suggester.Suggest("cabb", -1, set, options, host);
    const int allLookUps = host.LookUps;
    host.LookUps = 0;
    options.PrimaryOnly = true; // only a, b, c (and the possessive endings) can pass
    const TSuggestions filtered = suggester.Suggest("cabb", -1, set, options, host);
    EXPECT_EQ(Words(filtered), Words(all));
    EXPECT_FALSE(Words(all).empty());
    EXPECT_LT(host.LookUps, allLookUps / 2);
    // With the letter case left to the checker's event every candidate is asked.
    host.LookUps = 0;
    options.CustomCases = true;
    EXPECT_EQ(Words(suggester.Suggest("cabb", -1, set, options, host)), Words(all));
    EXPECT_EQ(host.LookUps, allLookUps);
}

} // namespace
} // namespace lexmend
