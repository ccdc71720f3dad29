#include "service/DMStoredComp.h"

#include "engine/CheckerSetup.h"
#include "platform/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Skin.h"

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
    zelvikSpell_->UILanguageUseFonts = false;
    MessageBox = CreateNamed<TbsSkinMessage>(this, "MessageBox");
    MessageBox->SkinData = bsSkinData;
    gDataModule = this;
}

TDMStoredComp::~TDMStoredComp() {
    if (gDataModule == this) {
        gDataModule = nullptr;
    }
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
