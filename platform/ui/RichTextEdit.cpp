/*
 * Keeps a document as a flat list of styled items and turns positions given as (item, offset) into
 * plain-text indexes and screen cells and back. Typing mostly goes through InsertText to
 * ReplaceRange, and each edit ends in DocumentChanged, which drops the marks, raises generation_
 * and may request a new spelling check. StartLiveSpelling hands a snapshot of the text to one
 * worker thread through task_, guarded by lock_. The worker posts its marks back to the main
 * thread, where ApplyMarks takes them only if generation_ still matches. Items, styles, selection
 * and marks therefore stay with the main thread.
 */
#include "platform/ui/RichTextEdit.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>

#include "platform/CodePage.h"
#include "platform/ui/Application.h"

namespace lexmend::ui {

namespace {
// Blank and .;,:(){}"/\<>!?[] , the four typographic quotation marks of the
// 8-bit code page, and -+*=.
const std::string kDefaultDelimiters = " .;,:(){}\"/\\<>!?[]\x91\x92\x93\x94-+*=";

void LowerThreadPriority() {
    sched_param param{};
    // SCHED_IDLE accepts only a static priority of 0.
    param.sched_priority = 0;
    // The idle class where allowed; a lower nice value otherwise is not
    // worth failing over.
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
}
} // namespace

// One check of the whole document, as it stood when the check was asked for.
struct TRichTextEdit::TSpellTask {
    // Value of generation_ at the request; the worker and ApplyMarks compare it with the current
    // one to recognise a stale check.
    unsigned generation = 0;
    struct TItem {
        // Position in items_, kept because skipped items make it differ from the position in this
        // list.
        int index;
        int styleNo;
        bool unicode;
        std::string text;
    };
    // Copies of the text, so that the worker need not read items_ or styles_ while the main thread
    // edits them.
    std::vector<TItem> items;
    std::array<bool, 256> delimiters{};
    std::function<void(TRichTextEdit&, const std::string&, int, bool&)> check;
};

// Style 0 is added here, so that a TRichItem with its default StyleNo counts as text. The alive_
// flag lives on the heap because posted messages may outlast the control.
TRichTextEdit::TRichTextEdit() : alive_(std::make_shared<std::atomic<bool>>(true)) {
    SetTabStop(true);
    SetBounds(0, 0, 300, 200);
    styles_.push_back(TTextStyle{});
    SetDelimiters(kDefaultDelimiters);
}

// The flag is cleared first, so that a result already posted, or posted while the worker winds
// down, is dropped instead of reaching a destroyed control. The worker is then joined before the
// members it uses go away.
TRichTextEdit::~TRichTextEdit() {
    *alive_ = false;
    StopLiveSpelling();
}

// Returns the number to put in StyleNo. Styles are only appended, so earlier numbers keep their
// meaning.
int TRichTextEdit::AddStyle(TTextStyle style) {
    styles_.push_back(std::move(style));
    return StyleCount() - 1;
}

// Guards the indexing of styles_ elsewhere: an index out of range, a negative style number and a
// number with no style all give false.
bool TRichTextEdit::IsTextItem(int index) const {
    if (index < 0 || index >= ItemCount()) {
        return false;
    }
    int s = items_[index].StyleNo;
    return s >= 0 && s < StyleCount();
}

void TRichTextEdit::Clear() {
    items_.clear();
    anchor_ = caret_ = {};
    DocumentChanged(true);
}

void TRichTextEdit::AddItem(TRichItem item) {
    // The first item opens a paragraph whatever the caller passed.
    if (items_.empty()) {
        item.NewPara = true;
    }
    items_.push_back(std::move(item));
    DocumentChanged(true);
}

// Each line becomes one item that starts a paragraph. "a\r\nb", "a\nb" and "a\rb" all give the
// items "a" and "b", and an empty text gives no items at all.
void TRichTextEdit::LoadText(std::string_view text, int styleNo) {
    items_.clear();
    std::string line;
    auto flush = [&] {
        items_.push_back({std::move(line), styleNo, true});
        // A moved-from string has an unspecified value, so it is emptied before it collects the
        // next line.
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            flush();
            // CR LF counts as one break; without the skip, the LF would add an empty paragraph.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += c;
        }
    }
    // A final line break keeps its empty paragraph, so that the text comes
    // back as it went in.
    if (!text.empty()) {
        flush();
    }
    anchor_ = caret_ = {};
    DocumentChanged(true);
}

