/*
 * Creates the checker's dialogs and gives their controls the configured fonts. Each Show method
 * first looks at its event: when a handler is set, the call goes to TZelvikSpell3Base, otherwise
 * the built-in dialog runs modally. Three of them share ShowDefaultDialog, which creates, binds,
 * shows and frees the form, while the folder prompt uses the system-style browser and writes to
 * the configuration itself. The spell form differs in that it is handed to SetSpellForm and
 * outlives the call that creates it.
 */
#include "dialogs/ZelvikSpell3.h"

#include <cstdlib>

#include "dialogs/CustomDictionariesDialog.h"
#include "dialogs/DialogBuilder.h"
#include "dialogs/EditCustomDictionaryDialog.h"
#include "dialogs/SpellCheckConfigDialog.h"
#include "dialogs/lxSpellForm.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/PageControl.h"

namespace lexmend {

namespace {

// The stored height may be negative, as the default -11 is, while the dialogs get its absolute
// value, 11. The colour is black whatever f holds.
ui::TFont ToFont(const TUIFont& f) {
    ui::TFont font;
    font.Name = f.Name;
    font.Height = std::abs(f.Height);
    font.Color = ui::clBlack;
    font.Bold = f.Bold;
    font.Italic = f.Italic;
    font.Underline = f.Underline;
    return font;
}

using dialogs::FreeOnExit;

} // namespace

TZelvikSpell3::TZelvikSpell3() {
    UIType = suiDialog;
}

void TZelvikSpell3::CreateSpellDialog() {
    ui::TComponent* owner = nullptr;
    // A parser of another kind, or none, leaves owner null; the loop below is then skipped and the
    // form is created without an owner.
    if (auto* parser = dynamic_cast<TControlParser2*>(CurrentParser)) {
        owner = parser->GetControl();
    }
    // Starts with the control itself, so a form being checked directly becomes the owner. The walk
    // ends with null if no form is found up the chain.
    while (owner != nullptr && dynamic_cast<ui::TForm*>(owner) == nullptr) {
        owner = owner->Owner();
    }
    auto* form = ui::TComponent::Create<TlxSpellForm>(owner);
    SetSpellForm(form);
    ApplyUIFonts(form, true);
}

template <class TDialog>
void TZelvikSpell3::ShowDefaultDialog(ui::TComponent* Owner, TCustomDictionary* Dictionary,
                                      bool UseTextFont, int HelpContext) {
    auto* form = ui::TComponent::Create<TDialog>(Owner);
    // Frees the form on every way out, also when binding or showing it throws. The fonts go on
    // before the form is bound and shown.
    const auto freeForm = FreeOnExit(form);
    ApplyUIFonts(form, UseTextFont);
    BindDialogControl(form, Dictionary);
    form->SetHelpFile(HelpFile);
    form->SetHelpContext(HelpContext);
    form->ShowModal();
}

void TZelvikSpell3::ShowConfigDialog(ui::TComponent* Owner) {
    if (OnShowConfigDialog) {
        TZelvikSpell3Base::ShowConfigDialog(Owner);
        return;
    }
    ShowDefaultDialog<TSpellCheckConfigDialog>(Owner, nullptr, false, HelpCtxConfigDialog);
    // Has to wait until the modal dialog is closed, as each click there may still add or remove a
    // main dictionary.
    ReorderMainDictionaries();
}

void TZelvikSpell3::ShowCustomDictionariesDialog(ui::TComponent* Owner) {
    if (OnShowCustomDictionariesDialog) {
        TZelvikSpell3Base::ShowCustomDictionariesDialog(Owner);
        return;
    }
    ShowDefaultDialog<TCustomDictionariesDialog>(Owner, nullptr, false, HelpCtxDictionariesDialog);
}

void TZelvikSpell3::ShowEditCustomDictionaryDialog(ui::TComponent* Owner,
                                                   TCustomDictionary* Dictionary) {
    if (OnShowEditCustomDictionaryDialog) {
        TZelvikSpell3Base::ShowEditCustomDictionaryDialog(Owner, Dictionary);
        return;
    }
    ShowDefaultDialog<TCustomDictionaryEditDialog>(Owner, Dictionary, true,
                                                   HelpCtxDictionaryEditDialog);
    // Reported whenever the built-in editor closes, whether or not a word was changed.
    ConfigChanged(true);
}

void TZelvikSpell3::ShowAddDictionaryDir(ui::TComponent* Owner) {
    if (OnShowAddDictionaryDir) {
        TZelvikSpell3Base::ShowAddDictionaryDir(Owner);
        return;
    }
    ui::TBrowseFolderDialog browser;
    browser.SetTitle(GetString(lsDlgBrowseForMainTitle));
    // Cancelling, or a result without a folder, leaves the configuration untouched.
    if (browser.Execute() && !browser.Folder().empty()) {
        // The lock lasts to the end of this block and covers both changes to the configuration.
        TDictionaryChange change = LockDictionaries();
        Config().SetConfigLoaded(true);
        Config().AddedDictionaryFolders().Add(browser.Folder());
    }
}

// Walks the components the form owns, so controls inside group boxes are reached without following
// the parent tree. The first matching type decides the font, and controls of other types keep
// theirs. Controls created after this call are not covered.
void TZelvikSpell3::ApplyUIFonts(ui::TForm* Form, bool UseTextFont) {
    if (Form == nullptr || !UILanguageUseFonts) {
        return;
    }
    const ui::TFont controls = ToFont(UILanguageFontControls);
    // Without UseTextFont the lists and edit fields get the same font as the labels and buttons.
    const ui::TFont text = UseTextFont ? ToFont(UILanguageFontText) : controls;
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        ui::TComponent* c = Form->Components(i);
        auto* control = dynamic_cast<ui::TControl*>(c);
        if (control == nullptr) {
            continue;
        }
        if (dynamic_cast<ui::TLabel*>(c) || dynamic_cast<ui::TButton*>(c) ||
            dynamic_cast<ui::TCheckBox*>(c) || dynamic_cast<ui::TGroupBox*>(c) ||
            dynamic_cast<ui::TPageControl*>(c)) {
            control->SetFont(controls);
        } else if (dynamic_cast<ui::TListView*>(c) || dynamic_cast<ui::TListBox*>(c) ||
                   dynamic_cast<ui::TCustomEdit*>(c) || dynamic_cast<ui::TComboBox*>(c)) {
            control->SetFont(text);
        }
    }
}

} // namespace lexmend
