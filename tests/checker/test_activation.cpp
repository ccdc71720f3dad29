// Building, releasing and rebuilding the dictionary set.
#include <gtest/gtest.h>

#include "tests/checker/CheckerFixture.h"

namespace lexmend::test {
namespace {

// Each test gets small dictionary files written fresh by SetUp and builds its own checker over
// them. The tests then change names, options or lists and look at which dictionaries are open,
// mapped or loaded. Opening waits for the first question; once the set is active, a changed name
// rebuilds it. Releasing drops the contents but leaves the dictionary objects in the set, so a
// later question can load them again.
class Activation : public ::testing::Test, public TCheckerFixture {
protected:
    void SetUp() override {
        WriteMain("English.zvm", {"the", "cat"});
        // The three lists are accepted words, excluded words and replacement pairs, in that order.
        WriteCustom("mine.zvu", {{"zorp"}, {}, {}});
        WriteCustom("other.zvu", {{"blit"}, {}, {}});
        WriteCustom("map.zvu", {{}, {}, {{"colour", "color"}}});
    }
};

TEST_F(Activation, MappingDictionaryNameOpensNothingBeforeACheckAndEverythingAfter) {
    auto spell = MakeChecker({"English.zvm"}, {"mine.zvu"}, {});
    int activations = 0;
    spell->OnDictionariesChanged = [&](TZelvikSpell3Base&) { ++activations; };
    spell->SetMappingDictionaryName("map.zvu");
    EXPECT_EQ(activations, 0);
    EXPECT_TRUE(spell->MainDictionaries().empty());
    EXPECT_EQ(spell->MappingDictionary(), nullptr);

    EXPECT_TRUE(spell->IsWordAcceptable("cat")); // the first question activates
    EXPECT_EQ(activations, 1);
    ASSERT_NE(spell->MappingDictionary(), nullptr);
    EXPECT_TRUE(spell->IsWordExcluded("colour")); // a forced replacement bars the word

    spell->SetMappingDictionaryName("");
    // No question is asked between the change and this count: an active set is rebuilt by the
    // setter itself, so the count goes from 1 to 2.
    EXPECT_EQ(activations, 2); // the whole set reopened at once
    EXPECT_EQ(spell->MappingDictionary(), nullptr);
    ASSERT_EQ(spell->MainDictionaries().size(), 1u);
    EXPECT_FALSE(spell->IsWordExcluded("colour"));
}

TEST_F(Activation, SwitchingTheActiveCustomDictionaryClearsUndoButOptionsDoNot) {
    auto spell = MakeChecker({"English.zvm"}, {"mine.zvu", "other.zvu"}, {soUpcase});
    EXPECT_TRUE(spell->IsWordAcceptable("zorp"));
    EXPECT_TRUE(spell->IsWordAcceptable("blit")); // another custom dictionary
    // An empty record is enough to make CanUndo true, so a later false shows that the list was
    // cleared.
    spell->UndoList.push_back(std::make_unique<TZelvikUndo>());

    TSpellOptions options{soUpcase, soNumbers};
    spell->Config().SetOptions(options.Word());
    EXPECT_TRUE(spell->CanUndo());
    // "abc1" is in none of the dictionaries, so only the options just set can let it through.
    EXPECT_TRUE(spell->IsWordAcceptable("abc1")); // the rules follow the options

    spell->Config().SetActiveCustom("other.zvu");
    EXPECT_FALSE(spell->CanUndo());
    ASSERT_NE(spell->ActiveCustomDictionary(), nullptr);
    EXPECT_EQ(ExtractFileName(spell->ActiveCustomDictionary()->DictionaryFile()), "other.zvu");
    // The active dictionary is held apart from this list. Of the two configured, "other.zvu" is
    // now active, which leaves "mine.zvu" here, and its words still count.
    ASSERT_EQ(spell->CustomDictionaries().size(), 1u);
    EXPECT_EQ(ExtractFileName(spell->CustomDictionaries()[0]->DictionaryFile()), "mine.zvu");
    EXPECT_TRUE(spell->IsWordAcceptable("zorp"));
}

TEST_F(Activation, KeepDictionariesActiveHoldsFilesUntilSwitchedOff) {
    auto spell = MakeChecker({"English.zvm"}, {"mine.zvu"}, {});
    spell->SetKeepDictionariesActive(true);
    EXPECT_TRUE(spell->IsWordAcceptable("zorp"));
    // While the keep setting is on, this call leaves the files mapped and loaded.
    spell->DeactivateDictionaries();
    ASSERT_EQ(spell->MainDictionaries().size(), 1u);
    EXPECT_TRUE(spell->MainDictionaries()[0]->Mapped());
    EXPECT_TRUE(spell->ActiveCustomDictionary()->ContentLoaded());

    // Switching the setting off releases the files by itself, without a second call to
    // DeactivateDictionaries.
    spell->SetKeepDictionariesActive(false);
    EXPECT_FALSE(spell->MainDictionaries()[0]->Mapped());
    EXPECT_FALSE(spell->ActiveCustomDictionary()->ContentLoaded());
    EXPECT_TRUE(spell->IsWordAcceptable("zorp")); // loads again on demand
    EXPECT_TRUE(spell->MainDictionaries()[0]->Mapped());
}

TEST_F(Activation, ReleasingSavesAddedWordsAndMissingDictionariesAreLeftOut) {
    auto spell = MakeChecker({"English.zvm", "Missing.zvm"}, {"mine.zvu"}, {});
    // Besides showing that "frob" is unknown, this question activates the set, which the active
    // dictionary used below depends on.
    EXPECT_FALSE(spell->IsWordAcceptable("frob"));
    EXPECT_EQ(spell->MainDictionaries().size(), 1u);
    {
        auto change = spell->LockDictionaries();
        EXPECT_TRUE(spell->ActiveCustomDictionary()->AddIgnored("frob"));
        EXPECT_TRUE(spell->IsWordAcceptable("frob")); // the holding thread may still ask
    }
    spell->DeactivateDictionaries();
    // A separate object reads the file from disk, so it finds "frob" only if the release wrote it.
    TCustomDictionary reread;
    ASSERT_TRUE(reread.SetDictionaryFile(dir.File("mine.zvu")));
    EXPECT_TRUE(reread.IsIgnored("frob"));
}

TEST_F(Activation, RemovingTheEnglishDictionaryWithdrawsThePossessiveRule) {
    // The German list also holds "cat", so once English is gone "cat's" fails because of its
    // ending, not its stem.
    WriteMain("German.zvm", {"the", "cat"}, 1031);
    auto spell = MakeChecker({"English.zvm", "German.zvm"}, {}, {});
    EXPECT_TRUE(spell->IsWordAcceptable("cat's"));
    EXPECT_TRUE(spell->EnglishLoaded());
    // This is a reference to the live list, so deleting from it changes the configuration
    // directly, and the set follows before any further question.
    TStringList& mains = spell->Config().ConfiguredMainDictionaries();
    mains.Delete(mains.IndexOf("English.zvm"));
    EXPECT_FALSE(spell->EnglishLoaded());
    EXPECT_FALSE(spell->IsWordAcceptable("cat's"));
}

TEST_F(Activation, CustomDictionaryFilesAreManagedThroughTheConfiguration) {
    auto spell = MakeChecker({"English.zvm"}, {"mine.zvu"}, {});
    // Names may come without an extension: "fresh" becomes "fresh.zvu" both on disk and in the
    // configured list.
    spell->NewCustomDictionary("fresh");
    EXPECT_TRUE(FileExists(dir.File("fresh.zvu")));
    EXPECT_GE(spell->Config().ConfiguredCustomDictionaries().IndexOf("fresh.zvu"), 0);

    EXPECT_TRUE(spell->RenameCustomDictionary("fresh.zvu", "renamed"));
    EXPECT_FALSE(FileExists(dir.File("fresh.zvu")));
    EXPECT_TRUE(FileExists(dir.File("renamed.zvu")));
    EXPECT_FALSE(spell->RenameCustomDictionary("renamed.zvu", "mine")); // the name is taken

    // Made active first, so that the deletion has to choose a new active dictionary.
    spell->Config().SetActiveCustom("renamed.zvu");
    spell->DeleteCustomDictionary("renamed.zvu");
    EXPECT_FALSE(FileExists(dir.File("renamed.zvu")));
    EXPECT_LT(spell->Config().ConfiguredCustomDictionaries().IndexOf("renamed.zvu"), 0);
    EXPECT_EQ(spell->Config().ActiveCustomName(), "mine.zvu"); // the first remaining one

    // An existing file keeps its words when "created" again.
    spell->NewCustomDictionary("other");
    // SetUp wrote "other.zvu" with "blit", but this checker was not configured with it; reading
    // the file again shows that its content survived.
    TCustomDictionary reread;
    ASSERT_TRUE(reread.SetDictionaryFile(dir.File("other.zvu")));
    EXPECT_TRUE(reread.IsIgnored("blit"));
}

TEST_F(Activation, RegistryStoreKeepsTheConfigurationBetweenCheckers) {
    {
        // The inner block destroys the first checker before the second is built, so only the store
        // can carry the settings across.
        auto spell = MakeChecker({"English.zvm"}, {"mine.zvu"}, {});
        spell->SetConfigStorage(TConfigStorage::csRegistry);
        spell->SetConfigRegistryKey("Software\\Test\\Spelling");
        EXPECT_TRUE(spell->IsWordAcceptable("zorp"));
        spell->Config().SetActiveCustom("other.zvu");
    }
    auto spell = MakeChecker({}, {}, {});
    spell->SetConfigStorage(TConfigStorage::csRegistry);
    // The key must match the first checker's, and it is set before the first question opens the
    // dictionaries.
    spell->SetConfigRegistryKey("Software\\Test\\Spelling");
    EXPECT_TRUE(spell->IsWordAcceptable("cat")); // main list from the store, not the defaults
    EXPECT_EQ(spell->Config().ActiveCustomName(), "other.zvu");
}

} // namespace
} // namespace lexmend::test
