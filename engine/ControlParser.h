// The cursor-based access through which the spell engine reads and edits a
// text: one character at a time, forward and back, selecting the word just
// read and replacing it. Each parser decides what its (X, Y) positions mean.
#pragma once

#include <string>

#include "engine/SpellTypes.h"

namespace lexmend::ui {
class TWinControl;
} // namespace lexmend::ui

namespace lexmend {

// What SetPosition sets.
enum TParserPositionKind : int {
    ppCursor = 0,
    ppEndLimit = 1,
};

// Where a check starts and ends; given to TParsingEngine::Initialize.
enum TSpellCheckMode : int {
    ckSelection = 0,         // the word holding the selection start up to the selection end
    ckFromSelection = 1,     // the word holding the selection start up to the end of the text
    ckEntireText = 2,        // the whole text
    ckSelectionThenRest = 3, // left to the spell checker; the engine does not move the cursor
    ckContinue = 4,          // the parser's cursor and end limit stand
};

class TControlParser {
public:
    // A rectangle in screen coordinates (the fields of ui::TRect); (-1, -1,
    // -1, -1) when the parser has no screen presence.
    struct TRect {
        int Left = -1;
        int Top = -1;
        int Right = -1;
        int Bottom = -1;
    };

    TControlParser() = default;
    TControlParser(const TControlParser&) = delete;
    TControlParser& operator=(const TControlParser&) = delete;
    virtual ~TControlParser() = default;

    // Binds the parser to its text source (what Source points to is the
    // parser's own business) and resets cursor, end limit and selection.
    virtual void AttachTo(void* Source) = 0;
    // The character at the cursor; '\0' when the cursor is outside the text.
    virtual char GetCurrentChar() = 0;
    // The text of the line that holds the cursor.
    virtual void GetCurrentLine(std::string& Line) = 0;
    // Advances by one character; false when the cursor already stood past the
    // last character or the new position lies beyond the end limit.
    virtual bool MoveNext() = 0;
    // Moves back by one character; false (cursor unchanged) at the first one.
    virtual bool MovePrevious() = 0;
    // ppCursor moves the cursor, ppEndLimit sets the end limit; any other
    // kind does nothing.
    virtual void SetPosition(int X, int Y, TParserPositionKind Kind) = 0;
    virtual void GetPosition(int& X, int& Y) = 0;
    // The word of Length characters that ends at the cursor becomes the
    // selection; the cursor moves back to its first character.
    virtual void SelectWord(int Length) = 0;
    // Replaces the selection by Text; the cursor ends just after it and an
    // end limit on the same line shifts by the change in length.
    virtual void ReplaceSelectedWord(const std::string& Text, int State) = 0;
    // Moves the cursor just past the selected word.
    virtual void SkipSelectedWord(int State) = 0;
    // Scrolls the view so that the selection is visible.
    virtual void CenterSelection() = 0;
    // The control's own caret and selection, in parser coordinates.
    virtual void GetCursorPosition(int& X, int& Y) = 0;
    virtual void GetSelection(int& StartX, int& StartY, int& EndX, int& EndY) = 0;
    virtual void GetControlScreenRect(TRect& R) = 0;
    virtual void GetSelectionScreenRect(TRect& R) = 0;
    // Told when an undo entry is recorded (State 0) or replayed (1 before,
    // 2 after); Data is the parser's own cookie kept with the entry.
    virtual void UndoNotification(int State, TSpellAction Action, int& Data) = 0;
};

// A parser over a window-system control.
class TControlParser2 : public TControlParser {
public:
    // The control the parser works on.
    virtual ui::TWinControl* GetControl() = 0;
};

} // namespace lexmend
