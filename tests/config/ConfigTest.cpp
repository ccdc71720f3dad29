// The spelling configuration: first-run defaults, the four storage kinds,
// list storage, option values, setters and their notifications.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <vector>

#include "dictionaries/PathMacros.h"
#include "dictionaries/ZelvikConfig.h"
#include "engine/SpellTypes.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "tests/common/TestUtil.h"

namespace lexmend {
namespace {

using test::TTempDir;
using test::TTempRegistry;

// The option set that the fake owner offers as its default. First-run tests expect exactly these
// five options back, and each option left out must be stored as "-".
const TSpellOptionsWord kDefaultOptions =
    TSpellOptions{soLiveSpelling, soNumbers, soInternet, soAbbreviations, soPrimaryOnly}.Word();

// Copies the list into a vector so that the expectations compare element by element, order
// included, and print the entries when they differ.
std::vector<std::string> Items(const TStringList& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

// A spell checker stand-in: the settings the configuration asks for, a
// key/value store for the host events, and a record of the notifications.
class TFakeOwner : public IConfigOwner {
public:
    // The settings are plain public fields, so a test changes them before it builds a
    // TZelvikConfig, and sometimes while one is alive. The initial values describe a registry
    // store with one main dictionary, no custom ones and word processor dictionaries off by
    // default.
    TConfigStorage storage = TConfigStorage::csRegistry;
    std::string id = "tester";
    std::string fileName;
    std::string registryKey = "Software\\LexmendTest\\Spelling";
    bool useWord = true;
    bool defaultUseWord = false;
    TStringList defaultMain{"American.zvm"};
    TStringList defaultCustom;
    std::string defaultActive = "%ConfigID%.zvu";
    TSpellOptionsWord defaultOptions = kDefaultOptions;
    TStringList wordFiles{"/docs/words.dic"};

    // Stands in for the store when the kind is csCallback. The identifier is part of the key, so a
    // test that seeds it must use the owner's id as prefix, as in "tester|_DialogY".
    std::map<std::string, std::string> events; // "<id>|<key>" -> value
    // Counts of the calls that the configuration makes on its owner. Tests compare them to show
    // that a step did or did not reach the store or send a notification.
    int reads = 0;
    int writes = 0;
    int loaded = 0;
    int saved = 0;
    // One entry for each ConfigChanged call, holding its reload flag, so a test can check both how
    // many notifications came and of which sort.
    std::vector<bool> changes;

    TConfigStorage ConfigStorage() const override { return storage; }
    std::string ConfigID() const override { return id; }
    std::string ConfigFilename() const override { return fileName; }
    std::string ConfigRegistryKey() const override { return registryKey; }
    bool ConfigUseMSWordCustom() const override { return useWord; }
    bool ConfigDefaultUseMSWordCustom() const override { return defaultUseWord; }
    const TStringList& ConfigDefaultMain() const override { return defaultMain; }
    const TStringList& ConfigDefaultCustom() const override { return defaultCustom; }
    std::string ConfigDefaultActiveCustom() const override { return defaultActive; }
    TSpellOptionsWord ConfigDefaultOptions() const override { return defaultOptions; }
    const TStringList& GetMSWordCustomDictionaryFiles() override { return wordFiles; }

    void ReadConfigString(const std::string& configId, const std::string& key,
                          const std::string& defaultValue, std::string& value) override {
        ++reads;
        // The caller must pass `value` already holding the default, because a key that is not in
        // the map leaves it untouched and the default then stands as the answer.
        EXPECT_EQ(value, defaultValue);
        if (auto it = events.find(configId + "|" + key); it != events.end()) {
            value = it->second;
        }
    }
    void WriteConfigString(const std::string& configId, const std::string& key,
                           const std::string& value) override {
        ++writes;
        events[configId + "|" + key] = value;
    }
    void ConfigLoaded() override { ++loaded; }
    void ConfigSaved() override { ++saved; }
    void ConfigChanged(bool reload) override { changes.push_back(reload); }
};

// Returned by Stored for a key that is not there, so that a missing value and a stored empty
// string stay distinguishable.
constexpr const char* kAbsent = "<absent>";

class ConfigTest : public ::testing::Test {
protected:
    // Neither folder in this path exists when a test begins, so a csFile save succeeds only if the
    // folders are created on the way.
    ConfigTest() { owner.fileName = dir.File("nested/deeper/Spell.cfg"); }

    // The stored value `key` of the owner's current store, read directly.
    std::string Stored(const std::string& key) {
        // The store is found from the owner's current storage and id, not from those a
        // configuration was built with. The id is used literally: a macro in it must be replaced
        // by its value before this is called.
        switch (owner.storage) {
        case TConfigStorage::csRegistry: {
            TRegistry reg;
            // With the initial settings the key opened is \Software\LexmendTest\Spelling\tester.
            // The separate existence test is what lets a missing value come back as kAbsent.
            if (!reg.OpenKeyReadOnly("\\" + owner.registryKey + "\\" + owner.id) ||
                !reg.ValueExists(key)) {
                return kAbsent;
            }
            return reg.ReadString(key);
        }
        case TConfigStorage::csFile:
            // In the file kind the identifier names the section, and the keys are the same as in
            // the other kinds.
            return TIniFile(owner.fileName).ReadString(owner.id, key, kAbsent);
        case TConfigStorage::csCallback: {
            auto it = owner.events.find(owner.id + "|" + key);
            return it == owner.events.end() ? kAbsent : it->second;
        }
        case TConfigStorage::csNone:
            break;
        }
        return kAbsent;
    }

    // Redirects the registry store and the user data folder for one test. A configuration declared
    // in a test body is destroyed before the fixture's members, so the save in its destructor
    // still lands in this temporary store and still finds its owner alive.
    TTempRegistry registry;
    TTempDir dir;
    TFakeOwner owner;
};

// The first load of a fresh store takes the defaults and stores them at once
// (so that a second process starting now reads them); a save writes them all.
TEST_F(ConfigTest, FirstRunTakesTheDefaultsAndStoresThemAtOnce) {
    // The identifier is itself a macro, which checks that it is expanded both in the place where
    // values are stored and in the name of the active dictionary.
    owner.id = "%UserName%";
    owner.defaultCustom = TStringList{"Team.zvu"};
    TZelvikConfig config(&owner);
    // Building the object loads nothing. The first getter below does, which is why ConfigReady
    // turns true only after it.
    EXPECT_FALSE(config.ConfigReady());

    EXPECT_EQ(Items(config.ConfiguredMainDictionaries()), std::vector<std::string>{"American.zvm"});
    EXPECT_TRUE(config.ConfigReady());
    // The active dictionary, checked further down, is not added to this list on a first run: the
    // list holds just the owner's default.
    EXPECT_EQ(Items(config.ConfiguredCustomDictionaries()), std::vector<std::string>{"Team.zvu"});
    EXPECT_TRUE(config.ConfiguredWordDictionaries().Empty());
    EXPECT_TRUE(config.AddedDictionaryFolders().Empty());
    EXPECT_EQ(config.CurrentOptions(), kDefaultOptions);
    EXPECT_EQ(config.DialogLeft(), -1);
    EXPECT_EQ(config.DialogTop(), -1);
    // The default "%ConfigID%.zvu" goes through two macros here: the identifier is "%UserName%",
    // which in turn becomes the user's name.
    EXPECT_EQ(config.ActiveCustomName(), MacroUserName() + ".zvu");
    EXPECT_EQ(owner.loaded, 1);
    EXPECT_EQ(owner.changes, std::vector<bool>{true});
    // Still dirty although the load has already stored the defaults, so the Save below does its
    // work and reports to the owner once.
    EXPECT_TRUE(config.ConfigDirty());

    owner.id = MacroUserName(); // where the store puts the values
    // These two are read before Save is called, so they can only come from the load itself.
    EXPECT_EQ(Stored("_FirstRun"), "+");
    EXPECT_EQ(Stored("_Main_0"), "American.zvm");
    config.Save();
    EXPECT_EQ(owner.saved, 1);
    EXPECT_FALSE(config.ConfigDirty());
    // Shows the stored layout: a list is a count plus numbered entries, an option is one "+" or
    // "-" value, and a dialog position that was not set is "-1". Options that are off are written
    // too.
    const std::map<std::string, std::string> expected = {
        {"_FirstRun", "+"},
        {"_Main_count", "1"},
        {"_Main_0", "American.zvm"},
        {"_Custom_count", "1"},
        {"_Custom_0", "Team.zvu"},
        {"_MSWordCustom_count", "0"},
        {"_ActiveCustom", MacroUserName() + ".zvu"},
        {"_soLiveSpelling", "+"},
        {"_soNumbers", "+"},
        {"_soPrimaryOnly", "+"},
        {"_soLiveCorrect", "-"},
        {"_soDUalCaps", "-"},
        {"_soUser4", "-"},
        {"_DialogX", "-1"},
        {"_DialogY", "-1"},
        {"_NewPaths_count", "0"},
        {"_UserData_count", "0"},
    };
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(Stored(key), value) << key;
    }
}

TEST_F(ConfigTest, WordProcessorDictionariesNeedBothSwitchesOnFirstRun) {
    struct Case {
        bool use, defaultUse;
        bool listed;
    };
    // All four combinations of the two switches; only the one with both on lists the owner's word
    // file. Each case has its own owner and keeps nothing in a store, so no case can see the
    // result of an earlier one.
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                         Case{false, false, false}}) {
        TFakeOwner o;
        o.storage = TConfigStorage::csNone;
        o.useWord = c.use;
        o.defaultUseWord = c.defaultUse;
        TZelvikConfig config(&o);
        EXPECT_EQ(config.ConfiguredWordDictionaries().Count(), c.listed ? 1 : 0)
            << c.use << c.defaultUse;
    }
}

