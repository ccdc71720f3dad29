// Word questions from a second thread while the component's own thread adds
// and removes custom words, reloads the configuration, releases the
// dictionaries and sets options. Built with ThreadSanitizer; any race report fails the run.
// Every answer must be one that the set before or after a change gives.
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "dictionaries/CustomDictionary.h"
#include "dictionaries/DictionaryCompiler.h"
#include "engine/ZelvikSpell3Base.h"
#include "tests/common/TestUtil.h"

using namespace lexmend;

namespace {

std::atomic<int> gWrong{0};

void Expect(bool ok, const char* what, const std::string& word) {
    if (!ok) {
        if (gWrong.fetch_add(1) < 10) {
            std::fprintf(stderr, "wrong answer: %s for '%s'\n", what, word.c_str());
        }
    }
}

} // namespace

int main() {
    test::TTempRegistry registry;
    test::TTempDir dir;

    const std::vector<std::string> known = {"alpha", "beta", "gamma", "delta", "London"};
    TDictionaryCompiler compiler;
    for (const std::string& w : known) {
        compiler.AddWord(w);
    }
    compiler.WriteFile(dir.File("Test.zvm"));
    {
        TCustomDictionary custom;
        custom.SetDictionaryFile(dir.File("mine.zvu"));
        custom.AddExcluded("beta");
        custom.Save();
    }

    TZelvikSpell3Base spell;
    spell.SetLoading(true);
    spell.SetConfigID("tester");
    spell.SetConfigRegistryKey("Software\\Test\\Spelling");
    spell.SetConfigDictionaryDir(TStringList{dir.Path()});
    spell.SetConfigDefaultMain(TStringList{"Test.zvm"});
    spell.SetConfigDefaultCustom(TStringList{"mine.zvu"});
    spell.SetConfigDefaultActiveCustom("mine.zvu");
    spell.SetConfigDefaultUseMSWordCustom(false);
    spell.SetSuggestionsLearningDict(dir.File("learn.zvl"));
    spell.SetLoading(false);

    // Odd: "zorp" is in the active custom dictionary. Changed only while the
    // dictionaries are held, right after the word itself.
    std::atomic<int> phase{0};
    std::atomic<bool> stop{false};
    std::atomic<long> questions{0};

    std::thread reader([&] {
        while (!stop.load()) {
            Expect(spell.IsWordAcceptable("alpha"), "not acceptable", "alpha");
            Expect(spell.IsWordAcceptable("LONDON") == false, "acceptable", "LONDON");
            Expect(!spell.IsWordAcceptable("beta"), "acceptable", "beta");
            Expect(spell.IsWordExcluded("beta"), "not excluded", "beta");
            Expect(!spell.IsWordAcceptable("qwxz"), "acceptable", "qwxz");
            const int before = phase.load();
            const bool zorp = spell.IsWordAcceptable("zorp");
            if (phase.load() == before) {
                Expect(zorp == (before % 2 == 1), zorp ? "acceptable" : "not acceptable", "zorp");
            }
            questions.fetch_add(6);
        }
    });

    while (questions.load() == 0) {
        std::this_thread::yield();
    }
    int missing = 0;
    for (int i = 0; i < 2000; ++i) {
        {
            auto change = spell.LockDictionaries();
            TCustomDictionary* active = spell.ActiveCustomDictionary();
            if (active != nullptr) {
                if (phase.load() % 2 == 0) {
                    active->AddIgnored("zorp");
                } else {
                    active->RemoveIgnored("zorp");
                }
                phase.fetch_add(1);
            } else {
                ++missing;
            }
        }
        if (i % 7 == 3) {
            spell.ReloadConfig();
        }
        if (i % 11 == 5) {
            spell.DeactivateDictionaries();
        }
        if (i % 13 == 7) {
            auto change = spell.LockDictionaries();
            spell.Config().SetOptions(static_cast<TSpellOptionsWord>(i % 2 ? 0x8 : 0x0));
        }
        // Options a program sets without holding anything; the reader's
        // answers are the same under either value.
        spell.AllowedCases = i % 2 ? cmAnyCase : cmInitialCapsOrUpcase;
        spell.UseExcludeWords = true;
        spell.PrimaryOnly = i % 3 == 0;
        if (i % 17 == 0) {
            std::this_thread::yield();
        }
    }
    // Let the reader see the final state too.
    while (questions.load() < 6000) {
        std::this_thread::yield();
    }
    stop.store(true);
    reader.join();

    const int wrong = gWrong.load() + (missing > 0 ? 1 : 0);
    if (missing > 0) {
        std::fprintf(stderr, "no active custom dictionary %d times\n", missing);
    }
    std::printf("%ld questions from a second thread during %d changes, %d wrong answers\n",
                questions.load(), phase.load(), wrong);
    return wrong == 0 ? 0 : 1;
}
