/*
 * Builds a small modal form with one name field and leaves its use to the caller, who reads
 * NameEdit after the form closes with mrOk. The constructor creates the controls first and the
 * dialog control last. Captions arrive later, when the dialog control reports that its
 * configuration is available.
 */
#include "dialogs/NewCustomDictionaryDialog.h"

#include "dialogs/DialogBuilder.h"
#include "dialogs/lxSpellForm.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"

namespace lexmend {

namespace {

using dialogs::MakeControl;

} // namespace

TNewCustomDictionary::TNewCustomDictionary() {
    dialogs::SetUpOwnerCentredDialog(*this, "NewCustomDictionary", 231, 102);

    EditLabel = MakeControl<ui::TLabel>(this, "EditLabel", 8, 8, 215, 16);
    NameEdit = MakeControl<ui::TEdit>(this, "NameEdit", 8, 28, 215, 21);
    // The label can be tied to the edit only once both exist.
    EditLabel->SetFocusControl(NameEdit);
    OKButton = MakeControl<ui::TButton>(this, "OKButton", 68, 68, 75, 25);
    OKButton->SetDefault(true);
    OKButton->SetModalResult(ui::mrOk);
    CancelButton = MakeControl<ui::TButton>(this, "CancelButton", 148, 68, 75, 25);
    CancelButton->SetCancel(true);
    CancelButton->SetModalResult(ui::mrCancel);
    SetActiveControl(NameEdit);

    DialogControl = ui::TComponent::CreateNamed<TConfigurationDialogCtrl>(this, "DialogControl");
    // The handler captures the form and uses its controls and DialogControl, so it is set after
    // all of them are created.
    DialogControl->OnConfigurationAvailable = [this](TSpellDialogControl&) {
        SetCaption(DialogControl->GetString(lsNewCustomTitle));
        EditLabel->SetCaption(DialogControl->GetString(lsDlgNewCustom));
        OKButton->SetCaption(DialogControl->GetString(lsDlgOK));
        CancelButton->SetCaption(DialogControl->GetString(lsDlgCancel));
    };
}

} // namespace lexmend