// Every storage kind keeps what the user set; csNone keeps nothing.
class StorageTest : public ConfigTest, public ::testing::WithParamInterface<TConfigStorage> {};

TEST_P(StorageTest, SavedValuesComeBack) {
    owner.storage = GetParam();
    const TSpellOptionsWord options = TSpellOptions{soUpcase, soHTML, soUser3}.Word();
    {
        TZelvikConfig config(&owner);
        // The list is changed through the reference the getter returns, without a setter. The
        // value must still come back below, so a change made this way has to count as one to be
        // saved.
        config.ConfiguredMainDictionaries().Add("British.zvm");
        config.ConfiguredWordDictionaries().Add("/docs/other.dic");
        config.AddedDictionaryFolders().Add("/srv/dicts");
        config.AddedDictionaryFolders().Add("/opt/dicts");
        // The default custom list is empty, so this call is the only source of the single entry
        // expected in that list later.
        config.SetActiveCustom("Project.zvu");
        config.SetOptions(options);
        config.SetDialogLeft(120);
        // A negative position other than the default -1 must survive the round trip through text.
        config.SetDialogTop(-40);
        config.SetUserValue("Colour", "red");
        // An empty value reads back the same as an unknown name, so only the stored name entry,
        // checked at the end as _UserData_1, shows that it was kept.
        config.SetUserValue("Size", "");
    } // the destructor saves

    TZelvikConfig config(&owner);
    // With csNone the second configuration has nothing to read and starts again from the owner's
    // defaults. The owner's string callbacks must not have been called, nor a file created.
    if (GetParam() == TConfigStorage::csNone) {
        EXPECT_EQ(owner.writes + owner.reads, 0);
        EXPECT_FALSE(FileExists(owner.fileName));
        EXPECT_EQ(Items(config.ConfiguredMainDictionaries()),
                  std::vector<std::string>{"American.zvm"});
        EXPECT_EQ(config.ActiveCustomName(), "tester.zvu");
        EXPECT_EQ(config.CurrentOptions(), kDefaultOptions);
        EXPECT_EQ(config.GetUserValue("Colour"), "");
        return;
    }
    EXPECT_EQ(Items(config.ConfiguredMainDictionaries()),
              (std::vector<std::string>{"American.zvm", "British.zvm"}));
    EXPECT_EQ(Items(config.ConfiguredCustomDictionaries()),
              std::vector<std::string>{"Project.zvu"});
    EXPECT_EQ(Items(config.ConfiguredWordDictionaries()),
              std::vector<std::string>{"/docs/other.dic"});
    // Added as /srv/dicts and then /opt/dicts, they come back in sorted order, unlike the main
    // dictionaries, which keep the order in which they were added.
    EXPECT_EQ(Items(config.AddedDictionaryFolders()),
              (std::vector<std::string>{"/opt/dicts", "/srv/dicts"}));
    EXPECT_EQ(config.ActiveCustomName(), "Project.zvu");
    EXPECT_EQ(config.CurrentOptions(), options);
    EXPECT_EQ(config.DialogLeft(), 120);
    EXPECT_EQ(config.DialogTop(), -40);
    // Names of user values are found without regard to case, while the stored key keeps the
    // spelling used when the value was set.
    EXPECT_EQ(config.GetUserValue("colour"), "red");
    EXPECT_EQ(config.GetUserValue("Size"), "");
    EXPECT_EQ(Stored("User_Colour"), "red");
    EXPECT_EQ(Stored("_UserData_1"), "Size");
}

