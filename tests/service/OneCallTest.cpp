// The library serves one call at a time: a call from a second thread while a
// check runs, and a call from inside the running check's callback, return
// at once with an error that says why, and the running check goes on.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/ScriptDriver.h"
#include "tests/common/TestUtil.h"
#include "tests/service/ServiceLibrary.h"

namespace lexmend::test {
namespace {

constexpr const char* kKey = "Software\\Vantorel\\LexmendForDelphi";

struct TRefusal {
    std::string call;
    int32_t result = -1;
    int kind = -1;
    std::string message;
};

struct TInside {
    TServiceLibrary* lib = nullptr;
    std::vector<TRefusal> refused;
    int selected = 0;
};

// A misspelled word of this run only: the library may also use a custom
// dictionary beside the program that other runs added words to.
std::string UniqueWord() {
    std::string word = "Zq";
    for (unsigned n = static_cast<unsigned>(::getpid()) * 2654435761u, i = 0; i < 6; ++i, n /= 26) {
        word += static_cast<char>('a' + n % 26);
    }
    return word;
}

TSourceCheckRequest Request(const char* text) {
    TSourceCheckRequest r{};
    r.Size = sizeof r;
    r.Source = text;
    return r;
}

// Inside the first word's callback: the same calls from a second thread and
// then from this one.
void SelectWord(const char*, int32_t, int32_t, intptr_t userData) {
    auto& in = *reinterpret_cast<TInside*>(userData);
    if (in.selected++ > 0) {
        return;
    }
    TServiceLibrary& lib = *in.lib;
    auto tryAll = [&](const std::string& where) {
        TSourceCheckRequest source = Request("const S = 'Wrold';");
        TPropertyCheckRequest property{};
        property.Value = "Wrold";
        property.ClassName = "TButton";
        property.PropName = "Caption";
        const struct {
            const char* name;
            std::function<int32_t()> call;
        } calls[] = {
            {"ProcessSource", [&] { return lib.ProcessSource(source); }},
            {"CheckProperty", [&] { return lib.CheckProperty(&property); }},
            {"ShowOptions", [&] { return lib.ShowOptions(0, nullptr); }},
            {"INITDLL",
             [&] {
                 lib.INITDLL(kKey);
                 return 0;
             }},
        };
        for (const auto& c : calls) {
            TRefusal r;
            r.call = where + " " + c.name;
            r.result = c.call();
            std::tie(r.kind, r.message) = lib.LastError();
            in.refused.push_back(r);
        }
    };
    std::thread([&] { tryAll("second thread:"); }).join();
    tryAll("callback:");
}

TEST(ServiceOneCall, SecondThreadAndReentrantCallsAreRefusedAtOnce) {
    TTempRegistry registry;
    TTempDir data;
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(std::string("\\") + kKey, true));
        reg.WriteString("AppPath", data.Path());
    }
    TServiceLibrary& lib = TServiceLibrary::Get();
    ASSERT_NE(lib.handle, nullptr);
    lib.INITDLL(kKey);
    ASSERT_EQ(lib.LastError().first, LEXMEND_ERROR_NONE) << lib.LastError().second;

    auto script =
        std::make_unique<ui::TScriptDriver>("one-call.ui", "click TlxSpellForm.btnIgnore\n"
                                                           "answer ok\n");
    ui::TScriptDriver* driver = script.get();
    ui::Application().SetDriver(std::move(script));
    TInside in;
    in.lib = &lib;
    const std::string source = "const S = '" + UniqueWord() + "';";
    TSourceCheckRequest r = Request(source.c_str());
    r.OnSelectWord = SelectWord;
    r.UserData = reinterpret_cast<intptr_t>(&in);
    EXPECT_EQ(lib.ProcessSource(r), 0);
    // The refused calls left no error behind for the run that went on.
    EXPECT_EQ(lib.LastError().first, LEXMEND_ERROR_NONE) << lib.LastError().second;
    EXPECT_TRUE(driver->Exhausted()) << "script stopped at line " << driver->CurrentLine();
    EXPECT_EQ(in.selected, 1);

    ASSERT_EQ(in.refused.size(), 8u);
    for (const TRefusal& refusal : in.refused) {
        SCOPED_TRACE(refusal.call);
        EXPECT_EQ(refusal.result, 0);
        EXPECT_EQ(refusal.kind, LEXMEND_ERROR);
        const bool second = refusal.call.starts_with("second thread");
        EXPECT_NE(refusal.message.find(second ? "was called on a second thread while "
                                                "ProcessSource runs"
                                              : "was called while ProcessSource runs"),
                  std::string::npos)
            << refusal.message;
    }

    // Once the run is over, calls are served again.
    ui::Application().SetDriver(
        std::make_unique<ui::TScriptDriver>("one-call-after.ui", "answer ok\n"));
    EXPECT_EQ(lib.ProcessSource(Request("const S = 'Hello';")), 0);
    EXPECT_EQ(lib.LastError().first, LEXMEND_ERROR_NONE) << lib.LastError().second;
    ui::Application().SetDriver(std::make_unique<ui::THeadlessDriver>());
}

// A word added during a run is in its dictionary file as soon as the call
// returns, even when the run then ends with an error: the library may be
// unloaded (or the program end) before anything else would write it.
TEST(ServiceOneCall, AWordAddedIsWrittenWhenTheCallEndsEvenInError) {
    TTempRegistry registry;
    TTempDir data;
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(std::string("\\") + kKey, true));
        reg.WriteString("AppPath", data.Path());
    }
    // The user's custom dictionary, in the installation's dictionary folder.
    const std::string program = std::string(LEXMEND_BIN_DIR) + "/lexmend";
    std::filesystem::create_directories(data.File("Dict"));
    const std::string custom = data.File("Dict/") + ::getpwuid(::getuid())->pw_name + ".zvu";
    ASSERT_EQ(std::system((program + " dict add '" + custom + "' seed >/dev/null").c_str()), 0);
    TServiceLibrary& lib = TServiceLibrary::Get();
    ASSERT_NE(lib.handle, nullptr);
    lib.INITDLL(kKey);
    ASSERT_EQ(lib.LastError().first, LEXMEND_ERROR_NONE) << lib.LastError().second;
    const std::string word = UniqueWord();
    // Add, and then nothing answers the end message.
    ui::Application().SetDriver(
        std::make_unique<ui::TScriptDriver>("add.ui", "click TlxSpellForm.btnAdd\n"));
    EXPECT_EQ(lib.ProcessSource(Request(("const S = '" + word + "';").c_str())), 0);
    EXPECT_EQ(lib.LastError().first, LEXMEND_ERROR);
    EXPECT_NE(lib.LastError().second.find("waits for input after the last line"), std::string::npos)
        << lib.LastError().second;
    ui::Application().SetDriver(std::make_unique<ui::THeadlessDriver>());

    std::string listed;
    const std::string user = ::getpwuid(::getuid())->pw_name;
    // New custom dictionaries go to the user's data folder.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::string inData =
        std::string(dataHome ? dataHome : "") + "/lexmend/Dict/" + user + ".zvu";
    for (const std::string& file :
         {custom, std::string(LEXMEND_BIN_DIR) + "/" + user + ".zvu", inData}) {
        const std::string out = data.File("list.out");
        if (std::system((program + " dict list '" + file + "' >'" + out + "' 2>&1").c_str()) == 0) {
            std::ifstream in(out);
            listed += std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    EXPECT_NE(listed.find(word), std::string::npos) << listed << lib.LastError().second;
}

} // namespace
} // namespace lexmend::test