// Every paragraph after the first costs two characters, CR and LF, and a non-text item adds none
// of its own. PosFromIndex and IndexFromPos count the same way, so the three have to change
// together.
std::string TRichTextEdit::PlainText() const {
    std::string out;
    for (int i = 0; i < ItemCount(); ++i) {
        if (i > 0 && items_[i].NewPara) {
            out += "\r\n";
        }
        if (IsTextItem(i)) {
            out += items_[i].Text;
        }
    }
    return out;
}

void TRichTextEdit::Format() {
    Invalidate();
}

// Does not look at Protected, unlike ReplaceRange: code may set text that the user cannot edit.
// The selection is clamped afterwards because the new text may be shorter.
void TRichTextEdit::SetItemText(int item, std::string text) {
    if (!IsTextItem(item)) {
        return;
    }
    items_[item].Text = std::move(text);
    anchor_ = ClampPos(anchor_);
    caret_ = ClampPos(caret_);
    DocumentChanged(true);
}

// The two ends may come in either order, and equal ends make it a plain insertion. In "hello",
// offsets 4 and 1 with the text "u" give a = 1 and b = 4, the result "huo" and the caret at 2. A
// range across two items is refused and changes nothing.
bool TRichTextEdit::ReplaceRange(TRichPos from, TRichPos to, std::string_view text) {
    if (from.Item != to.Item || !IsTextItem(from.Item) ||
        styles_[items_[from.Item].StyleNo].Protected) {
        return false;
    }
    std::string& t = items_[from.Item].Text;
    int len = static_cast<int>(t.size());
    int a = std::clamp(std::min(from.Offset, to.Offset), 0, len);
    int b = std::clamp(std::max(from.Offset, to.Offset), 0, len);
    t.replace(a, b - a, text);
    // Set directly and not through SetSelection, so an edit reports OnChange but not OnSelect.
    caret_ = anchor_ = {from.Item, a + static_cast<int>(text.size())};
    DocumentChanged(true);
    return true;
}

// Brings a position inside the document: the item first, then the offset against that item's
// length. A non-text item has length 0, and an empty document gives {0, 0}, although no item 0
// exists then.
TRichPos TRichTextEdit::ClampPos(TRichPos p) const {
    if (items_.empty()) {
        return {};
    }
    p.Item = std::clamp(p.Item, 0, ItemCount() - 1);
    int len = IsTextItem(p.Item) ? static_cast<int>(items_[p.Item].Text.size()) : 0;
    p.Offset = std::clamp(p.Offset, 0, len);
    return p;
}

void TRichTextEdit::SetCaretPos(TRichPos p) {
    SetSelection(p, p);
}

// Keeps the direction: the anchor may lie after the caret, and Shift with a movement key later
// extends from the anchor. OnSelect is called even when the selection stays the same.
void TRichTextEdit::SetSelection(TRichPos from, TRichPos to) {
    anchor_ = ClampPos(from);
    caret_ = ClampPos(to);
    Invalidate();
    if (OnSelect) {
        OnSelect(*this);
    }
}

void TRichTextEdit::GetSelection(TRichPos& from, TRichPos& to) const {
    bool ordered = anchor_.Item < caret_.Item ||
                   (anchor_.Item == caret_.Item && anchor_.Offset <= caret_.Offset);
    from = ordered ? anchor_ : caret_;
    to = ordered ? caret_ : anchor_;
}

std::string TRichTextEdit::SelText() const {
    TRichPos from, to;
    GetSelection(from, to);
    // Both ends are turned into plain-text indexes, so a selection across paragraphs includes the
    // CR LF between them.
    int a = IndexFromPos(from), b = IndexFromPos(to);
    return PlainText().substr(a, b - a);
}

bool TRichTextEdit::InsertText(std::string_view text) {
    TRichPos from, to;
    GetSelection(from, to);
    // ReplaceRange needs a text item to work on, so an empty document first gets an empty
    // paragraph in style 0.
    if (items_.empty()) {
        items_.push_back({"", 0, true});
        from = to = {};
    }
    return ReplaceRange(from, to, text);
}

// Grows from the caret in both directions until a delimiter or the end of the item. In "one two" a
// caret at 5 selects 4 to 7, and a caret at 3 selects "one". Between two delimiters the selection
// is empty.
void TRichTextEdit::SelectCurrentWord() {
    TRichPos p = caret_;
    if (!IsTextItem(p.Item)) {
        return;
    }
    const std::string& t = items_[p.Item].Text;
    int a = p.Offset, b = p.Offset;
    while (a > 0 && !IsDelimiter(static_cast<unsigned char>(t[a - 1]))) {
        --a;
    }
    while (b < static_cast<int>(t.size()) && !IsDelimiter(static_cast<unsigned char>(t[b]))) {
        ++b;
    }
    SetSelection({p.Item, a}, {p.Item, b});
}

