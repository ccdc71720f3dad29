// The menus the terminal shows while the user works in them: the main menu
// of a form (opened with F10 or Alt and a bar letter, one drop-down at a
// time) and the popup menu the application tracks. It keeps which items
// are highlighted on each open level, where each level stands on the
// screen, and turns keys and clicks into choosing an item.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/UITypes.h"

namespace lexmend::ui {
class TForm;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
} // namespace lexmend::ui

namespace lexmend::ui::terminal {

// One item of the menu bar in the top frame line of a form.
struct TBarItem {
    TMenuItem* Item = nullptr;
    int Left = 0;  // column of its first character
    int Right = 0; // column after its last
};

// One open drop-down or popup box: the parent item whose sub-items it
// lists, its cells (frame included) and the highlighted row (-1: none).
struct TMenuLevel {
    TMenuItem* Parent = nullptr;
    TRect Cells;
    int Highlight = -1;
};

class TMenuTracker {
public:
    bool Active() const { return mainMenu_ || popup_; }
    bool PopupActive() const { return popup_ != nullptr; }
    TForm* Form() const { return form_; }
    TMainMenu* MainMenu() const { return mainMenu_; }
    TPopupMenu* Popup() const { return popup_; }
    // Highlighted item of the menu bar (-1 when a popup is open).
    int BarIndex() const { return barIndex_; }
    const std::vector<TMenuLevel>& Levels() const { return levels_; }

    // Where the bar items of a form stand (its top frame line, after the
    // caption); empty without a main menu.
    static std::vector<TBarItem> BarLayout(const TForm& form);
    // The visible sub-items of an item, in order.
    static std::vector<TMenuItem*> VisibleItems(const TMenuItem& parent);

    // Opens the main menu of `form` with bar item `index` highlighted; with
    // `drop` its drop-down opens too. False when the form has no menu.
    bool OpenMain(TForm& form, int index, bool drop);
    // Shows a popup menu with its top left at `cell`.
    void OpenPopup(TPopupMenu& menu, TPoint cell);
    // Closes everything without choosing (a popup is dismissed).
    void Close();
    // The popup menu went away by itself.
    void PopupClosed(TPopupMenu& menu);
    // Screen size for placing boxes.
    void SetScreenSize(int columns, int rows) {
        columns_ = columns;
        rows_ = rows;
    }

    // Keys while a menu is open; true when used (a menu takes every key).
    bool Key(std::uint16_t key, TShiftState shift);
    // A letter chooses the item of the deepest level it marks.
    bool Char(char ch);
    // A click at a cell: on an item chooses it, elsewhere closes the menu.
    bool Click(TPoint cell);

private:
    void Move(int delta);
    void MoveBar(int delta);
    void OpenLevel(TMenuItem& parent, TPoint topLeft);
    void DropBar();
    // Opens the sub-menu of the highlighted item or chooses it.
    void Enter();
    void Choose(TMenuItem* item);
    TMenuItem* HighlightedItem() const;

    TForm* form_ = nullptr;
    TMainMenu* mainMenu_ = nullptr;
    TPopupMenu* popup_ = nullptr;
    int barIndex_ = -1;
    std::vector<TMenuLevel> levels_;
    int columns_ = 80, rows_ = 24;
};

// Where a menu item's text and its shortcut go in a box.
std::string MenuItemText(const TMenuItem& item);

} // namespace lexmend::ui::terminal
