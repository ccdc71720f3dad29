/*
 * Builds the small exclusion form and runs it modally for one entry. The constructor lays out the
 * two name fields, the scope buttons and the OK and Cancel buttons; ShowExcludeDialog then skins
 * and prefills the form, waits for the result and turns the fields into an entry in the host's
 * list. The list changes only on OK. The form lives just for the one call, so the fields are read
 * before it is freed.
 */
#include "dialogs/Exclude.h"

#include <memory>

#include "dialogs/OptionsHost.h"
#include "platform/ScopeExit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"

namespace lexmend {

using namespace ui;

TfrmExclude::TfrmExclude() {
    SetName("frmExclude");
    SetCaption("Exclude Properties");
    SetBorderIcons(0);
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetClientWidth(385);
    SetClientHeight(187);
    auto place = [](TControl* c, TWinControl* parent, int l, int t, int w, int h) {
        c->SetParent(parent);
        c->SetBounds(l, t, w, h);
    };
    lblClassName = CreateNamed<TLabel>(this, "lblClassName");
    lblClassName->SetCaption("Class Name:");
    place(lblClassName, this, 16, 16, 112, 16);
    edtClassName = CreateNamed<TEdit>(this, "edtClassName");
    place(edtClassName, this, 136, 16, 232, 16);
    lblPropName = CreateNamed<TLabel>(this, "lblPropName");
    lblPropName->SetCaption("Property Name:");
    place(lblPropName, this, 16, 48, 112, 16);
    edtPropName = CreateNamed<TEdit>(this, "edtPropName");
    place(edtPropName, this, 136, 48, 232, 16);
    grpFilterMode = CreateNamed<TGroupBox>(this, "grpFilterMode");
    grpFilterMode->SetCaption("Filter Mode");
    place(grpFilterMode, this, 16, 80, 352, 56);
    // The radio buttons have the group box as parent, so their positions count from it and they
    // form one group.
    rbGlobal = CreateNamed<TRadioButton>(this, "rbGlobal");
    rbGlobal->SetCaption("Global");
    place(rbGlobal, grpFilterMode, 8, 0, 120, 16);
    // Global is the starting choice, which also leaves a valid scope when the project button is
    // disabled.
    rbGlobal->SetChecked(true);
    rbProject = CreateNamed<TRadioButton>(this, "rbProject");
    rbProject->SetCaption("Project");
    place(rbProject, grpFilterMode, 176, 0, 120, 16);
    btnOK = CreateNamed<TButton>(this, "btnOK");
    btnOK->SetCaption("&OK");
    btnOK->SetModalResult(mrOk);
    btnOK->SetDefault(true);
    place(btnOK, this, 200, 152, 80, 24);
    btnCancel = CreateNamed<TButton>(this, "btnCancel");
    btnCancel->SetCaption("&Cancel");
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
    place(btnCancel, this, 288, 152, 80, 24);
}

bool ShowExcludeDialog(IOptionsHost& host, const std::string& className,
                       const std::string& propName, bool store) {
    auto* form = TComponent::Create<TfrmExclude>(nullptr);
    // Frees the form on each way out, whether by Cancel, by OK or by an exception.
    TScopeExit freeForm{[form] { form->Free(); }};
    host.ApplySkin(*form);
    if (!host.ProjectSelected()) {
        form->rbProject->SetEnabled(false);
    }
    form->edtClassName->SetText(className);
    form->edtPropName->SetText(propName);
    if (form->ShowModal() != mrOk) {
        return false;
    }
    // The entry belongs to the project only if that button is checked and a project is still
    // selected after the modal loop; in all other cases it becomes global.
    const bool global = !(form->rbProject->Checked() && host.ProjectSelected());
    TExcludedPropList& list = host.ExcludedProps();
    // For a duplicate this is the position of the entry already listed, so the store step below
    // works on a valid entry either way.
    const int at = list.AddExclusion(std::make_unique<TExcludeProp>(
        form->edtClassName->Text(), form->edtPropName->Text(), global));
    if (store) {
        try {
            host.StoreExclusion(list.Items(at));
        } catch (const std::exception& e) {
            // The entry holds for this session; the user learns it was not kept.
            host.MessageDlg(e.what(), mb::Ok | mb::IconError);
        }
    }
    return true;
}

} // namespace lexmend