// The kinds that keep values somewhere.
class StoringKindTest : public StorageTest {};

TEST_P(StoringKindTest, AShorterListLeavesTheOldEntriesInTheStore) {
    owner.storage = GetParam();
    owner.defaultMain = TStringList{"a.zvm", "b.zvm", "c.zvm", "d.zvm", "e.zvm"};
    {
        TZelvikConfig config(&owner);
        // Loads the five defaults and saves them, so that all five entries are in the store before
        // the list is shortened.
        config.EnsureLoaded();
        config.Save();
        TStringList& main = config.ConfiguredMainDictionaries();
        // Deleted from the end, because removing entry 3 first would move the last one down and
        // leave no index 4.
        main.Delete(4);
        main.Delete(3);
    }
    // The count alone decides how much is read. With 3 stored, entries 0 to 2 are loaded, and the
    // leftover d.zvm and e.zvm must not reappear in the list.
    EXPECT_EQ(Stored("_Main_count"), "3");
    EXPECT_EQ(Stored("_Main_3"), "d.zvm");
    EXPECT_EQ(Stored("_Main_4"), "e.zvm");
    TZelvikConfig config(&owner);
    EXPECT_EQ(Items(config.ConfiguredMainDictionaries()),
              (std::vector<std::string>{"a.zvm", "b.zvm", "c.zvm"}));
}