// Walks the items with pos as the plain-text index where each one starts. With paragraphs "ab" and
// "cd", index 4 gives {1, 0}; index 3, between CR and LF, gives the same because the negative
// difference is raised to 0. Where two items share a paragraph, the index on their border belongs
// to the end of the first.
TRichPos TRichTextEdit::PosFromIndex(int index) const {
    int pos = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        if (i > 0 && items_[i].NewPara) {
            pos += 2;
        }
        int len = IsTextItem(i) ? static_cast<int>(items_[i].Text.size()) : 0;
        if (index <= pos + len && (IsTextItem(i) || i + 1 == ItemCount())) {
            return ClampPos({i, std::max(0, index - pos)});
        }
        pos += len;
    }
    // An index past the end lands at the end of the last item: the huge offset is cut down by
    // ClampPos.
    return items_.empty() ? TRichPos{} : ClampPos({ItemCount() - 1, 1 << 30});
}

// Inverse of PosFromIndex: {1, 1} in paragraphs "ab" and "cd" is 2 + 2 + 1 = 5. If no item has the
// number p.Item, the result is the length of the whole text.
int TRichTextEdit::IndexFromPos(TRichPos p) const {
    int pos = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        if (i > 0 && items_[i].NewPara) {
            pos += 2;
        }
        if (i == p.Item) {
            return pos + (IsTextItem(i)
                              ? std::clamp(p.Offset, 0, static_cast<int>(items_[i].Text.size()))
                              : 0);
        }
        pos += IsTextItem(i) ? static_cast<int>(items_[i].Text.size()) : 0;
    }
    return pos;
}

// Columns add up over the items of one paragraph: with "ab" and "cd" in the same paragraph, {1, 1}
// lies in column 3. Non-text items take no width.
TPoint TRichTextEdit::ClientPosOf(TRichPos p) const {
    int line = 0, column = 0;
    for (int i = 0; i < ItemCount() && i <= p.Item; ++i) {
        if (i > 0 && items_[i].NewPara) {
            ++line;
            column = 0;
        }
        if (i == p.Item) {
            column += p.Offset;
        } else if (IsTextItem(i)) {
            column += static_cast<int>(items_[i].Text.size());
        }
    }
    return {column * kCellWidth, line * kCellHeight};
}

void TRichTextEdit::PerformMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // One line per paragraph: find the paragraph, then the column.
    int line = std::max(0, y / kCellHeight),
        column = std::max(0, (x + kCellWidth / 2) / kCellWidth);
    int current = -1;
    TRichPos best{};
    int col = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        if (i == 0 || items_[i].NewPara) {
            ++current;
            col = 0;
        }
        if (current > line) {
            break;
        }
        if (current == line && IsTextItem(i)) {
            int len = static_cast<int>(items_[i].Text.size());
            // Remembered before looking further, so that a click past the end of the line keeps
            // the end of its last text item.
            best = {i, std::clamp(column - col, 0, len)};
            if (column <= col + len) {
                break;
            }
        }
        if (IsTextItem(i)) {
            col += static_cast<int>(items_[i].Text.size());
        }
    }
    // Another button leaves an existing selection alone, so that a popup can act on it; without a
    // selection the caret follows the click. Either way this comes before the base class handles
    // the button.
    if (button == TMouseButton::mbLeft || !SelectionExists()) {
        SetCaretPos(best);
    }
    TWinControl::PerformMouseDown(button, shift, x, y);
}

bool TRichTextEdit::KeyDown(std::uint16_t key, TShiftState shift) {
    auto move = [&](TRichPos p) {
        p = ClampPos(p);
        if (shift & ssShift) {
            SetSelection(anchor_, p);
        } else {
            SetCaretPos(p);
        }
        return true;
    };
    int index = IndexFromPos(caret_);
    switch (key) {
    case vk::Left:
        // From the start of a paragraph two steps cross the CR LF. With "ab" and "cd", index 4
        // less 2 is the end of "ab", whereas index 3 would map back to where the caret already is.
        return move(PosFromIndex(std::max(0, index - (caret_.Offset == 0 && index >= 2 ? 2 : 1))));
    case vk::Right: {
        bool atEnd = IsTextItem(caret_.Item) &&
                     caret_.Offset == static_cast<int>(items_[caret_.Item].Text.size());
        return move(PosFromIndex(index + (atEnd ? 2 : 1)));
    }
    case vk::Home:
        return move({caret_.Item, 0});
    case vk::End:
        // The offset is larger than any expected text; ClampPos in move cuts it to the item's
        // length.
        return move({caret_.Item, 1 << 30});
    case vk::Up:
        // Up and Down step by item and keep the offset; ClampPos stops them at the first and last
        // item and shortens the offset for a shorter text.
        return move({caret_.Item - 1, caret_.Offset});
    case vk::Down:
        return move({caret_.Item + 1, caret_.Offset});
    case vk::Delete:
        // With no selection, the character after the caret is selected first, so that Delete and
        // the removal of a selection share one path.
        if (!SelectionExists()) {
            anchor_ = caret_;
            caret_ = ClampPos({caret_.Item, caret_.Offset + 1});
        }
        InsertText("");
        return true;
    default:
        return false;
    }
}

