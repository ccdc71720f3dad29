/*
 * Builds the options form, fills it from the host and hands the edits back on OK.
 * ShowOptionsDialog sets the order: construct, FillFromOptions, show, TakeOverOptions, Save. The
 * check boxes and the class list are held in the controls until OK, while a chosen skin and
 * changes to the exclusions go to the host as soon as they are made. The exclusion tree is a view
 * of the host's list: its child nodes carry pointers to the entries, so nodes and entries have to
 * be added and removed together.
 */
#include "dialogs/Options.h"

#include "dialogs/Exclude.h"
#include "dialogs/OptionsHost.h"
#include "platform/ScopeExit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TreeView.h"

namespace lexmend {

using namespace ui;

namespace {
void Place(TControl* c, TWinControl* parent, int l, int t, int w, int h) {
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
}

// The form owns the button, while the parent decides where it appears. An empty click function
// leaves OnClick unset, as for Ok and Cancel, which work through their modal result alone.
TButton* MakeButton(TForm* form, TWinControl* parent, const char* name, const char* caption, int l,
                    int t, std::function<void()> click) {
    auto* b = TComponent::CreateNamed<TButton>(form, name);
    b->SetCaption(caption);
    Place(b, parent, l, t, 80, 24);
    if (click) {
        b->OnClick = [click = std::move(click)](TControl&) { click(); };
    }
    return b;
}
} // namespace

TfrmOptions::TfrmOptions(IOptionsHost& host) : host_(host) {
    SetName("frmOptions");
    SetCaption("Lexmend Options");
    SetBorderIcons(0);
    SetPosition(TPosition::poScreenCenter);
    SetClientWidth(516);
    SetClientHeight(349);

    PageControl1 = CreateNamed<TPageControl>(this, "PageControl1");
    Place(PageControl1, this, 0, 0, 516, 309);
    auto sheet = [this](const char* name, const char* caption) {
        auto* s = CreateNamed<TTabSheet>(this, name);
        s->SetCaption(caption);
        s->SetPageControl(PageControl1);
        return s;
    };
    tsGeneral = sheet("tsGeneral", "General Options");
    tsExcluded = sheet("tsExcluded", "Excluded Properties");
    tsStrings = sheet("tsStrings", "TStrings Descendent");

    cbComments = CreateNamed<TCheckBox>(this, "cbComments");
    cbComments->SetCaption("Spell Check comments in code");
    Place(cbComments, tsGeneral, 16, 16, 300, 16);
    lblSkin = CreateNamed<TLabel>(this, "lblSkin");
    lblSkin->SetCaption("Skin");
    Place(lblSkin, tsGeneral, 16, 48, 40, 16);
    skinEdit = CreateNamed<TEdit>(this, "skinEdit");
    Place(skinEdit, tsGeneral, 64, 48, 344, 16);
    btnBrowse =
        MakeButton(this, tsGeneral, "btnBrowse", "&Browse", 416, 44, [this] { btnBrowseClick(); });
    lnkSpellingOptions =
        MakeButton(this, tsGeneral, "lnkSpellingOptions", "Spelling And Dictionary Options", 16, 88,
                   [this] { lnkSpellingOptionsClick(); });
    // MakeButton gives each button a width of 80, too narrow for this caption.
    lnkSpellingOptions->SetWidth(264);
    cbCodeProfile = CreateNamed<TCheckBox>(this, "cbCodeProfile");
    cbCodeProfile->SetCaption("Check as code: skip identifiers and code-shaped words");
    Place(cbCodeProfile, tsGeneral, 16, 128, 420, 16);

    Tree = CreateNamed<TTreeView>(this, "Tree");
    Place(Tree, tsExcluded, 8, 8, 400, 272);
    Tree->SetReadOnly(true);
    // The order of these two roots matters: GlobalNode takes root 0 and ProjectNode root 1.
    Tree->Add(nullptr, "Global");
    Tree->Add(nullptr, "Project");
    btnAddExclusion = MakeButton(this, tsExcluded, "btnAddExclusion", "Add", 416, 8,
                                 [this] { btnAddExclusionClick(); });
    btnDeleteExclusion = MakeButton(this, tsExcluded, "btnDeleteExclusion", "Delete", 416, 40,
                                    [this] { btnDeleteExclusionClick(); });

    edtClass = CreateNamed<TEdit>(this, "edtClass");
    Place(edtClass, tsStrings, 8, 8, 400, 16);
    btnAddClass =
        MakeButton(this, tsStrings, "btnAddClass", "Add", 416, 4, [this] { btnAddClassClick(); });
    btnDeleteClass = MakeButton(this, tsStrings, "btnDeleteClass", "Delete", 416, 36,
                                [this] { btnDeleteClassClick(); });
    lstClasses = CreateNamed<TListBox>(this, "lstClasses");
    Place(lstClasses, tsStrings, 8, 32, 400, 248);

    // The panel starts where the pages end, and 309 + 40 fills the client height of 349.
    pnlButtons = CreateNamed<TPanel>(this, "pnlButtons");
    Place(pnlButtons, this, 0, 309, 516, 40);
    btnOk = MakeButton(this, pnlButtons, "btnOk", "Ok", 336, 8, {});
    btnOk->SetModalResult(mrOk);
    btnOk->SetDefault(true);
    btnCancel = MakeButton(this, pnlButtons, "btnCancel", "Cancel", 424, 8, {});
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);

