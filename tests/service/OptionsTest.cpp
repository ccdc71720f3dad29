// Options and excluded properties in the registry store and the project
// exclusion file, the installation folder and the rule sets.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dialogs/ExcludeProp.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/ui/Skin.h"
#include "service/DMStoredComp.h"
#include "service/LexmendGlob.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

// Has no leading backslash, as TLexmendGlob takes it in this form; the TRegistry calls in this
// file put one in front.
constexpr const char* kKey = "Software\\Vantorel\\LexmendForDelphi";

// Gives each test a registry store and a folder of its own. Both are members, so they exist before
// SetUp writes to the store.
class ServiceOptions : public ::testing::Test {
protected:
    // A store whose user deleted the default exclusions: the list starts
    // empty (FreshStoreStartsWithTheDefaultExclusions drops the key).
    void SetUp() override {
        TRegistry reg;
        // A key that exists but is empty means that the defaults were deleted. If the key were
        // missing, the glob would fill in the default exclusions and the exact lists the tests
        // expect would not match.
        ASSERT_TRUE(reg.OpenKey("\\" + std::string(kKey) + "\\ExcludeProps", true));
    }
    // The sub-key is appended as it is, so it must start with a backslash, or be empty to write to
    // the main key itself.
    static void WriteValue(const std::string& subKey, const std::string& name,
                           const std::string& value) {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\" + std::string(kKey) + subKey, true));
        reg.WriteString(name, value);
    }
    // Lists the exclusions in their stored order, with "G" for a global entry and "P" for one that
    // belongs to the project.
    static std::vector<std::string> Entries(TLexmendGlob& glob) {
        std::vector<std::string> out;
        const TExcludedPropList& list = glob.Options().ExcludedProps;
        for (int i = 0; i < list.Count(); ++i) {
            const TExcludeProp& e = list.Items(i);
            out.push_back(std::string(e.IsGlobal ? "G " : "P ") + e.ClassName + "|" + e.PropName);
        }
        return out;
    }
    static void AddProject(TLexmendGlob& glob, const char* cls, const char* prop) {
        // The last argument, false, makes it a project entry. Left out, it gives a global one, as
        // the save test below relies on.
        glob.Options().ExcludedProps.AddExclusion(std::make_unique<TExcludeProp>(cls, prop, false));
    }
    TTempRegistry registry_;
    TTempDir dir_;
};

// Names rather than prose are excluded in a fresh store; the first save
// writes the defaults, and one the user deleted stays deleted.
TEST_F(ServiceOptions, FreshStoreStartsWithTheDefaultExclusions) {
    {
        TRegistry reg;
        // Removes the key that SetUp made, which turns the store into a fresh one.
        ASSERT_TRUE(reg.DeleteKey("\\" + std::string(kKey) + "\\ExcludeProps"));
    }
    {
        TLexmendGlob glob(kKey);
        const TExcludedPropList& list = glob.Options().ExcludedProps;
        for (const char* prop : {"DataField", "FieldName", "KeyField", "ListField", "Category",
                                 "Filter", "DefaultExt", "Name"}) {
            // The class name is made up, so a match shows that the default holds for a property of
            // this name whatever the class.
            const TExcludeProp* e = list.FindMatch("TAnyClass", prop);
            ASSERT_NE(e, nullptr) << prop;
            EXPECT_TRUE(e->IsGlobal);
        }
        EXPECT_EQ(list.FindMatch("TLabel", "Caption"), nullptr);
        EXPECT_EQ(list.FindMatch("TColumnTitle", "Caption"), nullptr);
        // The default for Filter is not tied to a class, so removing the entry found for
        // TOpenDialog removes it altogether.
        ASSERT_TRUE(glob.Options().ExcludedProps.Remove(list.FindMatch("TOpenDialog", "Filter")));
        glob.SaveOptions();
    }
    // The save created the key, so this second load takes the list as stored and does not add the
    // defaults again.
    TLexmendGlob again(kKey);
    EXPECT_EQ(again.Options().ExcludedProps.FindMatch("TOpenDialog", "Filter"), nullptr);
    EXPECT_NE(again.Options().ExcludedProps.FindMatch("TDBEdit", "DataField"), nullptr);
}