// Returns whether the character was used. Backspace and Enter are handled apart; other control
// characters are left to the caller. The unsigned copy keeps characters above 127 from comparing
// as less than 32.
bool TRichTextEdit::KeyChar(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == 8) {
        if (!SelectionExists()) {
            if (caret_.Offset == 0) {
                // Joins the paragraph with the one before.
                if (caret_.Item > 0 && items_[caret_.Item].NewPara) {
                    // Only the flag changes: the two items stay separate and keep their own
                    // styles. ReplaceRange is not involved, so the change is reported here.
                    items_[caret_.Item].NewPara = false;
                    DocumentChanged(true);
                }
                return true;
            }
            anchor_ = {caret_.Item, caret_.Offset - 1};
        }
        InsertText("");
        return true;
    }
    if (c == '\r') {
        // A new paragraph from the caret on.
        if (!IsTextItem(caret_.Item)) {
            return true;
        }
        InsertText("");
        TRichItem& item = items_[caret_.Item];
        // The tail is copied before the item is cut. "abcd" with the caret at 1 becomes "a" and
        // "bcd", with the caret at {1, 0}. The reference item must not be used after the insert,
        // which may move the elements.
        TRichItem tail{item.Text.substr(caret_.Offset), item.StyleNo, true};
        item.Text.resize(caret_.Offset);
        items_.insert(items_.begin() + caret_.Item + 1, std::move(tail));
        caret_ = anchor_ = {caret_.Item + 1, 0};
        DocumentChanged(true);
        return true;
    }
    if (c < 32) {
        return false;
    }
    InsertText(std::string(1, ch));
    return true;
}

// --- live spelling ----------------------------------------------------------------

std::string TRichTextEdit::Delimiters() const {
    return delimiters_;
}

// Rebuilds the lookup table from nothing. The loop uses unsigned char so that characters above 127
// give an index from 128 to 255 and not a negative one. A check already requested keeps the
// delimiters it was given.
void TRichTextEdit::SetDelimiters(std::string d) {
    delimiters_ = std::move(d);
    std::fill(std::begin(delimiterTable_), std::end(delimiterTable_), false);
    for (unsigned char c : delimiters_) {
        delimiterTable_[c] = true;
    }
}

void TRichTextEdit::DocumentChanged(bool text) {
    Invalidate();
    if (!text) {
        return;
    }
    // Marks of the old text point at the wrong places.
    marks_.clear();
    // Makes a running check stale; the worker notices before its next word. This precedes
    // OnChange, so a handler already sees the new state.
    ++generation_;
    if (liveActive_ && liveMode_ == TLiveSpellingMode::lsmOnChange) {
        StartLiveSpelling();
    }
    if (OnChange) {
        OnChange(*this);
    }
}

// Takes the snapshot on the main thread and puts it in task_, replacing a check that has not
// begun. Raising generation_ also cancels a running check when the text itself has not changed.
void TRichTextEdit::StartLiveSpelling() {
    liveActive_ = true;
    auto task = std::make_unique<TSpellTask>();
    task->generation = ++generation_;
    requestedGeneration_ = task->generation;
    for (int i = 0; i < ItemCount(); ++i) {
        if (!IsTextItem(i) || styles_[items_[i].StyleNo].Charset == kSymbolCharset) {
            continue;
        }
        task->items.push_back(
            {i, items_[i].StyleNo, styles_[items_[i].StyleNo].Unicode, items_[i].Text});
    }
    std::copy(std::begin(delimiterTable_), std::end(delimiterTable_), task->delimiters.begin());
    // The worker calls this copy, so a handler assigned later takes effect with the next start.
    task->check = OnSpellingCheck;
    std::lock_guard guard(lock_);
    task_ = std::move(task);
    stop_ = false;
    // One thread serves all checks; a new one is needed only at first or after StopLiveSpelling
    // has joined the last.
    if (!worker_.joinable()) {
        worker_ = std::thread([this] { WorkerLoop(); });
    }
    wake_.notify_one();
}

