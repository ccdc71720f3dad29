// The rich-text editor: a document of items (text items with a style, and
// non-text items), grouped in paragraphs; text styles with a character set
// and protection; a selection and caret given as (item, offset); plain
// text in and out; the word at the caret; replacing a range; a context
// popup with the mouse position; and live spelling, which checks words on
// a background thread at the lowest priority and marks misspelled ones.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Control.h"

namespace lexmend::ui {

constexpr int kSymbolCharset = 2;

struct TTextStyle {
    std::string FontName = "Arial";
    int Charset = 0;        // kSymbolCharset: symbols, never spell-checked
    bool Protected = false; // the text cannot be changed
    bool Unicode = false;   // the item text is UTF-8
};

// Negative style numbers are non-text items.
constexpr int rvsBreak = -1, rvsPicture = -3;

struct TRichItem {
    std::string Text; // text items; 8-bit unless the style is Unicode
    int StyleNo = 0;
    bool NewPara = false; // starts a paragraph
};

struct TRichPos {
    int Item = 0;
    int Offset = 0; // 0 .. length of the item's text
    friend bool operator==(const TRichPos&, const TRichPos&) = default;
};

// A misspelled word found by live spelling.
struct TMisspelling {
    int Item = 0;
    int Offset = 0;
    int Length = 0;
};

enum class TLiveSpellingMode { lsmManual, lsmOnChange };

class TRichTextEdit : public TWinControl, public IRichDocument {
public:
    TRichTextEdit();
    ~TRichTextEdit() override;

    // Styles; style 0 exists from the start.
    int StyleCount() const { return static_cast<int>(styles_.size()); }
    const TTextStyle& Style(int index) const override { return styles_.at(index); }
    int AddStyle(TTextStyle style);

    // Document.
    int ItemCount() const override { return static_cast<int>(items_.size()); }
    const TRichItem& Item(int index) const override { return items_.at(index); }
    bool IsTextItem(int index) const override;
    void Clear();
    void AddItem(TRichItem item);
    // One paragraph per line (CR LF, LF or CR) in style `styleNo`.
    void LoadText(std::string_view text, int styleNo = 0);
    // Text items only, paragraphs separated by CR LF.
    std::string PlainText() const;
    // Lays the document out again (a change notification for drivers).
    void Format();
    // Replaces the text of one item from code (OnChange).
    void SetItemText(int item, std::string text);
    // Replaces the range [from, to) (in one item) by text; returns false
    // for a protected or non-text item. The caret ends after the text.
    bool ReplaceRange(TRichPos from, TRichPos to, std::string_view text) override;

    // Selection (anchor and caret; the caret is where typing goes).
    TRichPos CaretPos() const override { return caret_; }
    void SetCaretPos(TRichPos p);
    void SetSelection(TRichPos from, TRichPos to) override;
    void GetSelection(TRichPos& from, TRichPos& to) const override; // ordered
    bool SelectionExists() const { return !(anchor_ == caret_); }
    std::string SelText() const;
    // Replaces the selection by text, like typing; false when protected.
    bool InsertText(std::string_view text);
    // Selects the word around the caret (bounded by the delimiters).
    void SelectCurrentWord();
    // Plain-text character index <-> position.
    TRichPos PosFromIndex(int index) const;
    int IndexFromPos(TRichPos p) const;
    // Client position of a document position (one line per paragraph).
    TPoint ClientPosOf(TRichPos p) const override;

    // Live spelling.
    std::string Delimiters() const;
    void SetDelimiters(std::string d);
    TLiveSpellingMode LiveSpellingMode() const { return liveMode_; }
    void SetLiveSpellingMode(TLiveSpellingMode m) { liveMode_ = m; }
    // Starts checking the whole document on the background thread.
    void StartLiveSpelling();
    void StopLiveSpelling();
    bool LiveSpellingActive() const { return liveActive_; }
    // True while a check requested is still unfinished or its result has
    // not been applied on the main thread.
    bool LiveSpellingPending() const;
    // The marks of the last finished check of the current document.
    const std::vector<TMisspelling>& Misspellings() const { return marks_; }
    bool IsMisspelled(int item, int offset) const;
    // Asked on the live-spelling thread for every word: set misspelled.
    // The handler must be safe to call from that thread.
    std::function<void(TRichTextEdit&, const std::string& word, int styleNo, bool& misspelled)>
        OnSpellingCheck;

    std::function<void(TRichTextEdit&)> OnChange;
    std::function<void(TRichTextEdit&)> OnSelect;

    IRichDocument* RichDocument() override { return this; }
    TRect DocClientScreenRect() const override { return ClientScreenRect(); }
    TPoint DocClientToScreen(TPoint p) const override { return ClientToScreen(p); }
    void DocInvalidate() override { Invalidate(); }
    std::string DisplayText() const override { return PlainText(); }
    void PerformMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    bool WantsReturn() const override { return true; }

protected:
    bool KeyDown(std::uint16_t key, TShiftState shift) override;
    bool KeyChar(char ch) override;

private:
    struct TSpellTask;
    void DocumentChanged(bool text);
    bool IsDelimiter(unsigned char c) const { return delimiterTable_[c]; }
    void WorkerLoop();
    void ApplyMarks(unsigned generation, std::vector<TMisspelling> marks);
    TRichPos ClampPos(TRichPos p) const;

    std::vector<TTextStyle> styles_;
    std::vector<TRichItem> items_;
    TRichPos anchor_, caret_;
    std::string delimiters_;
    bool delimiterTable_[256] = {};
    TLiveSpellingMode liveMode_ = TLiveSpellingMode::lsmManual;
    bool liveActive_ = false;
    std::vector<TMisspelling> marks_;

    // Shared with the live-spelling thread (under lock_).
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::unique_ptr<TSpellTask> task_; // the next check to run
    std::atomic<unsigned> generation_{0};
    unsigned appliedGeneration_ = 0;
    unsigned requestedGeneration_ = 0;
    std::atomic<bool> stop_{false};
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> alive_;
};

} // namespace lexmend::ui
