// The spell checker component as the service uses it: the checking logic of
// TZelvikSpell3Base plus the fonts of its default dialogs. Its checks show
// dialogs (UIType suiDialog); the default dialogs attach here.
#pragma once

#include <string>

#include "engine/ZelvikSpell3Base.h"

namespace lexmend {

// A dialog font as the component stores it.
struct TUIFont {
    std::string Name = "MS Shell Dlg 2";
    int Height = -11;
    bool WindowTextColor = true; // the system's window-text colour
    int Charset = 1;             // the default character set
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    bool operator==(const TUIFont&) const = default;
};

class TZelvikSpell3 : public TZelvikSpell3Base {
public:
    TZelvikSpell3();

    // Fonts of the dialogs' controls and of their word and text fields; used
    // only when UILanguageUseFonts is set.
    TUIFont UILanguageFontControls;
    TUIFont UILanguageFontText;
    bool UILanguageUseFonts = false;
};

} // namespace lexmend
