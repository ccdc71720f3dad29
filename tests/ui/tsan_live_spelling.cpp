// Live spelling under ThreadSanitizer: words are asked about on the
// editor's own thread while the main thread keeps editing; only the marks
// come back to the main thread, through the message queue.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/RichTextEdit.h"

using namespace lexmend::ui;

namespace {
int failures = 0;
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

// The dictionary the handler reads from the spelling thread while the main
// thread adds words to it, guarded as a checker's word questions must be.
struct TWords {
    std::mutex lock;
    std::set<std::string> known{"a", "the", "word", "text", "quoted"};
    bool Known(const std::string& w) {
        std::lock_guard guard(lock);
        return known.count(w) != 0;
    }
    void Add(const std::string& w) {
        std::lock_guard guard(lock);
        known.insert(w);
    }
};

bool Settle(TRichTextEdit& editor) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (editor.LiveSpellingPending()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        Application().WaitForPosted(20);
        Application().ProcessMessages();
    }
    return true;
}
} // namespace

int main() {
    auto driver = std::make_unique<THeadlessDriver>();
    THeadlessDriver* headless = driver.get();
    Application().SetDriver(std::move(driver));
    auto* form = TComponent::Create<TForm>(nullptr);
    auto* editor = TComponent::Create<TRichTextEdit>(form);
    form->Show();

    TWords words;
    std::atomic<int> asked{0};
    std::atomic<bool> offMainThread{true};
    const auto mainThread = std::this_thread::get_id();
    editor->OnSpellingCheck = [&](TRichTextEdit&, const std::string& w, int, bool& bad) {
        if (std::this_thread::get_id() == mainThread) {
            offMainThread = false;
        }
        ++asked;
        bad = !words.Known(w);
    };
    editor->LoadText("a wrod in the text\r\n\"quoted\" teh word");
    editor->SetLiveSpellingMode(TLiveSpellingMode::lsmOnChange);
    editor->StartLiveSpelling();
    Check(Settle(*editor), "the first check ends");
    Check(editor->Misspellings().size() == 3, "wrod, in and teh are marked");
    Check(offMainThread, "words are asked about on the spelling thread");
    Check(headless->LastInvalidateThread() == mainThread, "the repaint runs on the main thread");

    // Edits while checks run: every change starts a new check, the stale
    // ones are dropped, and the dictionary changes under the thread's feet.
    for (int round = 0; round < 200; ++round) {
        editor->ReplaceRange({0, 0}, {0, 1}, round % 2 ? "a" : "A");
        if (round == 100) {
            words.Add("wrod");
            words.Add("in");
        }
        Application().ProcessMessages();
    }
    Check(Settle(*editor), "the last check ends");
    Check(editor->Misspellings().size() == 1, "only teh is left once wrod and in are known");
    Check(editor->IsMisspelled(1, 10), "teh is marked in the second paragraph");
    Check(asked > 0, "the handler was asked");

    // Destroying the editor while a check is under way is safe.
    editor->ReplaceRange({1, 0}, {1, 0}, "x ");
    form->Free();
    Application().ProcessMessages();
    std::printf("%s\n", failures ? "live spelling: FAILED" : "live spelling: ok");
    return failures ? 1 : 0;
}
