// Path macros, folder creation and the dictionary folder helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "dictionaries/DictionaryCompiler.h"
#include "dictionaries/MainDictionary.h"
#include "dictionaries/PathMacros.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "tests/common/TestUtil.h"

namespace lexmend {
namespace {

using test::TScopedEnv;
using test::TTempDir;
using test::TTempRegistry;

std::vector<std::string> Items(const TStringList& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

void Touch(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFileAtomic(path, "x");
}

TEST(PathMacros, ExpandsTheFirstOccurrenceOfEachMacro) {
    TTempDir dir;
    TScopedEnv config("XDG_CONFIG_HOME", dir.File("cfg"));
    TScopedEnv var("LX_MACRO_TEST", "from-env");
    const std::string appDir = HostProgramFolder();
    const std::string user = MacroUserName();
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"%AppDir%/Spell.cfg", appDir + "/Spell.cfg"},
        {"%AppName%.cfg", HostProgramName() + ".cfg"},
        {"%AppData%/lexmend", dir.File("cfg") + "/lexmend"},
        {"%MyDocuments%", DocumentsFolder()},
        {"%UserName%_sp.zvl", user + "_sp.zvl"},
        {"%AppDir%:%AppDir%", appDir + ":%AppDir%"},
        {"%appdir%/x", "%appdir%/x"},        // macros are case-sensitive
        {"%LX_MACRO_TEST%/a", "from-env/a"}, // then the environment
        {"%LX_UNSET_VARIABLE%", "%LX_UNSET_VARIABLE%"},
        {"%ConfigID%.zvu", "%ConfigID%.zvu"}, // not a path macro
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandPathMacros(c.in), c.out) << c.in;
    }
}

TEST(PathMacros, ASecondUserNameIsLeftToTheEnvironment) {
    const std::string user = MacroUserName();
    EXPECT_FALSE(user.empty());
    {
        TScopedEnv env("UserName", "from-env");
        EXPECT_EQ(ExpandPathMacros("%UserName%/%UserName%"), user + "/from-env");
    }
    ::unsetenv("UserName");
    EXPECT_EQ(ExpandPathMacros("%UserName%/%UserName%"), user + "/%UserName%");
}

TEST(PathMacros, AnOverlongEnvironmentExpansionKeepsTheText) {
    TScopedEnv env("LX_LONG_VALUE", std::string(5000, 'a'));
    EXPECT_EQ(ExpandPathMacros("%AppName%/%LX_LONG_VALUE%"),
              HostProgramName() + "/%LX_LONG_VALUE%");
}

TEST(PathMacros, ConfigIdIsExpandedOnceWithTheMacros) {
    const std::string user = MacroUserName();
    EXPECT_EQ(ExpandConfigID("%ConfigID%.zvu", "%UserName%"), user + ".zvu");
    EXPECT_EQ(ExpandConfigID("%ConfigID%-%ConfigID%", "id"), "id-%ConfigID%");
    EXPECT_EQ(ExpandConfigID("plain.zvu", "id"), "plain.zvu");
    EXPECT_EQ(ExpandPath("%AppDir%/%ConfigID%.zvu", "%AppName%"),
              HostProgramFolder() + "/" + HostProgramName() + ".zvu");
}

TEST(PathMacros, ForceFolderCreatesMissingParentsAndIgnoresFailures) {
    TTempDir dir;
    ForceFolder(dir.File("a/b/c/"));
    EXPECT_TRUE(DirectoryExists(dir.File("a/b/c")));
    ForceFolder(dir.File("a/b/c")); // exists: nothing to do
    Touch(dir.File("file"));
    ForceFolder(dir.File("file/sub"));
    EXPECT_FALSE(DirectoryExists(dir.File("file/sub")));
}

