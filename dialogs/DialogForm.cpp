/*
 * Finishes a dialog after the base class has loaded it: unparented first, popup parent if owned,
 * skin last.
 */
#include "dialogs/DialogForm.h"

#include "dialogs/lxSpellForm.h"

namespace lexmend {

void TDialogForm::Loaded() {
    ui::TForm::Loaded();
    SetParent(nullptr);
    if (Owner() != nullptr) {
        SetPopupParent(OwnerForm());
    }
    if (TlxSpellForm::ApplySkin) {
        TlxSpellForm::ApplySkin(*this);
    }
}

} // namespace lexmend