std::string KindName(const ::testing::TestParamInfo<TConfigStorage>& info) {
    // Indexed by the numeric value of TConfigStorage, so the names must stay in the order of that
    // enum. They only label the test instances; googletest requires them to be unique and made of
    // letters, digits or underscores.
    static const char* const names[] = {"File", "Registry", "Callback", "None"};
    return names[static_cast<int>(info.param)];
}

// googletest instantiates by suite name, so StoringKindTest needs its own list below even though
// it derives from StorageTest. That second list omits csNone, where there are no old entries to
// look for.
INSTANTIATE_TEST_SUITE_P(Kinds, StorageTest,
                         ::testing::Values(TConfigStorage::csRegistry, TConfigStorage::csFile,
                                           TConfigStorage::csCallback, TConfigStorage::csNone),
                         KindName);
INSTANTIATE_TEST_SUITE_P(Kinds, StoringKindTest,
                         ::testing::Values(TConfigStorage::csRegistry, TConfigStorage::csFile,
                                           TConfigStorage::csCallback),
                         KindName);

TEST_F(ConfigTest, StoredValuesAreReadLeniently) {
    owner.storage = TConfigStorage::csCallback;
    // The stored _FirstRun value marks this store as already set up, so gaps in it are not filled
    // from the owner's defaults. Main has count 4 with entry 1 empty and entry 2 missing, which
    // leaves a.zvm and d.zvm.
    owner.events = {
        {"tester|_FirstRun", "+"},
        {"tester|_Main_count", "4"},
        {"tester|_Main_0", "a.zvm"},
        {"tester|_Main_1", ""},
        {"tester|_Main_3", "d.zvm"},
        {"tester|_Custom_count", "many"},
        {"tester|_Custom_0", "lost.zvu"},
        {"tester|_MSWordCustom_count", "-"},
        {"tester|_DialogX", "12px"},
        {"tester|_DialogY", "300"},
        {"tester|_UserData_count", "2"},
        {"tester|_UserData_0", "Colour"},
        {"tester|_UserData_1", "Size"},
        {"tester|User_Colour", "red"},
        // Only "+" sets an option.
        {"tester|_soNumbers", "+"},
        {"tester|_soUpcase", "yes"},
        {"tester|_soHTML", "++"},
        {"tester|_soInternet", "1"},
        {"tester|_soQuoted", " +"},
        {"tester|_soRepeated", "-"},
    };
    TZelvikConfig config(&owner);
    // An empty entry and a missing one are skipped; a malformed count reads no entry.
    EXPECT_EQ(Items(config.ConfiguredMainDictionaries()),
              (std::vector<std::string>{"a.zvm", "d.zvm"}));
    EXPECT_TRUE(config.ConfiguredCustomDictionaries().Empty());
    EXPECT_TRUE(config.ConfiguredWordDictionaries().Empty());
    // soLiveSpelling is in the owner's defaults but not in this store, and it reads as off. Near
    // misses such as "++" and " +" do not count as "+" either.
    EXPECT_EQ(config.CurrentOptions(), TSpellOptions{soNumbers}.Word());
    // A number with trailing text is rejected as a whole: "12px" gives the default -1, not 12.
    EXPECT_EQ(config.DialogLeft(), -1);
    EXPECT_EQ(config.DialogTop(), 300);
    // Empty and not "tester.zvu": with the first run past, a missing name is not replaced by the
    // owner's default.
    EXPECT_EQ(config.ActiveCustomName(), "");
    EXPECT_EQ(config.GetUserValue("COLOUR"), "red");
    // Size is listed as a user value but has no stored text, Weight is not listed at all, and a
    // caller gets the same empty string for both.
    EXPECT_EQ(config.GetUserValue("Size"), "");
    EXPECT_EQ(config.GetUserValue("Weight"), "");
}