    OpenSkinDialog = CreateNamed<TOpenDialog>(this, "OpenSkinDialog");
    OpenSkinDialog->SetTitle("Open skin");
    OpenSkinDialog->SetFilter("Compressed skin (*.skn)|*.skn|UnCompressed skin (*.ini)|*.ini");
    OpenSkinDialog->SetFilterIndex(1);

    // Comes last, when all controls exist, so the skin is applied to the complete form.
    host_.ApplySkin(*this);
}

TTreeNode* TfrmOptions::GlobalNode() const {
    return Tree->Root(0);
}
TTreeNode* TfrmOptions::ProjectNode() const {
    return Tree->Root(1);
}

// Only appends, so the roots must have no children when this is called; otherwise entries would
// show twice.
void TfrmOptions::FillTree() {
    TExcludedPropList& list = host_.ExcludedProps();
    for (int i = 0; i < list.Count(); ++i) {
        TExcludeProp& e = list.Items(i);
        // The node keeps the entry's address as its data. The list holds entries by unique
        // pointer, so the address survives later additions, but the node must go when the entry
        // does.
        Tree->AddChildObject(e.IsGlobal ? GlobalNode() : ProjectNode(),
                             e.ClassName + "." + e.PropName, &e);
    }
}

void TfrmOptions::FillFromOptions() {
    cbComments->SetChecked(host_.CheckComments());
    cbCodeProfile->SetChecked(host_.CodeProfile());
    skinEdit->SetText(host_.SkinFile());
    // AppPath ends in a slash, so "/opt/app/" gives "/opt/app/Skins"; an empty path gives the
    // relative folder "Skins".
    OpenSkinDialog->SetInitialDir(host_.AppPath() + "Skins");
    FillTree();
    lstClasses->Items().Assign(host_.StringsClasses());
    PageControl1->SetActivePageIndex(0);
}

// The skin and the exclusions are left out because their handlers have already changed the host.
void TfrmOptions::TakeOverOptions() {
    host_.SetCheckComments(cbComments->Checked());
    host_.SetCodeProfile(cbCodeProfile->Checked());
    host_.SetStringsClasses(lstClasses->Items());
}

void TfrmOptions::btnBrowseClick() {
    if (OpenSkinDialog->Execute()) {
        try {
            host_.SetSkin(OpenSkinDialog->FileName());
        } catch (const std::exception& e) {
            host_.MessageDlg(std::string(e.what()) + " The skin in use is kept.",
                             mb::Ok | mb::IconError);
        }
        // Reads the name back from the host instead of using the chosen file, so the field shows
        // the skin in use after success and failure alike.
        skinEdit->SetText(host_.SkinFile());
    }
}

void TfrmOptions::btnAddExclusionClick() {
    // Without the store argument the new entry is only put in the list here; writing it is left to
    // Save after OK.
    if (!ShowExcludeDialog(host_, "", "")) {
        return;
    }
    // The tree is rebuilt from the list, so the expanded state of both roots is noted first and
    // put back once they have children again.
    const bool globalExpanded = GlobalNode()->Expanded();
    const bool projectExpanded = ProjectNode()->Expanded();
    Tree->BeginUpdate();
    GlobalNode()->DeleteChildren();
    ProjectNode()->DeleteChildren();
    FillTree();
    Tree->EndUpdate();
    GlobalNode()->SetExpanded(globalExpanded);
    ProjectNode()->SetExpanded(projectExpanded);
}

void TfrmOptions::btnDeleteExclusionClick() {
    TTreeNode* node = Tree->Selected();
    // The roots are headings and carry no entry, so they cannot be deleted.
    if (!node || node == GlobalNode() || node == ProjectNode()) {
        return;
    }
    if (host_.MessageDlg("Are you sure you want to delete this property.",
                         mb::YesNo | mb::IconQuestion) != mrYes) {
        return;
    }
    // The pointer is read before the node is deleted, since the node's data goes with it.
    auto* entry = static_cast<TExcludeProp*>(node->Data());
    // IndexOf compares addresses without reading through the pointer, so node and entry are
    // removed only if the list still holds this very entry.
    if (host_.ExcludedProps().IndexOf(entry) >= 0) {
        node->Delete();
        host_.ExcludedProps().Remove(entry);
    }
}

// An empty name is not added; the focus moves to the field so that the user can type one.
void TfrmOptions::btnAddClassClick() {
    if (edtClass->Text().empty()) {
        edtClass->SetFocus();
        return;
    }
    lstClasses->Items().Add(edtClass->Text());
}

void TfrmOptions::btnDeleteClassClick() {
    const int index = lstClasses->ItemIndex();
    // The index is negative when no class is selected.
    if (index >= 0) {
        lstClasses->Items().Delete(index);
    }
}

void TfrmOptions::lnkSpellingOptionsClick() {
    host_.ShowConfigDialog(*this);
}

bool ShowOptionsDialog(IOptionsHost& host) {
    auto* form = TComponent::Create<TfrmOptions>(nullptr, host);
    // The form is freed on each way out, also when Save throws and the exception goes on to the
    // caller.
    TScopeExit freeForm{[form] { form->Free(); }};
    form->FillFromOptions();
    if (form->ShowModal() != mrOk) {
        return false;
    }
    // Must come before Save, which writes what the host holds and knows nothing of the controls.
    form->TakeOverOptions();
    host.Save();
    return true;
}

} // namespace lexmend
