// The spell checker component as the service uses it: the checking logic of
// TZelvikSpell3Base plus its default dialogs and their fonts. Its checks show
// dialogs (UIType suiDialog).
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

    // The spell dialog (TlxSpellForm), owned by the form nearest to the
    // control being checked.
    void CreateSpellDialog() override;
    using TZelvikSpell3Base::ShowAddDictionaryDir;
    using TZelvikSpell3Base::ShowConfigDialog;
    using TZelvikSpell3Base::ShowCustomDictionariesDialog;
    using TZelvikSpell3Base::ShowEditCustomDictionaryDialog;
    // Without their event these show the default dialogs modally (the
    // spelling options, the custom dictionaries, the dictionary editor);
    // adding a dictionary folder asks with the folder browser.
    void ShowConfigDialog(ui::TComponent* Owner) override;
    void ShowCustomDictionariesDialog(ui::TComponent* Owner) override;
    void ShowEditCustomDictionaryDialog(ui::TComponent* Owner,
                                        TCustomDictionary* Dictionary) override;
    void ShowAddDictionaryDir(ui::TComponent* Owner) override;
    // Gives the form's controls the dialog fonts (text fields the text font
    // when UseTextFont).
    virtual void ApplyUIFonts(ui::TForm* Form, bool UseTextFont);

private:
    // Creates the dialog with Owner as owner, binds it, shows it modally
    // and frees it.
    template <class TDialog>
    void ShowDefaultDialog(ui::TComponent* Owner, TCustomDictionary* Dictionary, bool UseTextFont,
                           int HelpContext);
};

} // namespace lexmend