TEST_F(ConfigTest, SetActiveCustomListsANewNameAndIgnoresTheSameOne) {
    owner.defaultCustom = TStringList{"Team.zvu"};
    TZelvikConfig config(&owner);
    config.EnsureLoaded();
    // Drops the notification sent by the load, so that what follows is caused by the setter alone.
    owner.changes.clear();

    config.SetActiveCustom("Project.zvu");
    EXPECT_EQ(config.ActiveCustomName(), "Project.zvu");
    EXPECT_EQ(Items(config.ConfiguredCustomDictionaries()),
              (std::vector<std::string>{"Team.zvu", "Project.zvu"}));
    // Only the last notification is checked, so the number of them is left open for a name that
    // also joins the list. The assertion must stop the test on an empty vector, because back()
    // would be undefined there.
    ASSERT_FALSE(owner.changes.empty());
    EXPECT_TRUE(owner.changes.back());

    owner.changes.clear();
    config.SetActiveCustom("Project.zvu");
    EXPECT_TRUE(owner.changes.empty());

    config.SetActiveCustom("Team.zvu");
    // Team.zvu was listed already, so making it active must not add it twice, and exactly one
    // notification with reload set is expected.
    EXPECT_EQ(config.ConfiguredCustomDictionaries().Count(), 2);
    EXPECT_EQ(owner.changes, std::vector<bool>{true});
}