// Waits for the worker, which stops before its next word, so the wait lasts at most about one
// OnSpellingCheck call. It must not be called from that handler, since the thread would then join
// itself.
void TRichTextEdit::StopLiveSpelling() {
    liveActive_ = false;
    {
        std::lock_guard guard(lock_);
        // Set under the lock so that the worker cannot miss it between testing its condition and
        // going to sleep. The lock is released before the join because the worker needs it to wake
        // up.
        stop_ = true;
        task_.reset();
    }
    wake_.notify_one();
    if (worker_.joinable()) {
        worker_.join();
    }
}

// If the text has changed since the request, the result will be dropped, so nothing counts as
// pending.
bool TRichTextEdit::LiveSpellingPending() const {
    return liveActive_ && requestedGeneration_ == generation_ &&
           appliedGeneration_ != requestedGeneration_;
}

// The end is exclusive: a mark with offset 4 and length 3 covers 4, 5 and 6.
bool TRichTextEdit::IsMisspelled(int item, int offset) const {
    return std::any_of(marks_.begin(), marks_.end(), [&](const TMisspelling& m) {
        return m.Item == item && offset >= m.Offset && offset < m.Offset + m.Length;
    });
}

void TRichTextEdit::WorkerLoop() {
    LowerThreadPriority();
    for (;;) {
        std::unique_ptr<TSpellTask> task;
        {
            std::unique_lock lock(lock_);
            // The condition also covers a task set before the wait began, and wake-ups without a
            // cause.
            wake_.wait(lock, [this] { return stop_ || task_; });
            if (stop_) {
                return;
            }
            task = std::move(task_);
        }
        std::vector<TMisspelling> marks;
        bool abandoned = false;
        for (const auto& item : task->items) {
            std::string text = item.text;
            std::vector<int> starts;
            if (item.unicode) {
                // Words are split and checked in the 8-bit code page, while marks count bytes of
                // the UTF-8 text; starts maps one to the other. It needs one entry more than there
                // are characters, since the end of the last word is looked up too.
                starts = Utf8Starts(item.text);
                text = TCodePage::Active().FromUtf8(item.text);
                if (text.size() + 1 != starts.size()) {
                    continue; // damaged text: nothing to mark reliably
                }
            }
            std::size_t i = 0;
            while (i < text.size() && !abandoned) {
                // Skips delimiters, then takes characters up to the next one: "a, bc" gives the
                // words 0 to 1 and 3 to 5.
                while (i < text.size() && task->delimiters[static_cast<unsigned char>(text[i])]) {
                    ++i;
                }
                std::size_t start = i;
                while (i < text.size() && !task->delimiters[static_cast<unsigned char>(text[i])]) {
                    ++i;
                }
                // Only delimiters were left, as after the word in "ab. ".
                if (i == start) {
                    break;
                }
                // A newer check makes this one useless.
                if (generation_ != task->generation || stop_) {
                    abandoned = true;
                    break;
                }
                bool misspelled = false;
                if (task->check) {
                    task->check(*this, text.substr(start, i - start), item.styleNo, misspelled);
                }
                if (misspelled) {
                    int a = static_cast<int>(start), b = static_cast<int>(i);
                    if (item.unicode) {
                        a = starts[a];
                        b = starts[b];
                    }
                    marks.push_back({item.index, a, b - a});
                }
            }
            if (abandoned) {
                break;
            }
        }
        // Nothing is posted for an abandoned check; the loop goes back to wait for the next task
        // or the stop. A finished check is posted even without marks, so that LiveSpellingPending
        // can turn false.
        if (abandoned) {
            continue;
        }
        unsigned generation = task->generation;
        // The copy keeps the flag readable after the control is gone; the message touches the
        // control only if the flag is still true.
        auto alive = alive_;
        // Only the repaint goes back to the main thread.
        Application().PostMessage([this, alive, generation, marks = std::move(marks)]() mutable {
            if (*alive) {
                ApplyMarks(generation, std::move(marks));
            }
        });
    }
}

void TRichTextEdit::ApplyMarks(unsigned generation, std::vector<TMisspelling> marks) {
    // Tested again here because the text can change between the posting and the running of the
    // message.
    if (generation != generation_) {
        return; // the text changed since
    }
    marks_ = std::move(marks);
    appliedGeneration_ = generation;
    Invalidate();
}

} // namespace lexmend::ui
