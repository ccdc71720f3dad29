// The service's data module: the one spell checker through which all
// checking passes, the skin data every window of the library uses (the
// built-in skin to begin with) and the skinned message box. It exists once,
// from the library's load to its unload.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "dialogs/ZelvikSpell3.h"
#include "platform/ui/Component.h"

namespace lexmend::ui {
class TCompressedStoredSkin;
class TForm;
class TSkinData;
} // namespace lexmend::ui

namespace lexmend {

// A message box drawn with the shared skin.
class TbsSkinMessage : public ui::TComponent {
public:
    ui::TSkinData* SkinData = nullptr;
    std::string DefaultFontName = "Arial";
    int DefaultFontHeight = 14;
    std::string ButtonSkinDataName = "button";
    std::string MessageLabelSkinDataName = "stdlabel";
    bool UseSkinFont = true;
    bool AlphaBlend = false;
    // Shows the text with the buttons and icon of `flags` (ui::mb);
    // returns the button's result.
    int MessageDlg(std::string_view text, std::string_view caption, unsigned flags);
};

class TDMStoredComp : public ui::TComponent {
public:
    // Makes the data module; it is then the one DMStoredComp() returns.
    TDMStoredComp();
    ~TDMStoredComp() override;

    ui::TCompressedStoredSkin* bsCompressedStoredSkin = nullptr;
    ui::TSkinData* bsSkinData = nullptr;
    TbsSkinMessage* MessageBox = nullptr;
    TZelvikSpell3& ZelvikSpell() { return *zelvikSpell_; }

    // Gives every component of the form that has the class properties
    // "skindata" and then "ctrlskindata" the shared skin data.
    void ApplySkin(ui::TForm& form);

    // The spell checker's dialog (made without an owner, released when the
    // run is done) and its end message in the skinned message box.
    void ZelvikSpellCreateSpellDialog(TZelvikSpell3Base& sender, ui::TForm*& spellForm,
                                      bool create);
    void ZelvikSpellShowEndMessage(TZelvikSpell3Base& sender);

    std::string ClassName() const override { return "TDMStoredComp"; }

private:
    std::unique_ptr<TZelvikSpell3> zelvikSpell_;
};

// The data module, or none before the library's load made it.
TDMStoredComp* DMStoredComp();
// The same; throws Exception when there is none.
TDMStoredComp& RequireDMStoredComp();

} // namespace lexmend
