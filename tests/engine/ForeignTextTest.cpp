// Telling a text in another language, over small dictionaries of our own.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "dictionaries/DictionaryCompiler.h"
#include "engine/ForeignText.h"
#include "platform/StringList.h"
#include "tests/common/TestUtil.h"

namespace lexmend {
namespace {

void WriteDictionary(const std::string& path, const std::vector<std::string>& words) {
    TDictionaryCompiler compiler;
    for (const std::string& w : words) {
        compiler.AddWord(w);
    }
    const std::string image = compiler.Build();
    std::ofstream(path, std::ios::binary).write(image.data(), std::streamsize(image.size()));
}

TEST(ForeignText, TheCheckingLanguagesOwnDictionariesAreNeverTheOtherLanguage) {
    test::TTempDir dir;
    WriteDictionary(dir.File("Checking.zvm"), {"the", "file", "was", "not", "found"});
    WriteDictionary(dir.File("Other.zvm"), {"le", "fichier", "est", "introuvable"});
    TStringList folders;
    folders.Add(dir.Path());
    // Nothing is known to the checking language here, as with words in an
    // odd letter case its check turns down and its dictionary still holds.
    const auto known = [](const std::string&) { return false; };
    const auto codeShaped = [](std::string_view) { return false; };
    const TForeignText all(folders, "", "Programming");
    const TForeignText others(folders, "", "Programming", {dir.File("Checking.zvm")});
    for (const TForeignText* foreign : {&all, &others}) {
        EXPECT_TRUE(foreign->IsForeign("le fichier est introuvable", known, codeShaped));
    }
    EXPECT_TRUE(all.IsForeign("ThE fIlE wAs NoT fOuNd", known, codeShaped));
    EXPECT_FALSE(others.IsForeign("ThE fIlE wAs NoT fOuNd", known, codeShaped));
}

} // namespace
} // namespace lexmend