TEST_F(ConfigTest, SettersNotifyOnlyRealChangesAndSaveWritesOnlyWhenDirty) {
    owner.storage = TConfigStorage::csCallback;
    TZelvikConfig config(&owner);
    config.EnsureLoaded();
    // A first-run load leaves the configuration dirty, so this save does write. The second one
    // must leave both the write count and the owner's saved count as they are.
    config.Save();
    const int writes = owner.writes;
    config.Save();
    EXPECT_EQ(owner.writes, writes);
    EXPECT_EQ(owner.saved, 1);

    owner.changes.clear();
    // Each of these sets the value that is already in force, so none may notify the owner or mark
    // the configuration dirty.
    config.SetOptions(kDefaultOptions);
    config.SetDialogLeft(-1);
    config.SetDialogTop(-1);
    EXPECT_TRUE(owner.changes.empty());
    EXPECT_FALSE(config.ConfigDirty());

    config.SetOptions(TSpellOptions{soRepeated}.Word());
    config.SetDialogLeft(5);
    config.SetUserValue("Colour", "red");
    // Same name as Colour apart from case: it replaces the value and notifies again, but adds no
    // second entry. The four setter calls thus give four notifications, all without reload.
    config.SetUserValue("COLOUR", "blue");
    EXPECT_EQ(owner.changes, (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(config.ConfigDirty());
    config.Save();
    EXPECT_EQ(Stored("_UserData_count"), "1");
    EXPECT_EQ(Stored("User_Colour"), "blue");
    EXPECT_EQ(Stored("_soRepeated"), "+");
    EXPECT_EQ(Stored("_DialogX"), "5");
}

TEST_F(ConfigTest, ResetToDefaultsSavesFirstAndWritesTheDefaultsAtTheNextSave) {
    owner.storage = TConfigStorage::csFile;
    TZelvikConfig config(&owner);
    config.SetActiveCustom("Project.zvu");
    config.SetOptions(TSpellOptions{soHTML}.Word());

    config.ResetToDefaults();
    // The reset has already saved the pending changes, while the getters below return the
    // defaults. The store and the memory differ until the next Save, hence the dirty state.
    EXPECT_EQ(Stored("_ActiveCustom"), "Project.zvu"); // the values before the reset
    EXPECT_EQ(Stored("_soHTML"), "+");
    EXPECT_EQ(config.ActiveCustomName(), "tester.zvu");
    EXPECT_EQ(config.CurrentOptions(), kDefaultOptions);
    EXPECT_EQ(Items(config.ConfiguredCustomDictionaries()), std::vector<std::string>{});
    EXPECT_TRUE(config.ConfigDirty());

    config.Save();
    EXPECT_EQ(Stored("_ActiveCustom"), "tester.zvu");
    EXPECT_EQ(Stored("_soHTML"), "-");
    EXPECT_EQ(Stored("_Custom_count"), "0");
    // Later loads read the store again.
    config.Reload();
    EXPECT_EQ(config.ActiveCustomName(), "tester.zvu");
}

TEST_F(ConfigTest, UnloadingSavesAndTheNextUseLoadsAgain) {
    owner.storage = TConfigStorage::csCallback;
    TZelvikConfig config(&owner);
    // The setter loads the configuration before it changes the value; this is the first of the two
    // loads counted at the end.
    config.SetDialogTop(7);
    config.SetConfigLoaded(false);
    EXPECT_FALSE(config.ConfigReady());
    EXPECT_EQ(Stored("_DialogY"), "7");
    // Changed behind the configuration's back. Getting 9 instead of 7 from the next call proves
    // that the value was read from the store again and not kept in memory.
    owner.events["tester|_DialogY"] = "9";
    EXPECT_EQ(config.DialogTop(), 9);
    EXPECT_EQ(owner.loaded, 2);
}

TEST_F(ConfigTest, WithoutAnOwnerNothingLoads) {
    // With no owner there is no source of settings. Getters return empty lists, and setting or
    // saving must neither crash nor leave the object dirty.
    TZelvikConfig config(nullptr);
    EXPECT_TRUE(config.ConfiguredMainDictionaries().Empty());
    EXPECT_FALSE(config.ConfigReady());
    config.SetOptions(1);
    config.Save();
    EXPECT_FALSE(config.ConfigDirty());
}

// Processes that start on a fresh store at the same time each read the
// complete first-run settings, and the store ends complete and correct.
TEST_F(ConfigTest, ConcurrentFirstRunsLeaveTheStoreComplete) {
    constexpr int kProcesses = 8, kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A new key for each round gives the children a store without first-run settings; with the
        // same key only round 0 would test the race.
        owner.registryKey = "Software\\LexmendTest\\Round" + std::to_string(round);
        std::vector<pid_t> children;
        for (int p = 0; p < kProcesses; ++p) {
            // The child inherits the redirected environment, so all eight processes work on the
            // same temporary store.
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                int result = 0;
                try {
                    // Declared inside the try block so that its destructor, which may save once
                    // more, has run before the child exits.
                    TZelvikConfig config(&owner);
                    if (Items(config.ConfiguredMainDictionaries()) !=
                            std::vector<std::string>{"American.zvm"} ||
                        config.CurrentOptions() != kDefaultOptions ||
                        config.ActiveCustomName() != "tester.zvu") {
                        result = 1;
                    }
                    config.Save(); // as the end of every check run does
                } catch (const std::exception&) {
                    result = 2;
                }
                // Leaves without unwinding into the test. A normal return would run the rest of
                // the test and the fixture's clean-up in the child, removing folders that the
                // parent still uses. The exit code carries the result: 1 for wrong settings, 2 for
                // an exception.
                _exit(result);
            }
            children.push_back(pid);
        }
        // All children are collected before the store is read, so the checks below see its final
        // state and not a save in progress.
        for (pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        EXPECT_EQ(Stored("_Main_count"), "1");
        EXPECT_EQ(Stored("_Main_0"), "American.zvm");
        EXPECT_EQ(Stored("_ActiveCustom"), "tester.zvu");
        EXPECT_EQ(Stored("_soNumbers"), "+");
        EXPECT_EQ(Stored("_soAbbreviations"), "+");
        EXPECT_EQ(Stored("_soUpcase"), "-");
    }
}

// A save that cannot be written (a file size limit) throws, naming the store
// file, and keeps the configuration dirty; the store keeps what it had.
TEST_F(ConfigTest, FailedSaveThrowsAndStaysDirty) {
    // Only these two kinds write to a file, which is what the size limit can act on.
    for (const TConfigStorage kind : {TConfigStorage::csRegistry, TConfigStorage::csFile}) {
        owner.storage = kind;
        SCOPED_TRACE(static_cast<int>(kind));
        {
            // Loads the first-run defaults and saves them on destruction, so that there is a store
            // with content for the failing save to preserve.
            TZelvikConfig seed(&owner);
            seed.EnsureLoaded();
        }
        const std::string file = kind == TConfigStorage::csFile
                                     ? owner.fileName
                                     : JoinPath(registry.Path(), "HKEY_CURRENT_USER.reg");
        const std::string before = ReadFileToString(file).value_or("<none>");
        // The limit and the signal setting apply to a whole process, so they are made in a child,
        // and the parent can go on writing files.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int result = 0;
            try {
                TZelvikConfig config(&owner);
                // 20000 characters cannot fit under the 4096-byte limit set below. The value is
                // set first, so that loading is finished before the limit applies.
                config.SetUserValue("Long", std::string(20000, 'x'));
                // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an
                // error that Save can report, so it must be set before the limit.
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{4096, RLIM_INFINITY};
                setrlimit(RLIMIT_FSIZE, &limit);
                try {
                    config.Save();
                    result = 1;
                } catch (const Exception& e) {
                    if (std::string(e.what()).find(file) == std::string::npos) {
                        result = 2;
                    }
                }
                if (result == 0 && !config.ConfigDirty()) {
                    result = 3;
                }
            } catch (const std::exception&) {
                result = 4;
            }
            // By now the configuration has been destroyed while dirty and still under the limit.
            // An exception from its destructor would end the child abnormally or give code 4, and
            // the parent would fail the test in both cases.
            _exit(result);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // Compared with the whole earlier content: neither the failed Save nor the destructor
        // after it may leave a shortened or partly written file.
        EXPECT_EQ(ReadFileToString(file).value_or("<none>"), before);
    }
}

TEST_F(ConfigTest, ActiveCustomPathExpandsTheMacros) {
    owner.storage = TConfigStorage::csNone;
    owner.defaultActive = "%AppDir%/%ConfigID%-%AppName%.zvu";
    TZelvikConfig config(&owner);
    // First run fills in the identifier and the program name only.
    EXPECT_EQ(config.ActiveCustomName(),
              "%AppDir%/tester-" + ExpandPathMacros("%AppName%") + ".zvu");
    // The name keeps %AppDir% as text and only the path resolves it, so the expected path is built
    // by expanding the same macros directly.
    EXPECT_EQ(config.ActiveCustomPath(), ExpandPathMacros("%AppDir%/tester-%AppName%.zvu"));
}

} // namespace
} // namespace lexmend