TEST_F(ServiceOptions, RegistryNamesSplitAtTheFirstFullStop) {
    const std::string longName = std::string(300, 'C') + ".Hint";
    for (const std::string& name :
         {std::string("TButton.Font.Name"), std::string(".Caption"), std::string("NoFullStop"),
          std::string("TForm.Caption"), std::string("TEdit."), longName}) {
        WriteValue("\\ExcludeProps", name, "");
    }
    TLexmendGlob glob(kKey);
    // Six names give five entries. The one without a full stop is dropped, an empty class or
    // property name is kept, further full stops stay in the property name, and a class name of 300
    // letters is cut to 255.
    const std::vector<std::string> expected = {"G TButton|Font.Name", "G |Caption",
                                               "G TForm|Caption", "G TEdit|",
                                               "G " + std::string(255, 'C') + "|Hint"};
    EXPECT_EQ(Entries(glob), expected);
}

TEST_F(ServiceOptions, LetterCaseCountsInTheListButNotInTheProjectFile) {
    TLexmendGlob glob(kKey);
    const std::string project = dir_.File("App.dpr");
    glob.SetProject(project);
    // The third name repeats the first exactly and is not added, while the second differs in case
    // and is. Three calls leave two entries.
    for (const char* prop : {"Caption", "caption", "Caption"}) {
        AddProject(glob, "TForm", prop);
    }
    EXPECT_EQ(Entries(glob), (std::vector<std::string>{"P TForm|Caption", "P TForm|caption"}));
    AddProject(glob, "TButton", "Hint");
    glob.SaveOptions();
    const auto text = ReadFileToString(dir_.File("App.xelp"));
    ASSERT_TRUE(text);
    // Both spellings of Caption become one line, in the form that was added first. The lines are
    // sorted: TButton comes first although it was added last.
    EXPECT_EQ(*text, "TButton.Hint\r\nTForm.Caption\r\n");
}

TEST_F(ServiceOptions, SwitchingProjectsDropsTheOldProjectsEntries) {
    WriteFileAtomic(dir_.File("A.xelp"), "TA.One\r\nTA.Two\r\n");
    // Of these three lines one survives: "NoDot" has no full stop, and "tb.one" repeats the first
    // entry except for letter case.
    WriteFileAtomic(dir_.File("B.xelp"), "TB.One\r\nNoDot\r\ntb.one\r\n");
    WriteValue("\\ExcludeProps", "TGlobal.Caption", "");
    TLexmendGlob glob(kKey);
    glob.SetProject(dir_.File("A.dpr"));
    EXPECT_EQ(Entries(glob),
              (std::vector<std::string>{"G TGlobal|Caption", "P TA|One", "P TA|Two"}));
    glob.SetProject(dir_.File("B.dpr"));
    EXPECT_EQ(Entries(glob), (std::vector<std::string>{"G TGlobal|Caption", "P TB|One"}));
    // An empty name closes the project: its entries go, and the global one from the registry
    // stays.
    glob.SetProject("");
    EXPECT_EQ(Entries(glob), (std::vector<std::string>{"G TGlobal|Caption"}));
    EXPECT_EQ(glob.ProjectFile(), "");
}

TEST_F(ServiceOptions, SaveWritesOptionsAndAnEmptyProjectFile) {
    // The class names are stored as the names of values under this key, and the values themselves
    // are empty.
    WriteValue("\\TStrings", "TOld", "");
    {
        TLexmendGlob glob(kKey);
        EXPECT_FALSE(glob.Options().CheckComments);
        EXPECT_EQ(glob.Options().StringsClasses.CommaText(), "TOld");
        glob.SetProject(dir_.File("Empty.dpr"));
        glob.Options().CheckComments = true;
        // TStrings is listed twice to show that a repeated class is stored once. TOld is not in
        // the new list, so the save must also remove its old value.
        glob.Options().StringsClasses.SetCommaText("TStrings,TMyList,TStrings");
        // This entry is global and goes to the registry. The project has none of its own, yet its
        // file is still written, with no content.
        glob.Options().ExcludedProps.AddExclusion(std::make_unique<TExcludeProp>("TX", "Y"));
        glob.SaveOptions();
    }
    const auto text = ReadFileToString(dir_.File("Empty.xelp"));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "");
    TLexmendGlob again(kKey);
    EXPECT_TRUE(again.Options().CheckComments);
    EXPECT_EQ(again.Options().StringsClasses.CommaText(), "TStrings,TMyList");
    EXPECT_EQ(Entries(again), (std::vector<std::string>{"G TX|Y"}));
}

