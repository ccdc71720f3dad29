/*
 * Runs the property checker window: a value from the caller is split into words, and the window
 * opens only when one of them needs attention. ServiceCheckProperty is the way in; it puts the
 * project's rules in force and calls CheckProperty on the one registered form. While the window is
 * open, live spelling marks words on its own thread, and the Check button and the context menu
 * work on the same editor through a parser that keeps accelerators. An accepted text goes back in
 * the request record as a buffer the library owns.
 */
#include "service/frmSpellChecker.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "dialogs/Exclude.h"
#include "engine/Accelerator.h"
#include "engine/FastRichViewParser3.h"
#include "engine/ZelvikSpell3Base.h"
#include "platform/Errors.h"
#include "platform/ScopeExit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichTextEdit.h"
#include "service/CodeProfileOption.h"
#include "service/DMStoredComp.h"
#include "service/LexmendGlob.h"
#include "service/ServiceOptionsHost.h"
#include "service/UnitRules.h"

namespace lexmend {

using namespace ui;

namespace {
// Not owned here; the form's destructor clears it if it still points to that form.
TfrmSpellChecker* gSpellChecker = nullptr;

// Every accepted text handed out in NewValue.
std::vector<std::unique_ptr<char[]>>& ReturnedValues() {
    static std::vector<std::unique_ptr<char[]>> values;
    return values;
}

// Cuts control characters as well as blanks. The cast keeps bytes from 0x80 up, which may be
// negative as char, from being taken for blanks.
std::string Trim(std::string_view s) {
    std::size_t from = 0;
    std::size_t to = s.size();
    while (from < to && static_cast<unsigned char>(s[from]) <= ' ') {
        ++from;
    }
    while (to > from && static_cast<unsigned char>(s[to - 1]) <= ' ') {
        --to;
    }
    return std::string(s.substr(from, to - from));
}

// The word delimiters of live spelling: blank, punctuation, the four
// typographic quotation marks (Windows-1252) and - + * =.
std::string LiveSpellingDelimiters() {
    std::string d = " .;,:(){}\"/\\<>!?[]";
    d += "\x91\x92\x93\x94";
    d += "-+*=";
    return d;
}

TZelvikSpell3Base& Spell() {
    return RequireDMStoredComp().ZelvikSpell();
}
} // namespace

// Returns the next part of value up to a blank outside double quotes. The index counts from 1 and
// is moved past that blank; 0 means the end. For ab "c d" e the calls give ab with index 4, then
// "c d" with its quotes and index 10, then e with index 0. After a trailing blank the index lies
// beyond the text, so one more call returns an empty part and sets 0. An unclosed quote takes the
// rest of the text.
std::string NextPropertySegment(const std::string& value, int& index) {
    if (index <= 0 || static_cast<std::size_t>(index) > value.size()) {
        index = 0;
        return {};
    }
    const std::size_t from = static_cast<std::size_t>(index - 1);
    bool quoted = false;
    for (std::size_t i = from; i < value.size(); ++i) {
        if (value[i] == '"') {
            quoted = !quoted;
        } else if (value[i] == ' ' && !quoted) {
            index = static_cast<int>(i) + 2;
            return value.substr(from, i - from);
        }
    }
    index = 0;
    return value.substr(from);
}

TfrmSpellChecker::TfrmSpellChecker() {
    SetName("frmSpellChecker");
    SetCaption("Property Spell Checker");
    SetBorderIcons(0);
    SetPosition(TPosition::poScreenCenter);
    SetClientWidth(600);
    SetClientHeight(317);
    auto place = [this](TControl* c, int l, int t, int w, int h) {
        c->SetParent(this);
        c->SetBounds(l, t, w, h);
    };
    classNameText = CreateNamed<TLabel>(this, "classNameText");
    classNameText->SetCaption("Class Name:");
    place(classNameText, 8, 8, 288, 16);
    propNameText = CreateNamed<TLabel>(this, "propNameText");
    propNameText->SetCaption("Property Name:");
    place(propNameText, 304, 8, 288, 16);
    RichViewEdit1 = CreateNamed<TRichTextEdit>(this, "RichViewEdit1");
    place(RichViewEdit1, 8, 32, 584, 240);
    RichViewEdit1->SetDelimiters(LiveSpellingDelimiters());
    // Manual until FormShow, so loading text into the hidden window does not set off checks.
    RichViewEdit1->SetLiveSpellingMode(TLiveSpellingMode::lsmManual);
    RichViewEdit1->OnSpellingCheck = [this](TRichTextEdit&, const std::string& word, int,
                                            bool& misspelled) {
        RichViewEdit1SpellingCheck(word, misspelled);
    };
    auto button = [&](const char* name, const char* caption, int left, TModalResult result) {
        auto* b = CreateNamed<TButton>(this, name);
        b->SetCaption(caption);
        b->SetModalResult(result);
        place(b, left, 284, 80, 24);
        return b;
    };
    btnAccept = button("btnAccept", "Accept", 8, mrOk);
    btnCancel = button("btnCancel", "Cancel", 96, mrCancel);
    btnCancel->SetCancel(true);
    // mrNone keeps the window open; Filter and Check act through their OnClick handlers instead of
    // ending the dialog.
    btnFilter = button("btnFilter", "Filter", 184, mrNone);
    btnFilter->OnClick = [this](TControl&) { btnFilterClick(); };
    btnIgnore = button("btnIgnore", "Ignore", 272, mrIgnore);
    btnCheck = button("btnCheck", "Check", 360, mrNone);
    btnCheck->OnClick = [this](TControl&) { btnCheckClick(); };
    RichViewEdit1->OnContextPopup = [this](TControl&, TPoint mousePos, bool& handled) {
        EasyEdit1ContextPopup(mousePos, handled);
    };
    cbWordWrap = CreateNamed<TCheckBox>(this, "cbWordWrap");
    cbWordWrap->SetCaption("Word Wrap");
    place(cbWordWrap, 456, 288, 120, 16);
    cbWordWrap->SetVisible(false);
    OnCreate = [this](TForm&) { FormCreate(); };
    OnShow = [this](TForm&) { FormShow(); };
}

TfrmSpellChecker::~TfrmSpellChecker() {
    if (gSpellChecker == this) {
        gSpellChecker = nullptr;
    }
    // The spelling handler runs on another thread and uses this form, so that thread has to stop
    // before the editor is destroyed.
    RichViewEdit1->StopLiveSpelling();
    DestroyComponents();
}

void TfrmSpellChecker::FormCreate() {
    if (TDMStoredComp* dm = DMStoredComp()) {
        dm->ApplySkin(*this);
    }
}

void TfrmSpellChecker::FormShow() {
    RichViewEdit1->Format();
    RichViewEdit1->StartLiveSpelling();
    RichViewEdit1->SetLiveSpellingMode(TLiveSpellingMode::lsmOnChange);
}

// Offers the class and property names that the last CheckProperty call stored in the form.
void TfrmSpellChecker::btnFilterClick() {
    TServiceOptionsHost host(RequireLexmendGlob(), DMStoredComp());
    ShowExcludeDialog(host, CurrentClassName, CurrentPropName, true);
}

namespace {
// Puts a setting of the spell checker back when the returned guard goes,
// also on error.
template <class T> [[nodiscard]] auto RestoreOnExit(T& place) {
    // The guard holds a reference, so the setting must outlive it. Its result must be kept in a
    // variable: a guard dropped at once would restore the value before the check begins.
    return TScopeExit{[&place, saved = place]() mutable { place = std::move(saved); }};
}
} // namespace

namespace {
// The editor's parser for a check with the dialog: a replacement keeps the
// accelerator of the word it replaces.
class TAcceleratorParser : public TFastRichViewParser3 {
public:
    TAcceleratorParser(ui::TRichTextEdit* editor, TZelvikSpell3Base& spell)
        : TFastRichViewParser3(editor), spell_(spell) {}
    void ReplaceSelectedWord(const std::string& text, int state) override {
        TFastRichViewParser3::ReplaceSelectedWord(KeepAccelerator(spell_.CurrentWord, text), state);
    }

private:
    TZelvikSpell3Base& spell_;
};
} // namespace

void TfrmSpellChecker::btnCheckClick() {
    TZelvikSpell3Base& spell = Spell();
    auto endMessage = RestoreOnExit(spell.OnShowEndMessage);
    // An empty handler takes the place of the end message for this check; the guard above has
    // already saved the real one.
    spell.OnShowEndMessage = [](TZelvikSpell3Base&) {};
    spell.CheckParser(std::make_unique<TAcceleratorParser>(RichViewEdit1, spell), ckEntireText);
}

// Selects the word under the caret and shows the spelling menu for it. An acceptable word leaves
// handled false, so the editor's usual handling goes on. The menu may replace word with the chosen
// text, which is why the original and its length are kept beforehand.
void TfrmSpellChecker::EasyEdit1ContextPopup(TPoint mousePos, bool& handled) {
    TZelvikSpell3Base& spell = Spell();
    RichViewEdit1->SelectCurrentWord();
    std::string word = RichViewEdit1->SelText();
    const std::string original = word;
    if (spell.IsWordAcceptable(word)) {
        handled = false;
        return;
    }
    handled = true;
    const int selectedLength = static_cast<int>(word.size());
    const TPoint screen = RichViewEdit1->ClientToScreen(mousePos);
    const TSpellPopupOption choice =
        spell.ShowSpellingMenu(RichViewEdit1, kAllSpellPopupChoices, word, screen.X, screen.Y);
    auto parser = std::make_unique<TAcceleratorParser>(RichViewEdit1, spell);
    TRichPos from, to;
    RichViewEdit1->GetSelection(from, to);
    parser->SetPosition(from.Offset, from.Item, ppCursor);
    switch (choice) {
    case spDialog: {
        // The guards live to the end of this case, so both settings are back in place once the
        // check of the selection returns or throws.
        auto endMessage = RestoreOnExit(spell.EndMessage);
        auto initialPos = RestoreOnExit(spell.DialogInitialPos);
        spell.EndMessage = emNever;
        spell.DialogInitialPos = ipUnderSelection;
        spell.CheckParser(std::move(parser), ckSelection);
        break;
    }
    case spAutoCorrect:
    case spChangeAll:
    case spReplace:
        // The parser replaces the word it selected: the one under the menu.
        parser->SetPosition(from.Offset + selectedLength, from.Item, ppCursor);
        parser->SelectWord(selectedLength);
        // The qualified call goes past TAcceleratorParser's override, which would take the
        // accelerator from spell.CurrentWord. Here the word under the menu supplies it.
        parser->TFastRichViewParser3::ReplaceSelectedWord(KeepAccelerator(original, word), 0);
        break;
    case spIgnore:
        parser->SetPosition(from.Offset + selectedLength, from.Item, ppCursor);
        parser->SelectWord(selectedLength);
        parser->SkipSelectedWord(0);
        break;
    // These choices need no change to the editor's text.
    case spCancel:
    case spAdd:
    case spIgnoreAll:
        break;
    }
}

void TfrmSpellChecker::RichViewEdit1SpellingCheck(const std::string& word, bool& misspelled) {
    // Runs on the live-spelling thread: only the checker's two questions,
    // which it answers safely from another thread.
    TDMStoredComp* dm = DMStoredComp();
    // Without a data module the editor's own value of misspelled stands.
    if (!dm) {
        return;
    }
    TZelvikSpell3Base& spell = dm->ZelvikSpell();
    misspelled =
        !spell.IsWordAcceptable(word) || (spell.UseExcludeWords && spell.IsWordExcluded(word));
}

// Without the global state there are no exclusions to consult, so the property counts as checked.
bool TfrmSpellChecker::IsPropertyChecked(const std::string& className,
                                         const std::string& propName) const {
    TLexmendGlob* glob = LexmendGlob();
    return !glob || !glob->Options().ExcludedProps.FindMatch(className, propName);
}

// Returns the length of the accepted text and 0 in other cases. An accepted empty text gives 0
// too, so Changed, not the return value, tells whether NewValue was set.
std::int32_t TfrmSpellChecker::CheckProperty(TPropertyCheckRequest& request) {
    TZelvikSpell3Base& spell = Spell();
    TLexmendGlob& glob = RequireLexmendGlob();
    // Handlers set by earlier use of the shared checker would otherwise run during this check as
    // well.
    spell.OnPromptWord = nullptr;
    spell.OnParserReplaceWord = nullptr;
    spell.OnSpellDialogShow = nullptr;
    spell.OnSpellDialogHide = nullptr;
    // A null name keeps the one from the previous call, and the exclusion test and the labels then
    // use that.
    if (request.ClassName) {
        CurrentClassName = request.ClassName;
    }
    if (request.PropName) {
        CurrentPropName = request.PropName;
    }
    if (request.ProjectFile) {
        glob.SetProject(request.ProjectFile);
    }
    if (!request.NoExclusion && !IsPropertyChecked(CurrentClassName, CurrentPropName)) {
        request.Changed = 0;
        request.Excluded = 1;
        return 0;
    }
    request.Excluded = 0;
    const std::string value = request.Value ? request.Value : "";
    if (request.Value) {
        RichViewEdit1->LoadText(value);
        RichViewEdit1->Format();
    }
    // Runs on each way out below, including exceptions. It stops live spelling before clearing the
    // text, and since it runs at the return, the accepted text has been copied by then.
    TScopeExit clearEditor{[e = RichViewEdit1] {
        e->StopLiveSpelling();
        e->SetLiveSpellingMode(TLiveSpellingMode::lsmManual);
        e->Clear();
    }};
    request.Changed = 0;
    if (Trim(value).empty()) {
        return 0;
    }

    bool attention = false;
    int index = 1;
    for (;;) {
        const std::string segment = Trim(NextPropertySegment(value, index));
        // The gap of two blanks in a row, or a blank at the end, is no word:
        // it neither needs attention nor ends the pass, so 'Street ' is not
        // offered and the words after a double blank are still looked at.
        if (!segment.empty()) {
            const bool acceptable = spell.IsWordAcceptable(segment);
            // With UseExcludeWords off, the first segment that is not blank already asks for the
            // window, even when it is spelled correctly. With it on, only unacceptable or excluded
            // words do.
            attention = !acceptable || !spell.UseExcludeWords || spell.IsWordExcluded(segment);
        }
        if (attention || index == 0) {
            break;
        }
    }
    if (!attention) {
        return 0;
    }

    if (request.Caption) {
        SetCaption(request.Caption);
    }
    classNameText->SetCaption("Class Name: " + CurrentClassName);
    propNameText->SetCaption("Property Name: " + CurrentPropName);
    TModalResult result = mrNone;
    try {
        result = ShowModal();
    } catch (...) {
        // A failed run of the window leaves it usable by the next call.
        if (Visible()) {
            Hide();
        }
        throw;
    }
    // Ignore leaves both flags at 0: the value stays as it was, yet the caller can tell this from
    // Cancel.
    request.Changed = result == mrOk ? 1 : 0;
    request.Cancelled = result == mrCancel ? 1 : 0;
    if (result != mrOk) {
        return 0;
    }
    const std::string text = RichViewEdit1->PlainText();
    // Handed to the caller, who never frees it: it stays valid while the
    // library is loaded and goes with it.
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    request.NewValue = copy.get();
    // Moving the unique_ptr passes on ownership but not the characters, so the pointer given to
    // NewValue stays valid, also when the vector grows later.
    ReturnedValues().push_back(std::move(copy));
    return static_cast<std::int32_t>(text.size());
}

TfrmSpellChecker* frmSpellChecker() {
    return gSpellChecker;
}
void SetfrmSpellChecker(TfrmSpellChecker* form) {
    gSpellChecker = form;
}

// Checks that the state, the request and the window exist, then runs the check under the project's
// rules. Without a data module it calls the form directly, with no project rules.
std::int32_t ServiceCheckProperty(TPropertyCheckRequest* request) {
    RequireLexmendGlob();
    if (!request) {
        throw Exception("CheckProperty was called without a request record");
    }
    if (!gSpellChecker) {
        throw Exception("The property checker window is missing: load liblexmend.so again");
    }
    TLexmendGlob& glob = RequireLexmendGlob();
    TDMStoredComp* dm = DMStoredComp();
    if (!dm) {
        return gSpellChecker->CheckProperty(*request);
    }
    // The project of the form's file, else of the project being checked.
    std::string file = CallTarget().FileName;
    if (file.empty()) {
        // A ProjectFile that is given but empty still wins over the global one and means no
        // project.
        file = request->ProjectFile ? request->ProjectFile : glob.ProjectFile();
    }
    // Has to live until CheckProperty returns, since its destructor takes the project's words,
    // corrections and suggestion limit out of force again. No source is passed, so inline
    // directives play no part.
    TUnitRules unit(dm->ZelvikSpell(), file);
    if (unit.Ignored()) {
        request->Changed = 0;
        return 0;
    }
    // Applied on each call, so a profile set by one project does not carry over to a property of
    // the next.
    ApplyCodeProfile(dm->ZelvikSpell(), unit.CodeProfile(glob.Options().CodeProfile));
    return gSpellChecker->CheckProperty(*request);
}

} // namespace lexmend
