// A spell checker over small dictionaries compiled into a temporary folder,
// with its configuration kept nowhere (csNone) unless a test says otherwise.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dictionaries/CustomDictionary.h"
#include "dictionaries/DictionaryCompiler.h"
#include "engine/ZelvikSpell3Base.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {

struct TCustomContent {
    std::vector<std::string> ignored;
    std::vector<std::string> excluded;
    std::vector<std::pair<std::string, std::string>> corrections;
};

class TCheckerFixture {
public:
    // Compiles `words` into the main dictionary `name` in the folder.
    void WriteMain(const std::string& name, const std::vector<std::string>& words,
                   std::int32_t language = 1033) {
        TDictionaryCompiler compiler;
        compiler.SetLanguageId(language);
        for (const std::string& w : words) {
            compiler.AddWord(w);
        }
        compiler.WriteFile(dir.File(name));
    }

    void WriteCustom(const std::string& name, const TCustomContent& content) {
        TCustomDictionary d;
        d.SetDictionaryFile(dir.File(name));
        for (const auto& w : content.ignored) {
            d.AddIgnored(w);
        }
        for (const auto& w : content.excluded) {
            d.AddExcluded(w);
        }
        for (const auto& [w, r] : content.corrections) {
            d.AddCorrection(w, r);
        }
        d.Save();
    }

    // A checker over the folder: main dictionaries `mains`, custom
    // dictionaries `customs` (the first one active), the given options.
    std::unique_ptr<TZelvikSpell3Base> MakeChecker(const std::vector<std::string>& mains,
                                                   const std::vector<std::string>& customs,
                                                   TSpellOptions options) {
        auto spell = std::make_unique<TZelvikSpell3Base>();
        spell->SetLoading(true);
        spell->SetConfigStorage(TConfigStorage::csNone);
        spell->SetConfigID("tester");
        spell->SetConfigDictionaryDir(TStringList{dir.Path()});
        TStringList mainList, customList;
        for (const auto& m : mains) {
            mainList.Add(m);
        }
        for (const auto& c : customs) {
            customList.Add(c);
        }
        spell->SetConfigDefaultMain(mainList);
        spell->SetConfigDefaultCustom(customList);
        spell->SetConfigDefaultActiveCustom(customs.empty() ? "tester.zvu" : customs.front());
        spell->SetConfigDefaultOptions(options);
        spell->SetConfigDefaultUseMSWordCustom(false);
        spell->SetSuggestionsLearningDict(dir.File("tester_sp.zvl"));
        spell->SetLoading(false);
        return spell;
    }

    TTempRegistry registry;
    TTempDir dir;
};

} // namespace lexmend::test