TEST(CustomDictionaryPath, FindsTheFileOrFallsBackToAWritableFolder) {
    TTempDir dir;
    Touch(dir.File("blocker"));
    const std::string unwritable = dir.File("blocker/dicts"); // under a file: never a folder
    struct Case {
        const char* what;
        std::vector<std::string> folders;
        std::vector<std::string> existing;
        std::string name, expected;
        std::string newFolder = {};
    };
    const Case cases[] = {
        {"existing file in a later folder",
         {dir.File("one"), dir.File("two")},
         {dir.File("two/user.zvu")},
         "user.zvu",
         dir.File("two/user.zvu")},
        {"no file: first folder",
         {dir.File("one"), dir.File("two")},
         {},
         "user.zvu",
         dir.File("one/user.zvu")},
        {"no file: first writable folder",
         {unwritable, dir.File("two")},
         {},
         "user.zvu",
         dir.File("two/user.zvu")},
        {"nothing writable: first folder", {unwritable}, {}, "user.zvu", unwritable + "/user.zvu"},
        {"name with a folder",
         {dir.File("one")},
         {},
         dir.File("own/%ConfigID%.zvu"),
         dir.File("own/me.zvu")},
        {"folder for new files: an existing file is still found where it is",
         {dir.File("one"), dir.File("two")},
         {dir.File("two/user.zvu")},
         "user.zvu",
         dir.File("two/user.zvu"),
         dir.File("new")},
        {"folder for new files: a new file goes there, not to a writable folder",
         {dir.File("unmade"), dir.File("two")},
         {},
         "user.zvu",
         dir.File("new/user.zvu"),
         dir.File("new")},
    };
    for (const Case& c : cases) {
        for (const std::string& f : c.existing) {
            Touch(f);
        }
        TStringList folders;
        for (const std::string& f : c.folders) {
            folders.Add(f);
        }
        EXPECT_EQ(ResolveCustomDictionaryPath(c.name, folders, "me", c.newFolder), c.expected)
            << c.what;
        EXPECT_TRUE(DirectoryExists(ExtractFileDir(c.expected)) ||
                    ExtractFileDir(c.expected) == unwritable)
            << c.what;
        for (const std::string& f : c.existing) {
            DeleteFile(f);
        }
    }
    EXPECT_FALSE(DirectoryExists(dir.File("unmade")))
        << "with a folder for new files the search folders are left as they are";
}

TEST(DictionaryFiles, ListsEachNameOnceInFolderOrder) {
    TTempDir dir;
    for (const char* f :
         {"one/b.zvm", "one/a.zvm", "one/c.zvu", "one/notes.txt", "me/b.zvm", "me/d.zvm"}) {
        Touch(dir.File(f));
    }
    TStringList folders{dir.File("one"), dir.File("%ConfigID%"), dir.File("missing")};
    TStringList found;
    FindDictionaryFiles(folders, "zvm", "me", found);
    EXPECT_EQ(Items(found), (std::vector<std::string>{"a.zvm", "b.zvm", "d.zvm"}));
    TStringList custom;
    FindDictionaryFiles(folders, "zvu", "me", custom);
    EXPECT_EQ(Items(custom), std::vector<std::string>{"c.zvu"});
}

TEST(DictionaryFiles, WordProcessorDictionariesComeFromTheRegistry) {
    TTempRegistry registry;
    TTempDir dir;
    TScopedEnv config("XDG_CONFIG_HOME", dir.File("cfg"));
    const std::string key =
        "\\Software\\Microsoft\\Shared Tools\\Proofing Tools\\Custom Dictionaries";
    const std::string proofed = dir.File("cfg") + "/Microsoft/Proof/user.dic";
    Touch(proofed);
    Touch(dir.File("full.dic"));
    Touch(dir.File("machine.dic"));
    Touch(dir.File("after-gap.dic"));
    {
        TRegistry user(HKEY_CURRENT_USER);
        ASSERT_TRUE(user.OpenKey(key, true));
        user.WriteString("1", "user.dic");
        user.WriteString("2", dir.File("full.dic"));
        user.WriteString("3", dir.File("missing.dic"));
        user.WriteString("4", "");
        user.WriteString("5", dir.File("after-gap.dic"));
        TRegistry machine(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(machine.OpenKey(key, true));
        machine.WriteString("1", dir.File("machine.dic"));
    }
    TStringList files;
    FindMSWordCustomDictionaryFiles(files);
    EXPECT_EQ(Items(files),
              (std::vector<std::string>{proofed, dir.File("full.dic"), dir.File("machine.dic")}));
}

TEST(DictionaryFiles, MainDictionaryOpensFromTheFirstFolderThatHoldsIt) {
    TTempDir dir;
    ForceFolder(dir.File("one"));
    ForceFolder(dir.File("two"));
    ForceFolder(dir.File("me"));
    TDictionaryCompiler compiler;
    compiler.AddWord("alpha");
    compiler.WriteFile(dir.File("two/Words.zvm"));
    compiler.WriteFile(dir.File("me/Words.zvm"));
    WriteFileAtomic(dir.File("one/Words.zvm"), "not a dictionary");
    const TStringList folders{dir.File("one"), dir.File("missing"), dir.File("two"),
                              dir.File("%ConfigID%")};

    auto found = OpenMainDictionary("Words.zvm", folders, "me");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->DictionaryFile(), dir.File("two/Words.zvm"));
    found->SetMapped(true);
    EXPECT_TRUE(found->IsWord("alpha"));

    auto direct = OpenMainDictionary(dir.File("%ConfigID%/Words.zvm"), folders, "me");
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->DictionaryFile(), dir.File("me/Words.zvm"));

    EXPECT_FALSE(OpenMainDictionary("Other.zvm", folders, "me"));
    EXPECT_FALSE(OpenMainDictionary(dir.File("one/Words.zvm"), folders, "me"));
    EXPECT_FALSE(DirectoryExists(dir.File("missing"))); // nothing is created
}

} // namespace
} // namespace lexmend