// A save rewrites the class list and the exclusions as a whole: a process
// that starts meanwhile reads either the old lists or the new ones.
TEST_F(ServiceOptions, AnotherProcessNeverSeesAHalfSavedList) {
    constexpr int kClasses = 40;
    std::string classes;
    for (int i = 0; i < kClasses; ++i) {
        classes += (i ? "," : "") + std::string("TList") + std::to_string(i);
    }
    {
        // The full list is stored before the fork, so 40 names is the right answer from the
        // reader's first look.
        TLexmendGlob glob(kKey);
        glob.Options().StringsClasses.SetCommaText(classes);
        glob.SaveOptions();
    }
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        // Reads until the saving process closes its end of the pipe.
        close(done[1]);
        fcntl(done[0], F_SETFL, O_NONBLOCK);
        int bad = 0;
        char c;
        // The pipe carries no data. While the parent holds the writing end, the non-blocking read
        // fails with -1 and the loop goes on; after the close it returns 0 and the loop ends.
        while (read(done[0], &c, 1) < 0) {
            TRegistry reg;
            TStringList names;
            if (reg.OpenKeyReadOnly("\\" + std::string(kKey) + "\\TStrings")) {
                reg.GetValueNames(names);
            }
            // If the key cannot be opened, the list stays empty and counts as a bad read too, so a
            // moment without the key is caught as well as a partial list.
            bad += names.Count() == kClasses ? 0 : 1;
        }
        // Leaves the child without returning into the test, so the fixture it inherited is not
        // torn down a second time.
        _exit(bad == 0 ? 0 : 1);
    }
    close(done[0]);
    {
        TLexmendGlob glob(kKey);
        for (int round = 0; round < 10; ++round) {
            glob.SaveOptions();
        }
    }
    // Must come before waitpid: the reader runs until this end is closed, and the parent would
    // otherwise wait for it forever.
    close(done[1]);
    int status = 0;
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The installation folder (AppPath, else the library's folder) and its Dict
// are searched after the program's folder; what the checker writes goes to
// Dict in the user's data folder, searched last.
TEST_F(ServiceOptions, AppPathPlacesTheDictionaryFoldersAndTheUserDataFolderTheNewFiles) {
    // With or without the closing slash, the stored folder must give the same paths.
    for (const char* appPath : {"/opt/tools", "/opt/tools/"}) {
        SCOPED_TRACE(appPath);
        // Hides the fixture's store, so each pass starts from a clean one. The data folder is
        // asked from this store too, as the expected paths are built on it.
        TTempRegistry registry;
        const std::string userDict = registry.DataFolder() + "/Dict/";
        WriteValue("", "AppPath", appPath);
        // Made before the glob, whose setup is expected to fill in this component's folders and
        // registry key.
        TDMStoredComp dm;
        TLexmendGlob glob(kKey);
        EXPECT_EQ(glob.AppPath(), "/opt/tools/");
        EXPECT_EQ(dm.ZelvikSpell().ConfigDictionaryDir().CommaText(),
                  "%AppDir%,/opt/tools/Dict/,/opt/tools/," + userDict);
        EXPECT_EQ(dm.ZelvikSpell().NewDictionaryFolder(), userDict);
        EXPECT_EQ(dm.ZelvikSpell().SuggestionsLearningDict(), userDict + "%UserName%_sp.zvl");
        EXPECT_EQ(dm.ZelvikSpell().ConfigRegistryKey(), std::string(kKey) + "\\Spelling");
    }
    TTempRegistry registry;
    TDMStoredComp dm;
    // Without a stored value AppPath() stays empty, and the library's own folder appears in the
    // search list alone.
    TLexmendGlob none(kKey);
    EXPECT_EQ(none.AppPath(), "");
    // The tests are linked with the service: its folder is the program's.
    EXPECT_EQ(dm.ZelvikSpell().ConfigDictionaryDir().CommaText(),
              "%AppDir%," + HostProgramFolder() + "/Dict/," + registry.DataFolder() + "/Dict/");
}

TEST_F(ServiceOptions, SkinsLoadOnlyFromExistingFiles) {
    TDMStoredComp dm;
    TLexmendGlob glob(kKey);
    const std::string builtIn = dm.bsSkinData->SkinName();
    glob.Options().SetSkin(dir_.File("Missing.ini"));
    // A missing file is ignored without an error, whereas the existing file that cannot be read as
    // a skin, just below, raises an exception.
    EXPECT_EQ(glob.Options().SkinFile(), "");
    WriteFileAtomic(dir_.File("Blue.SKN"), "not compressed");
    EXPECT_THROW(glob.Options().SetSkin(dir_.File("Blue.SKN")), Exception);
    WriteFileAtomic(dir_.File("Plain.ini"), "[Skin]\nName=Plain\n");
    glob.Options().SetSkin(dir_.File("Plain.ini"));
    EXPECT_EQ(glob.Options().SkinFile(), dir_.File("Plain.ini"));
    EXPECT_EQ(dm.bsSkinData->SkinName(), "Plain");
    // Makes the check above count: if the built-in skin were also called Plain, it would pass
    // without anything being loaded.
    EXPECT_NE(builtIn, "Plain");
}

TEST_F(ServiceOptions, ABadSkinIsRefusedAndNeverStopsTheService) {
    WriteFileAtomic(dir_.File("Plain.ini"), "[Skin]\nName=Plain\n");
    WriteFileAtomic(dir_.File("Broken.skn"), "not compressed");
    std::string builtIn;
    {
        TDMStoredComp dm;
        builtIn = dm.bsSkinData->SkinName();
        TLexmendGlob glob(kKey);
        glob.Options().SetSkin(dir_.File("Plain.ini"));
        EXPECT_THROW(glob.Options().SetSkin(dir_.File("Broken.skn")), Exception);
        // The skin in use stays, and so does what is stored.
        EXPECT_EQ(glob.Options().SkinFile(), dir_.File("Plain.ini"));
        EXPECT_EQ(dm.bsSkinData->SkinName(), "Plain");
        glob.Options().Save("");
        TRegistry reg;
        // Opened without creating it, so the test fails here if the save wrote no key.
        ASSERT_TRUE(reg.OpenKey("\\" + std::string(kKey), false));
        EXPECT_EQ(reg.ReadString("Skin"), dir_.File("Plain.ini"));
    }
    // A store that names a skin which no longer loads still starts the service.
    WriteValue("", "Skin", dir_.File("Broken.skn"));
    // A new component starts with the built-in skin, so the name compared at the end shows that
    // the failed load left it unchanged.
    TDMStoredComp dm;
    std::unique_ptr<TLexmendGlob> again;
    EXPECT_NO_THROW(again = std::make_unique<TLexmendGlob>(kKey));
    ASSERT_TRUE(again);
    EXPECT_EQ(dm.bsSkinData->SkinName(), builtIn);
}

TEST_F(ServiceOptions, ParserRulesByLanguage) {
    // Numbers on either side of the known languages 0 and 1 give an empty rule list and no error.
    EXPECT_EQ(TLexmendGlob::LoadParserRules(2).Count(), 0);
    EXPECT_EQ(TLexmendGlob::LoadParserRules(-1).Count(), 0);
    for (int language : {0, 1}) {
        const TStringList rules = TLexmendGlob::LoadParserRules(language);
        EXPECT_GT(rules.Count(), 10);
        EXPECT_NE(rules.Text().find("tstring"), std::string::npos);
    }
}

} // namespace
} // namespace lexmend::test
