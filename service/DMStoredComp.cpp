/*
 * Builds the spell checker, the skin data and the message box, and connects them: the checker
 * calls back here for its dialog and its end message, and the spell form's static ApplySkin hook
 * leads to the same skin data. The constructor records the object in gDataModule, which both
 * accessors read; RequireDMStoredComp throws when it is null. The destructor takes back the record
 * and the hook.
 */
#include "service/DMStoredComp.h"

#include "dialogs/lxSpellForm.h"
#include "engine/CheckerSetup.h"
#include "engine/SpellStrings.h"
#include "platform/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Skin.h"
#include "service/UnitRules.h"

namespace lexmend {

namespace {
TDMStoredComp* gDataModule = nullptr;
} // namespace

int TbsSkinMessage::MessageDlg(std::string_view text, std::string_view caption, unsigned flags) {
    return ui::Application().MessageBox(text, caption, flags);
}

TDMStoredComp::TDMStoredComp() : zelvikSpell_(std::make_unique<TZelvikSpell3>()) {
    SetName("DMStoredComp");
    bsCompressedStoredSkin = CreateNamed<ui::TCompressedStoredSkin>(this, "bsCompressedStoredSkin");
    bsSkinData = CreateNamed<ui::TSkinData>(this, "bsSkinData");
    bsSkinData->LoadFromStoredSkin(*bsCompressedStoredSkin);
    ApplyServiceSettings(*zelvikSpell_);
    // Set after ApplyServiceSettings, so this value stands whatever the settings did.
    zelvikSpell_->UILanguageUseFonts = false;
    MessageBox = CreateNamed<TbsSkinMessage>(this, "MessageBox");
    MessageBox->SkinData = bsSkinData;
    zelvikSpell_->OnCreateSpellDialog = [this](TZelvikSpell3Base& s, ui::TForm*& f, bool c) {
        ZelvikSpellCreateSpellDialog(s, f, c);
    };
    zelvikSpell_->OnShowEndMessage = [this](TZelvikSpell3Base& s) { ZelvikSpellShowEndMessage(s); };
    // This hook is static and holds a bare `this`, unlike the two callbacks above, which sit in
    // the checker this object owns. The destructor therefore has to clear it.
    TlxSpellForm::ApplySkin = [this](ui::TForm& form) { ApplySkin(form); };
    // Recorded last: when an earlier step throws, gDataModule never points to a half-built module.
    gDataModule = this;
}

TDMStoredComp::~TDMStoredComp() {
    // If another module has been recorded since, its record and its hook stay in place.
    if (gDataModule == this) {
        gDataModule = nullptr;
        TlxSpellForm::ApplySkin = nullptr;
    }
}

void TDMStoredComp::ZelvikSpellCreateSpellDialog(TZelvikSpell3Base&, ui::TForm*& spellForm,
                                                 bool create) {
    if (create) {
        spellForm = ui::TComponent::Create<TlxSpellForm>(nullptr);
        OfferProjectWordList(*spellForm, *zelvikSpell_);
    } else if (spellForm) {
        spellForm->Release();
    }
}

void TDMStoredComp::ZelvikSpellShowEndMessage(TZelvikSpell3Base& sender) {
    MessageBox->MessageDlg(sender.GetString(lsEndMessage), sender.GetString(lsSpelling),
                           ui::mb::Ok | ui::mb::IconInformation);
}

void TDMStoredComp::ApplySkin(ui::TForm& form) {
    for (const char* property : {"skindata", "ctrlskindata"}) {
        for (int i = 0; i < form.ComponentCount(); ++i) {
            form.Components(i)->SetClassProperty(property, bsSkinData);
        }
    }
}

TDMStoredComp* DMStoredComp() {
    return gDataModule;
}

TDMStoredComp& RequireDMStoredComp() {
    if (!gDataModule) {
        throw Exception("The checking service is not loaded: load liblexmend.so and try again");
    }
    return *gDataModule;
}

} // namespace lexmend
