// The colours the terminal driver paints with: one foreground and
// background pair per element of the picture, taken from the skin data a
// form or control uses when the skin names the element, else from the
// built-in terminal defaults.
#pragma once

#include <string_view>

#include "platform/terminal/CellCanvas.h"

namespace lexmend::ui {
class TSkinData;
}

namespace lexmend::ui::terminal {

enum class TElement {
    Desktop,         // behind the forms
    Form,            // a form's client area and frame
    Caption,         // the caption of the active form
    InactiveCaption, // the caption of the other forms
    Button,
    Edit,         // edit fields, lists, editors
    Selection,    // selected text and items
    Disabled,     // foreground of disabled controls
    Menu,         // menu bar and menus
    MenuSelected, // the highlighted menu item
    Misspelled,   // words live spelling marked
    Busy,         // the busy mark
    Count
};

// The skin's name of an element ("form", "caption", "menuselected", ...).
std::string_view ElementName(TElement element);

class TTerminalPalette {
public:
    // The built-in colours, then those `skin` names (none: defaults only).
    explicit TTerminalPalette(const TSkinData* skin = nullptr);
    TCellStyle Style(TElement element, unsigned attr = caNone) const;

private:
    TCellStyle styles_[static_cast<int>(TElement::Count)];
};

} // namespace lexmend::ui::terminal
