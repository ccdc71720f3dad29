/*
 * Shows a modal form for editing four shortcuts that are stored in the registry. The constructor
 * builds the controls row by row, loads the saved values into them and then makes the form
 * reachable through a global pointer. Ok writes the fields and closes with mrOk; the caller can
 * then read the same values from the fields while the form exists. Cancel closes without writing.
 */
#include "expert/ShortCuts.h"

#include "expert/Build.h"
#include "platform/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/HotKey.h"
#include "platform/ui/Label.h"

namespace lexmend::expert {

namespace {
TfrmShortCut* gShortCut = nullptr;
const std::string kKeyPath = std::string("\\") + kRegistryKey;

struct TRow {
    const char* Label;
    const char* Value;
};
// The row order is form, selected components, source, position. The field and button arrays in the
// constructor and the field array in FormCreate use the same index, so a change of order must be
// made in all of them.
const TRow kRows[] = {
    {"Spell Check Form:", "CheckFormHotKey"},
    {"Spell Check Selected Components", "SelectedComponents"},
    {"Spell Check Source:", "CheckSourceHotKey"},
    {"Spell Check Source from position:", "CheckSourceAtPosHotKey"},
};
} // namespace

TfrmShortCut* frmShortCut() {
    return gShortCut;
}

TfrmShortCut::TfrmShortCut() {
    SetName("frmShortCut");
    SetCaption("Setup Short-Cuts");
    SetBorderStyle(ui::TFormBorderStyle::bsDialog);
    SetPosition(ui::TPosition::poScreenCenter);
    SetBounds(0, 0, 366, 219);
    // Addresses of the member pointers, so the loop can store each new control in its member.
    ui::THotKey** fields[] = {&hkForm, &hkSel, &hkSource, &hkPos};
    const char* fieldNames[] = {"hkForm", "hkSel", "hkSource", "hkPos"};
    // The clear buttons in row order.
    ui::TButton** clears[] = {&SpeedButton1, &SpeedButton4, &SpeedButton2, &SpeedButton3};
    const char* clearNames[] = {"SpeedButton1", "SpeedButton4", "SpeedButton2", "SpeedButton3"};
    for (int row = 0; row < 4; ++row) {
        // Rows start at 16, 52, 88 and 124. The last field ends at 148, which leaves 12 pixels
        // above the buttons at 160.
        const int top = 16 + row * 36;
        auto* label = CreateNamed<ui::TLabel>(this, "Label" + std::to_string(row + 1));
        label->SetParent(this);
        label->SetCaption(kRows[row].Label);
        label->SetBounds(8, top + 4, 176, 16);
        auto* field = CreateNamed<ui::THotKey>(this, fieldNames[row]);
        field->SetParent(this);
        field->SetBounds(188, top, 120, 24);
        // Refuses keys without a modifier or with Shift alone, since as menu shortcuts they would
        // take over normal typing.
        field->SetInvalidKeys(ui::hcNone | ui::hcShift);
        field->SetHotKey(0);
        *fields[row] = field;
        auto* clear = CreateNamed<ui::TButton>(this, clearNames[row]);
        clear->SetParent(this);
        clear->SetCaption("X");
        clear->SetBounds(316, top, 24, 24);
        // All four buttons share one handler, which finds the field to clear from the sender.
        clear->OnClick = [this](ui::TControl& sender) {
            SpeedButton1Click(static_cast<ui::TButton&>(sender));
        };
        *clears[row] = clear;
    }
    Button1 = CreateNamed<ui::TButton>(this, "Button1");
    Button1->SetParent(this);
    Button1->SetCaption("Ok");
    Button1->SetDefault(true);
    Button1->SetBounds(184, 160, 75, 25);
    // Ok gets no modal result of its own, unlike Cancel, because its handler must save the fields
    // before the form closes.
    Button1->OnClick = [this](ui::TControl&) { Button1Click(); };
    Button2 = CreateNamed<ui::TButton>(this, "Button2");
    Button2->SetParent(this);
    Button2->SetCaption("Cancel");
    Button2->SetCancel(true);
    Button2->SetModalResult(ui::mrCancel);
    Button2->SetBounds(268, 160, 75, 25);
    // Must follow the loop, as it writes through the field pointers set there.
    FormCreate();
    gShortCut = this;
}

TfrmShortCut::~TfrmShortCut() {
    // With two forms alive the pointer belongs to the newer one, so the older one's end must not
    // clear it.
    if (gShortCut == this) {
        gShortCut = nullptr;
    }
}

void TfrmShortCut::FormCreate() {
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(kKeyPath)) {
        return;
    }
    ui::THotKey* fields[] = {hkForm, hkSel, hkSource, hkPos};
    for (int row = 0; row < 4; ++row) {
        // A missing value leaves the 0 set by the constructor, shown as no shortcut. The mask
        // keeps the low 16 bits, as the menu does when it reads the same values.
        if (auto value = reg.TryReadInteger(kRows[row].Value)) {
            fields[row]->SetHotKey(static_cast<ui::TShortCut>(*value & 0xFFFF));
        }
    }
}

void TfrmShortCut::Button1Click() {
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKey(kKeyPath, false)) {
        reg.WriteInteger("CheckFormHotKey", hkForm->HotKey());
        reg.WriteInteger("CheckSourceHotKey", hkSource->HotKey());
        reg.WriteInteger("CheckSourceAtPosHotKey", hkPos->HotKey());
        reg.WriteInteger("SelectedComponents", hkSel->HotKey());
    }
    SetModalResult(ui::mrOk);
}

void TfrmShortCut::SpeedButton1Click(ui::TButton& sender) {
    // Compares addresses, not captions, as all four buttons read "X". The numbers do not follow
    // the rows: SpeedButton4 belongs to the second row and clears the selected-components field.
    if (&sender == SpeedButton1) {
        hkForm->SetHotKey(0);
    } else if (&sender == SpeedButton4) {
        hkSel->SetHotKey(0);
    } else if (&sender == SpeedButton2) {
        hkSource->SetHotKey(0);
    } else if (&sender == SpeedButton3) {
        hkPos->SetHotKey(0);
    }
}

} // namespace lexmend::expert
