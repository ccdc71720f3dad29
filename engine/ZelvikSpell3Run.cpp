// The check run of the spell checker: start, the scanning loop, the end,
// runs in several parts, the dialog commands, replacing and skipping words,
// undo, and the counting scan.
#include <algorithm>
#include <memory>

#include "engine/StringParser.h"
#include "engine/WinAPIControlParser.h"
#include "engine/ZelvikSpell3Base.h"
#include "platform/Process.h"
#include "platform/ScopeExit.h"
#include "platform/ui/Application.h"

namespace lexmend {

namespace {

// Word count at which the scan reorders the main dictionaries. The countdown starts at 100 and
// drops by one per word, so it reaches 0, and triggers the reorder, on the 100th word.
constexpr int kReorderAfter = 100;
constexpr std::uint32_t kHourglassAfterMs = 1000;

// Shows the hourglass once a scan has gone on for a while; puts the cursor
// back when the scan stops.
class THourglass {
public:
    // Time is measured from construction, not from the first Tick. With enabled false, Tick never
    // touches the cursor, so Restore has nothing to put back.
    explicit THourglass(bool enabled) : enabled_(enabled), start_(GetTickCount()) {}
    ~THourglass() { Restore(); }
    // A copy would hold the same saved cursor and restore it a second time, so copying is ruled
    // out.
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
    void Tick() {
        // The unsigned difference stays right when the tick counter wraps: from 4294967000 to 800
        // it gives 1096, which is over the limit. At exactly 1000 ms nothing is shown yet.
        if (enabled_ && !shown_ && GetTickCount() - start_ > kHourglassAfterMs) {
            saved_ = ui::Screen().Cursor();
            ui::Screen().SetCursor(ui::TCursor::crHourGlass);
            shown_ = true;
        }
    }
    // May be called repeatedly: the shown_ flag makes the second call, such as the destructor's
    // after an explicit restore, do nothing.
    void Restore() {
        if (shown_) {
            ui::Screen().SetCursor(saved_);
            shown_ = false;
        }
    }

private:
    bool enabled_;
    std::uint32_t start_;
    bool shown_ = false;
    ui::TCursor saved_ = ui::TCursor::crDefault;
};

// Counts chars, so a character encoded in several bytes counts several times. The int result fits
// the signed position arithmetic below.
int Length(const std::string& s) {
    return static_cast<int>(s.size());
}

} // namespace

// ---- starting a run ---------------------------------------------------------------

void TZelvikSpell3Base::CheckText(std::string& Text) {
    CheckParser(std::make_unique<TStringParser>(Text), ckEntireText);
}

void TZelvikSpell3Base::CheckEditControl(ui::TWinControl* Control, TSpellCheckMode Mode) {
    CheckParser(std::make_unique<TWinAPIControlParser>(Control), Mode);
}

void TZelvikSpell3Base::CheckRichEditControl(ui::TWinControl* Control, TSpellCheckMode Mode) {
    // The parser tells a rich editor by its class and reads it the same way.
    CheckParser(std::make_unique<TWinAPIControlParser>(Control), Mode);
}

void TZelvikSpell3Base::CheckWindow(ui::TWinControl* Handle, TSpellCheckMode Mode) {
    CheckParser(std::make_unique<TWinAPIControlParser>(Handle), Mode);
}

void TZelvikSpell3Base::CheckParser(std::unique_ptr<TControlParser> Parser, TSpellCheckMode Mode) {
    // Refusal is tested before the parser goes into the held list, so a refused one never has to
    // be taken out again.
    if (!Parser || RunRefused()) {
        return; // a refused parser is freed here
    }
    // The raw pointer is taken before the move, because Parser is null afterwards.
    TControlParser* parser = Parser.get();
    run_.heldParsers.push_back(std::move(Parser));
    CheckParser(parser, Mode);
}

// Releases a parser only if OwnsParser is set and the held list contains it. A pointer that came
// in through the raw overload is not in that list and is left alone, and with OwnsParser off a
// held parser stays held.
void TZelvikSpell3Base::FreeParser(TControlParser* parser) {
    if (!OwnsParser || parser == nullptr) {
        return;
    }
    auto it = std::find_if(run_.heldParsers.begin(), run_.heldParsers.end(),
                           [parser](const auto& p) { return p.get() == parser; });
    if (it != run_.heldParsers.end()) {
        // Moved out first: freeing may end up here again.
        std::unique_ptr<TControlParser> gone = std::move(*it);
        run_.heldParsers.erase(it);
    }
}

// Sets up the state of one run, hands the parser to the engine and starts scanning. Without
// SynchronousCheck it may return while Checking is still true; the run then moves on through the
// commands, each of which ends in ContinueCheck.
void TZelvikSpell3Base::CheckParser(TControlParser* Parser, TSpellCheckMode Mode) {
    if (Parser == nullptr) {
        return;
    }
    if (RunRefused()) {
        FreeParser(Parser);
        return;
    }
    // Diverted before any run state is touched, since CheckWithWrap calls this method again for
    // each part with a simpler mode.
    if (Mode == ckSelectionThenRest) {
        CheckWithWrap(Parser);
        return;
    }
    ChangesMade = false;
    Checking = true;
    Cancelled = false;
    {
        TDictionaryChange change(*this);
        config_->SetConfigLoaded(true);
    }
    CurrentParser = Parser;
    StartCursorX = 0;
    StartCursorY = 0;
    PreviousWord.clear();
    IsRepeated = false;
    // Remembered so that CompleteCheck can put the cursor back here for epOriginal.
    Parser->GetCursorPosition(StartCursorX, StartCursorY);
    engine_->Initialize(Parser, Mode);
    ClearUndo();
    // In a run of several parts BeginMultiPart has already reset both counters. Resetting them
    // here would lose the words counted in earlier parts.
    if (!MultiPart) {
        WordCount = 0;
        ReorderCountdown = kReorderAfter;
    }
    try {
        if (DialogShowImmediate) {
            ShowSpellDialog();
        }
        // Showing the dialog may already have ended the run, so Checking is tested again before
        // each further step.
        if (Checking) {
            ReorderMainDictionaries();
        }
        // With an immediate modal dialog, ShowSpellDialog has been called above and the scan is
        // not started from here.
        if (Checking && !(DialogShowImmediate && DialogShowModal)) {
            ContinueCheck();
        }
    } catch (...) {
        AbortRun();
        throw;
    }
    if (SynchronousCheck) {
        PumpUntilEnd();
    }
}

// Keeps handling messages until some command or the end of the text clears Checking. If the run
// ended during the first scan, it returns without handling any message.
void TZelvikSpell3Base::PumpUntilEnd() {
    try {
        while (Checking) {
            ui::Application().HandleMessage();
        }
    } catch (...) {
        // The caller gets the error; the component is ready for the next run.
        AbortRun();
        throw;
    }
}

// Ends a run after an exception, with quietEnd set for the duration. Errors raised while ending
// are swallowed, because the callers rethrow the original one and that is the error the user of
// the component should get.
void TZelvikSpell3Base::AbortRun() {
    if (!Checking) {
        return;
    }
    Cancelled = true;
    run_.quietEnd = true;
    try {
        CompleteCheck();
    } catch (...) {
    }
    run_.quietEnd = false;
    // Checking is still true if CompleteCheck threw, or if it returned at once because an end was
    // already in progress.
    if (Checking) {
        // CompleteCheck failed part way: finish what it left.
        TControlParser* parser = CurrentParser;
        // Cleared before the parser is freed, so code reached during the freeing finds null and
        // not a dying object.
        CurrentParser = nullptr;
        FreeParser(parser);
        ClearUndo();
        Checking = false;
        run_.completing = false;
    }
}

// ---- the scanning loop ------------------------------------------------------------

void TZelvikSpell3Base::ContinueCheck() {
    if (!Checking) {
        return;
    }
    if (run_.inPrompt) {
        // A command given from the prompt event: the loop that raised it goes
        // on once the event returns, instead of nesting one loop per word.
        run_.continueRequested = true;
        return;
    }
    // Each pass scans up to one stop. If the prompt event issued a command, the request flag is
    // set and the loop scans on from here, so the stack does not grow with the number of words.
    do {
        // Cleared before the scan, so that only a command given during this pass causes another
        // one.
        run_.continueRequested = false;
        ScanToNextStop();
    } while (run_.continueRequested && Checking);
    // A request left over when the run ended must not carry into the next run.
    run_.continueRequested = false;
}

// Reads words until one needs the user, the text ends or a handler ends the run. Accepted and
// automatically corrected words stay inside the loop; a stop returns, and a later command resumes
// through ContinueCheck.
void TZelvikSpell3Base::ScanToNextStop() {
    THourglass hourglass(UseHourglassCursor);
    for (;;) {
        std::string word;
        engine_->GetNextWord(word);
        CurrentWord = word;
        // An empty word is the engine's sign that nothing is left to check.
        if (CurrentWord.empty()) {
            hourglass.Restore();
            CompleteCheck();
            return;
        }
        ++WordCount;
        // The test for a positive value keeps the countdown from running below zero once it has
        // fired.
        if (ReorderCountdown > 0 && --ReorderCountdown == 0) {
            ReorderMainDictionaries();
        }
        TWordCheckType verdict = wcDenied;
        std::string replacement;
        if (IsWordAcceptable(CurrentWord)) {
            verdict = wcAccepted;
            // An acceptable word is corrected only with UseAutoCorrectFirst on. The correction
            // wins over the repeat test, and PreviousWord is then left as it was.
            if (UseAutoCorrectFirst && FindAutoCorrection(CurrentWord, replacement)) {
                verdict = wcCorrected;
            } else if (PromptRepeated) {
                // Equality alone is not enough. PreviousWord is not updated by words that fail the
                // acceptance test, so in "is teh is" it still holds "is" at the third word, and
                // IsRepeatedWord has to decide.
                if (PreviousWord == CurrentWord && IsRepeatedWord(CurrentWord, CurrentParser)) {
                    verdict = wcRepeated;
                }
                PreviousWord = CurrentWord;
            }
        } else if (FindAutoCorrection(CurrentWord, replacement)) {
            verdict = wcCorrected;
        } else if (!UseExcludeWords) {
            verdict = wcDenied;
        } else {
            std::string adjusted;
            AdjustCase(CurrentWord, adjusted);
            // Both verdicts stop the scan; the difference is only what OnWordCheck is told. The
            // word counts as excluded if either its own spelling or the case-adjusted one is
            // listed.
            verdict =
                IsWordExcluded(CurrentWord) || IsWordExcluded(adjusted) ? wcExcluded : wcDenied;
        }
        if (OnWordCheck) {
            OnWordCheck(*this, CurrentWord, verdict, replacement);
            // Ending the run sets CurrentParser to null, so going on would dereference it.
            if (!Checking) {
                return; // the handler ended the run
            }
        }
        if (verdict == wcCorrected) {
            // The order matters: select the word, record the undo entry while position and old
            // text are still known, then replace. The entry is marked automatic so that it is
            // undone along with a user's action.
            CurrentParser->SelectWord(Length(CurrentWord));
            AddUndo(saChange, replacement, true);
            ReplaceWord(replacement, 2);
        }
        hourglass.Tick();
        if (verdict == wcDenied || verdict == wcExcluded || verdict == wcRepeated) {
            hourglass.Restore();
            IsRepeated = verdict == wcRepeated;
            if (IsRepeated) {
                // For a repeated "is" this becomes "is is", length 5, so the selection spans both
                // words. PreviousWord still holds the single "is", which DeleteRepeated puts in
                // their place.
                CurrentWord = CurrentWord + " " + CurrentWord;
            }
            CurrentParser->SelectWord(Length(CurrentWord));
            CurrentParser->CenterSelection();
            ShowSpellDialog();
            if (Checking) {
                // While this is set, ContinueCheck only notes a request. The scope guard clears it
                // even if the prompt throws; otherwise later commands would never resume the scan.
                run_.inPrompt = true;
                TScopeExit prompted{[this] { run_.inPrompt = false; }};
                PromptWord();
            }
            return;
        }
    }
}

// ---- the end of a run -------------------------------------------------------------

void TZelvikSpell3Base::CompleteCheck() {
    // A handler called below may itself cancel or stop the run; the completing flag turns that
    // nested call into a no-op.
    if (run_.completing || !Checking) {
        return;
    }
    run_.completing = true;
    TScopeExit done{[this] { run_.completing = false; }};
    // Raised while CurrentParser is still set and Checking still true, so the handler can use the
    // parser before it is released.
    if (OnCompleteCheck) {
        OnCompleteCheck(*this);
    }
    ShowEndMessage();
    // A cancelled run leaves the cursor and selection where it stopped.
    if (!Cancelled && CurrentParser != nullptr) {
        switch (EndCursorPosition) {
        case epHome:
            CurrentParser->SetPosition(0, 0, ppCursor);
            break;
        case epOriginal:
            CurrentParser->SetPosition(StartCursorX, StartCursorY, ppCursor);
            break;
        case epNoModify:
            break;
        }
        CurrentParser->SelectWord(0);
    }
    TControlParser* parser = CurrentParser;
    // Set to null before FreeParser, for the same reason as in AbortRun: freeing can lead back
    // into this object.
    CurrentParser = nullptr;
    FreeParser(parser);
    HideSpellDialog();
    ClearUndo();
    Checking = false;
    DeactivateDictionaries();
}

// Runs the parts one after another on the same parser. Synchronous mode makes each part finish
// before the next range is set, and OwnsParser is off so that the end of a part does not free the
// parser the next one needs.
void TZelvikSpell3Base::CheckWithWrap(TControlParser* Parser) {
    const bool savedSynchronous = SynchronousCheck;
    const bool savedOwns = OwnsParser;
    SynchronousCheck = true;
    OwnsParser = false;
    auto restore = [&] {
        // OwnsParser has to be restored first, because FreeParser reads it to decide whether to
        // release the parser.
        OwnsParser = savedOwns;
        SynchronousCheck = savedSynchronous;
        FreeParser(Parser);
    };
    BeginMultiPart();
    try {
        int startX = 0, startY = 0, endX = 0, endY = 0;
        Parser->GetSelection(startX, startY, endX, endY);
        if (startX == endX && startY == endY) {
            CheckParser(Parser, ckFromSelection);
            Parser->SetPosition(0, 0, ppCursor);
            Parser->SetPosition(startX, startY, ppEndLimit);
            CheckParser(Parser, ckContinue);
        } else {
            CheckParser(Parser, ckSelection);
            if (!Cancelled) {
                const int answer = ui::Application().MessageBox(
                    GetString(lsEndSelectionMessage), GetString(lsSpelling),
                    ui::mb::YesNo | ui::mb::IconInformation);
                if (answer == ui::mrYes) {
                    Parser->SetPosition(endX, endY, ppCursor);
                    // The largest int as both coordinates puts the limit beyond any real text
                    // position, which replaces the limit left by the selection.
                    Parser->SetPosition(2147483647, 2147483647, ppEndLimit);
                    CheckParser(Parser, ckContinue);
                    Parser->SetPosition(0, 0, ppCursor);
                    Parser->SetPosition(startX, startY, ppEndLimit);
                    CheckParser(Parser, ckContinue);
                } else {
                    Cancelled = true;
                }
            }
        }
    } catch (...) {
        Cancelled = true;
        // The parts are closed quietly and a second error is dropped, so settings are restored and
        // the first error reaches the caller.
        run_.quietEnd = true;
        try {
            EndMultiPart();
        } catch (...) {
        }
        run_.quietEnd = false;
        restore();
        throw;
    }
    EndMultiPart();
    restore();
}

// Opens a run in parts: counters are reset once, the dialog stays up between parts and the
// dictionaries stay active. Pair each call with EndMultiPart; a second call before that would save
// the altered settings over the real ones.
void TZelvikSpell3Base::BeginMultiPart() {
    WordCount = 0;
    ReorderCountdown = kReorderAfter;
    Cancelled = false;
    MultiPart = true;
    run_.savedHideDialogAtEnd = HideDialogAtEnd;
    run_.savedKeepActive = KeepDictionariesActive();
    HideDialogAtEnd = false;
    SetKeepDictionariesActive(true);
}

void TZelvikSpell3Base::EndMultiPart() {
    if (!MultiPart) {
        return;
    }
    MultiPart = false;
    // Forced on just for the closing calls, then replaced by the value saved at the start.
    HideDialogAtEnd = true;
    ShowEndMessage();
    CloseSpellDialog();
    HideDialogAtEnd = run_.savedHideDialogAtEnd;
    SetKeepDictionariesActive(run_.savedKeepActive);
}

// Flag becomes Cancelled: with false, CompleteCheck still moves the cursor according to
// EndCursorPosition; with true it leaves it.
void TZelvikSpell3Base::StopCheck(bool Flag) {
    if (!Checking) {
        return;
    }
    Cancelled = Flag;
    CompleteCheck();
}

void TZelvikSpell3Base::ResumeCheck() {
    if (!Checking || CurrentParser == nullptr) {
        return;
    }
    // Undo entries hold fixed positions, which edits made during the pause could have shifted.
    ClearUndo();
    int px = 0, py = 0;
    CurrentParser->GetPosition(px, py);
    // Backs up by the length of the current word and stops at the line start: 12 with a 5-letter
    // word gives 7, while 3 gives 0.
    px = std::max(0, px - Length(CurrentWord));
    int cx = 0, cy = 0;
    CurrentParser->GetCursorPosition(cx, cy);
    int x = cx, y = cy;
    // Takes the earlier of the two places, comparing lines first. With the scan at column 7 and
    // the cursor at column 20 of the same line, checking resumes at 7; with the cursor at column 3
    // it resumes there.
    if (ResumeFromLastPosition && (py < cy || (py == cy && px < cx))) {
        x = px;
        y = py;
    }
    engine_->MoveToWordStart(x, y);
    ContinueCheck();
}

// ---- commands ---------------------------------------------------------------------

void TZelvikSpell3Base::Ignore() {
    if (!Checking) {
        return;
    }
    // As in the other commands, the undo entry is made before anything moves, because it records
    // the parser's current position.
    AddUndo(saIgnore, {}, false);
    SkipWord(10);
    ContinueCheck();
}

void TZelvikSpell3Base::IgnoreAll() {
    // For a repeated word CurrentWord holds both words, such as "is is", which must not go into a
    // dictionary as one entry.
    if (!Checking || IsRepeated) {
        return;
    }
    AddUndo(saIgnoreAll, {}, false);
    {
        TDictionaryChange change(*this);
        set_->Internal().AddIgnored(CurrentWord);
    }
    SkipWord(11);
    ContinueCheck();
}

void TZelvikSpell3Base::Change(const std::string& Replacement) {
    if (!Checking || IsRepeated) {
        return;
    }
    AddUndo(saChange, Replacement, false);
    ReplaceWord(Replacement, 0);
    if (RecheckReplacedWords && CurrentParser != nullptr) {
        int x = 0, y = 0;
        CurrentParser->GetPosition(x, y);
        // Steps back over the new text so that the engine reads it again: after a 5-letter
        // replacement ending at column 15, scanning restarts at column 10.
        CurrentParser->SetPosition(x - Length(Replacement), y, ppCursor);
    }
    LearnReplacement(CurrentWord, Replacement);
    ContinueCheck();
}

void TZelvikSpell3Base::ChangeAll(const std::string& Replacement) {
    if (!Checking || IsRepeated) {
        return;
    }
    // Undoing this entry both restores the text and removes the correction added below.
    AddUndo(saChangeAll, Replacement, false);
    {
        TDictionaryChange change(*this);
        set_->Internal().AddCorrection(CurrentWord, Replacement);
    }
    ReplaceWord(Replacement, 1);
    LearnReplacement(CurrentWord, Replacement);
    ContinueCheck();
}

// False, after telling the user, when the active custom dictionary cannot
// take words (its file is damaged or was replaced by another kind).
bool TZelvikSpell3Base::ActiveCustomTakesWords() {
    TCustomDictionary* active = set_->ActiveCustom();
    // Having no active dictionary also gives true; Add then just skips the word and AutoCorrect
    // just replaces it, storing nothing.
    if (!active || active->CanAddWords()) {
        return true;
    }
    ui::Application().MessageBox(active->LoadError(), GetString(lsSpelling),
                                 ui::mb::Ok | ui::mb::IconWarning);
    return false;
}

void TZelvikSpell3Base::Add() {
    if (!Checking || IsRepeated) {
        return;
    }
    // Tested before AddUndo, so a refusal leaves no undo entry and the run stays on the same word.
    if (!ActiveCustomTakesWords()) {
        return;
    }
    AddUndo(saAdd, {}, false);
    {
        TDictionaryChange change(*this);
        if (TCustomDictionary* active = set_->ActiveCustom()) {
            active->AddIgnored(CurrentWord);
        }
    }
    SkipWord(12);
    ContinueCheck();
}

void TZelvikSpell3Base::AutoCorrect(const std::string& Replacement) {
    if (!Checking || IsRepeated) {
        return;
    }
    if (!ActiveCustomTakesWords()) {
        return;
    }
    AddUndo(saAutoCorrect, Replacement, false);
    {
        TDictionaryChange change(*this);
        if (TCustomDictionary* active = set_->ActiveCustom()) {
            active->AddCorrection(CurrentWord, Replacement);
        }
    }
    LearnReplacement(CurrentWord, Replacement);
    ReplaceWord(Replacement, 2);
    ContinueCheck();
}

void TZelvikSpell3Base::Undo() {
    if (!Checking) {
        return;
    }
    if (CanUndo()) {
        // Undoing moves the parser back, so the scan that follows meets the restored word again.
        UndoLast();
        ContinueCheck();
    }
}

void TZelvikSpell3Base::IgnoreRepeated() {
    Ignore();
}

void TZelvikSpell3Base::DeleteRepeated() {
    if (!Checking || !IsRepeated) {
        return;
    }
    // The entry's Word is the doubled text and its replacement the single word, so undo brings
    // both words back.
    AddUndo(saChange, PreviousWord, false);
    ReplaceWord(PreviousWord, 0);
    ContinueCheck();
}

void TZelvikSpell3Base::Cancel() {
    if (!Checking) {
        return;
    }
    Cancelled = true;
    CompleteCheck();
}

void TZelvikSpell3Base::ReplaceWord(const std::string& Replacement, int State) {
    // OnBeforeChange fires once per CheckParser call, before the first replacement. The flag is
    // set first so that a replacement made inside the handler does not raise it again.
    if (!ChangesMade) {
        ChangesMade = true;
        if (OnBeforeChange) {
            OnBeforeChange(*this);
        }
    }
    if (OnParserReplaceWord) {
        OnParserReplaceWord(*this, true, Replacement, State);
    }
    // The handler above may have ended the run, which leaves no parser. State is passed on
    // unchanged to the parser and to both event calls; true marks the call before the change,
    // false the one after.
    if (CurrentParser != nullptr) {
        CurrentParser->ReplaceSelectedWord(Replacement, State);
    }
    if (OnParserReplaceWord) {
        OnParserReplaceWord(*this, false, Replacement, State);
    }
}

void TZelvikSpell3Base::SkipWord(int State) {
    if (OnParserIgnoreWord) {
        OnParserIgnoreWord(*this, true, State);
    }
    if (CurrentParser != nullptr) {
        CurrentParser->SkipSelectedWord(State);
    }
    if (OnParserIgnoreWord) {
        OnParserIgnoreWord(*this, false, State);
    }
}

// ---- undo -------------------------------------------------------------------------

void TZelvikSpell3Base::AddUndo(TSpellAction Action, const std::string& Replacement,
                                bool Automatic) {
    // A MaxUndo of 0 switches undo off; -1 means no limit.
    if (CurrentParser == nullptr || MaxUndo == 0) {
        return;
    }
    auto entry = std::make_unique<TZelvikUndo>();
    CurrentParser->GetPosition(entry->X, entry->Y);
    entry->Word = CurrentWord;
    entry->Action = Action;
    entry->Replacement = Replacement;
    entry->Automatic = Automatic;
    entry->Data = 0;
    // The reference stays valid after the move, since only the pointer changes hands. NotifyUndo
    // can fill in Data through it.
    TZelvikUndo& added = *entry;
    UndoList.push_back(std::move(entry));
    NotifyUndo(0, Action, added.Data);
    // Drops the oldest entries first: with MaxUndo 3, a fourth entry pushes out the first.
    while (MaxUndo != -1 && static_cast<int>(UndoList.size()) > MaxUndo && !UndoList.empty()) {
        UndoList.erase(UndoList.begin());
    }
}

// Reports the stages of an entry: 0 when recorded, 1 before it is undone, 2 after. Data is passed
// by reference, and what was stored at stage 0 comes back at the later stages.
void TZelvikSpell3Base::NotifyUndo(int UndoState, TSpellAction Action, int& Data) {
    if (OnParserUndoLast) {
        OnParserUndoLast(*this, UndoState, Action, Data);
    }
    if (CurrentParser != nullptr) {
        CurrentParser->UndoNotification(UndoState, Action, Data);
    }
}

void TZelvikSpell3Base::UndoLast() {
    // Automatic entries are undone together with the user's entry before them.
    bool again = true;
    while (again && !UndoList.empty() && CurrentParser != nullptr) {
        TZelvikUndo& e = *UndoList.back();
        NotifyUndo(1, e.Action, e.Data);
        // Copied out because the entry is destroyed by pop_back, while the last notification and
        // the loop test still need these values.
        const bool automatic = e.Automatic;
        const TSpellAction action = e.Action;
        int data = e.Data;
        auto restoreText = [&](int state) {
            // Moves to the end of the replacement and selects it whole: for a 5-letter one
            // recorded at column 10, the cursor goes to 15 and 5 characters are selected.
            // Afterwards the position returns to 10, ready to rescan.
            CurrentParser->SetPosition(e.X + Length(e.Replacement), e.Y, ppCursor);
            CurrentParser->SelectWord(Length(e.Replacement));
            ReplaceWord(e.Word, state);
            // ReplaceWord raises events, and a handler may have ended the run in the meantime.
            if (CurrentParser != nullptr) {
                CurrentParser->SetPosition(e.X, e.Y, ppCursor);
            }
        };
        switch (action) {
        case saIgnore:
            CurrentParser->SetPosition(e.X, e.Y, ppCursor);
            break;
        case saIgnoreAll: {
            {
                TDictionaryChange change(*this);
                set_->Internal().RemoveIgnored(e.Word);
            }
            CurrentParser->SetPosition(e.X, e.Y, ppCursor);
            break;
        }
        case saChange:
            restoreText(3);
            break;
        case saChangeAll: {
            {
                TDictionaryChange change(*this);
                set_->Internal().RemoveCorrection(e.Word);
            }
            restoreText(4);
            break;
        }
        case saAdd: {
            {
                TDictionaryChange change(*this);
                if (TCustomDictionary* active = set_->ActiveCustom()) {
                    active->RemoveIgnored(e.Word);
                }
            }
            CurrentParser->SetPosition(e.X, e.Y, ppCursor);
            break;
        }
        case saAutoCorrect: {
            {
                TDictionaryChange change(*this);
                if (TCustomDictionary* active = set_->ActiveCustom()) {
                    active->RemoveCorrection(e.Word);
                }
                set_->Internal().RemoveCorrection(e.Word);
            }
            restoreText(5);
            break;
        }
        }
        if (!UndoList.empty()) {
            UndoList.pop_back();
        }
        NotifyUndo(2, action, data);
        // After an automatic entry the loop goes on to the one before. With an ignore followed by
        // two automatic changes, one undo reverts all three, ending with the ignore.
        again = automatic;
    }
}

// ---- counting ---------------------------------------------------------------------

void TZelvikSpell3Base::ScanParser(TControlParser* Parser, TSpellCheckMode Mode, bool CheckWords,
                                   bool StopAtFirstError, bool& HasErrors, int& ErrorCount,
                                   int& WordsCounted) {
    // The results are zeroed first, so early returns for a null parser or an unsupported mode
    // report no words and no errors.
    HasErrors = false;
    ErrorCount = 0;
    WordsCounted = 0;
    if (Parser == nullptr) {
        return;
    }
    if (Mode != ckSelection && Mode != ckEntireText) {
        FreeParser(Parser);
        return;
    }
    // A local engine keeps engine_ and its place in a running check untouched. Its callbacks go to
    // the component's own handlers, so words are split by the same rules.
    TMainParsingEngine engine;
    engine.OnCharacter = [this](char ch, TControlParser* parser, bool& skip) {
        EngineCharacter(ch, parser, skip);
    };
    engine.OnWordFound = [this](const std::string& word, TControlParser* parser, bool& again) {
        EngineWordFound(word, parser, again);
    };
    int startX = 0, startY = 0;
    Parser->GetCursorPosition(startX, startY);
    engine.Initialize(Parser, Mode);
    THourglass hourglass(UseHourglassCursor);
    std::string previous;
    for (;;) {
        std::string word;
        engine.GetNextWord(word);
        if (word.empty()) {
            break;
        }
        ++WordsCounted;
        if (CheckWords) {
            bool error = false;
            // Only counts: no corrections, prompts or undo entries. As in the run, a word that
            // fails here does not become the previous word.
            if (!IsWordAcceptable(word)) {
                error = true;
            } else if (PromptRepeated) {
                error = previous == word && IsRepeatedWord(word, Parser);
                previous = word;
            }
            if (error) {
                ++ErrorCount;
            }
            hourglass.Tick();
            // WordsCounted then includes the faulty word and nothing after it, and ErrorCount is
            // 1. The cursor handling below still runs.
            if (error && StopAtFirstError) {
                break;
            }
        } else {
            hourglass.Tick();
        }
    }
    hourglass.Restore();
    switch (EndCursorPosition) {
    case epHome:
        Parser->SetPosition(0, 0, ppCursor);
        break;
    case epOriginal:
        Parser->SetPosition(startX, startY, ppCursor);
        break;
    case epNoModify:
        break;
    }
    Parser->SelectWord(0);
    FreeParser(Parser);
    HasErrors = ErrorCount > 0;
}

int TZelvikSpell3Base::CountWords(TControlParser* Parser, TSpellCheckMode Mode) {
    bool hasErrors = false;
    int errors = 0, words = 0;
    // With CheckWords false no dictionary test is made, so the error results stay at zero and are
    // ignored.
    ScanParser(Parser, Mode, false, false, hasErrors, errors, words);
    return words;
}

int TZelvikSpell3Base::CountWords(std::unique_ptr<TControlParser> Parser, TSpellCheckMode Mode) {
    if (!Parser) {
        return 0;
    }
    TControlParser* parser = Parser.get();
    // Held in the list during the scan, so FreeParser can find it there when OwnsParser is set.
    run_.heldParsers.push_back(std::move(Parser));
    const int words = CountWords(parser, Mode);
    FreeParser(parser);
    // Not owned by the component's setting: still freed once counted.
    auto it = std::find_if(run_.heldParsers.begin(), run_.heldParsers.end(),
                           [parser](const auto& p) { return p.get() == parser; });
    // Removes the parser if FreeParser left it, but never the one a running check is using. Here
    // the pointer is only compared, as the object may already be gone.
    if (it != run_.heldParsers.end() && parser != CurrentParser) {
        run_.heldParsers.erase(it);
    }
    return words;
}

int TZelvikSpell3Base::CountTextWords(const std::string& Text) {
    // The parser works on this local copy, which outlives it: counting finishes and the parser is
    // released before the function returns.
    std::string copy = Text;
    return CountWords(std::make_unique<TStringParser>(copy), ckEntireText);
}

int TZelvikSpell3Base::CountControlWords(ui::TWinControl* Control, TSpellCheckMode Mode) {
    return CountWords(std::make_unique<TWinAPIControlParser>(Control), Mode);
}

} // namespace lexmend
