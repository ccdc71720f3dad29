/*
 * Turns terminal events into actions on menus, forms and controls. Handle sends each event to Key,
 * Char or Mouse, and in all three an open menu comes first and keeps the event from the forms.
 * Keys and characters go to the form KeyTarget picks and fall through a fixed order of takers
 * until one accepts. Mouse events find their form and control by cell, using the form layout, and
 * are converted to client pixels. Forms are invalidated after a handled event so that the change
 * gets drawn.
 */
#include "platform/terminal/TerminalInput.h"

#include <algorithm>
#include <vector>

#include "platform/terminal/CellGeometry.h"
#include "platform/terminal/FormLayout.h"
#include "platform/terminal/MenuTracker.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RichTextEdit.h"
#include "platform/ui/SourceEdit.h"
#include "platform/ui/TreeView.h"

namespace lexmend::ui::terminal {

namespace {

// Function key codes are consecutive, so F6 lies five after F1.
constexpr std::uint16_t kF6 = vk::F1 + 5;

// Converts ASCII letters only and leaves other bytes alone, independent of the locale.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Reachable(const TForm& f) {
    return f.Visible() && Application().AcceptsInput(f);
}

// Every showing control of a form, depth first in z-order.
void CollectShowing(const TWinControl& parent, std::vector<TControl*>& out) {
    // A skipped control takes its whole subtree with it. A parent is added before its children,
    // and ControlAt relies on that order.
    for (TControl* c : parent.ControlList()) {
        if (!c->Visible()) {
            continue;
        }
        // Sheets behind the active page are left out even though they may count as visible
        // themselves; otherwise clicks and accelerators would reach controls nobody can see.
        if (auto* sheet = dynamic_cast<TTabSheet*>(c);
            sheet && sheet->PageControl() && sheet->PageControl()->ActivePage() != sheet) {
            continue;
        }
        out.push_back(c);
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            CollectShowing(*w, out);
        }
    }
}

// Controls whose own mouse handling already selects or clicks.
bool HandlesOwnClick(const TControl& c) {
    // Mouse calls Click itself for controls not listed here, so leaving out a class that clicks on
    // its own would make it react twice.
    return dynamic_cast<const TListBox*>(&c) || dynamic_cast<const TListView*>(&c) ||
           dynamic_cast<const TTreeView*>(&c) || dynamic_cast<const TComboBox*>(&c) ||
           dynamic_cast<const TCustomEdit*>(&c) || dynamic_cast<const TPageControl*>(&c) ||
           dynamic_cast<const TRichTextEdit*>(&c) || dynamic_cast<const TSourceEdit*>(&c);
}

// Negative rows scroll up. Controls with a scroll position of their own are moved directly; other
// focusable ones get one arrow key per row, so their selection may move instead. The general
// TWinControl case must stay last, or it would catch the special ones.
void Wheel(TControl& c, int rows) {
    if (auto* l = dynamic_cast<TListBox*>(&c)) {
        l->SetTopIndex(std::max(0, l->TopIndex() + rows));
    } else if (auto* v = dynamic_cast<TListView*>(&c)) {
        // This list scrolls in pixels, so rows are multiplied by the row height.
        v->Scroll(0, rows * v->RowHeight());
    } else if (auto* e = dynamic_cast<TCustomEdit*>(&c)) {
        e->LineScroll(0, rows);
    } else if (auto* s = dynamic_cast<TSourceEdit*>(&c)) {
        s->SetTopLine(std::max(0, s->TopLine() + rows));
    } else if (auto* w = dynamic_cast<TWinControl*>(&c); w && w->CanFocus()) {
        for (int i = 0; i < std::abs(rows); ++i) {
            w->PerformKey(rows < 0 ? vk::Up : vk::Down, 0);
        }
    }
    c.Invalidate();
}

// Page Up and Page Down in list views and tree views, which leave them to
// the driver: a page is the rows the control shows.
bool PageKey(TWinControl* focused, std::uint16_t key) {
    if (!focused || (key != vk::Prior && key != vk::Next)) {
        return false;
    }
    const int sign = key == vk::Next ? 1 : -1;
    const TRect cells = CellsOfPixels(focused->ScreenRect());
    if (auto* v = dynamic_cast<TListView*>(focused)) {
        // An empty list still counts as handled, so the key goes no further.
        if (v->ItemCount() == 0) {
            return true;
        }
        const int header = v->ViewStyle() == TViewStyle::vsReport && v->ShowColumnHeaders() ? 1 : 0;
        // One row less than is shown, so a line of context remains. A report 12 cells high with
        // headers gives 12 - 1 - 1 = 10; Page Down from item 95 of 100 asks for 105 and is clamped
        // to 99, the last one.
        const int page = std::max(1, cells.Height() - header - 1);
        TListItem* current = v->ItemFocused() ? v->ItemFocused() : v->Selected();
        const int index = current ? v->IndexOf(current) : 0;
        v->PerformSelect(std::clamp(index + sign * page, 0, v->ItemCount() - 1));
        return true;
    }
    if (auto* t = dynamic_cast<TTreeView*>(focused)) {
        const std::vector<TTreeNode*> nodes = t->VisibleNodes();
        if (nodes.empty()) {
            return true;
        }
        const int page = std::max(1, cells.Height() - 1);
        const auto it = std::find(nodes.begin(), nodes.end(), t->Selected());
        // Without a selected visible node the count starts at the first, so Page Up stays there.
        const int index = it == nodes.end() ? 0 : static_cast<int>(it - nodes.begin());
        TTreeNode* target =
            nodes[std::clamp(index + sign * page, 0, static_cast<int>(nodes.size()) - 1)];
        // PerformSelect wants the index within Item(), which may differ from the position among
        // the visible nodes, so the target is looked up again.
        for (int i = 0; i < t->Count(); ++i) {
            if (t->Item(i) == target) {
                t->PerformSelect(i);
            }
        }
        return true;
    }
    return false;
}

} // namespace

// The active form gets the keys if it can take input; failing that, the innermost modal form does,
// if visible. With null, Key and Char drop the input.
TForm* TTerminalInput::KeyTarget() {
    TForm* active = Screen().ActiveForm();
    if (active && Reachable(*active)) {
        return active;
    }
    const auto& modal = Application().ModalStack();
    if (!modal.empty() && modal.back()->Visible()) {
        return modal.back();
    }
    return nullptr;
}

bool TTerminalInput::SwitchWindow(bool forward) {
    std::vector<TForm*> forms;
    for (TForm* f : Screen().Forms()) {
        if (Reachable(*f)) {
            forms.push_back(f);
        }
    }
    // With a single reachable form there is nothing to switch to.
    if (forms.size() < 2) {
        return false;
    }
    // Forms are topmost last and the active one is on top: forward brings
    // up the bottom one (so repeated presses visit every form), backward
    // the one just beneath the active form.
    TForm* active = Screen().ActiveForm();
    // With A, B, C and C active, forward picks A and backward picks B. Should the active form be
    // the bottom one in the list, forward takes the second instead of picking it again.
    TForm* next = forms.front();
    if (!forward) {
        next = forms.back() == active ? forms[forms.size() - 2] : forms.back();
    } else if (next == active) {
        next = forms[1];
    }
    next->Activate();
    next->Invalidate();
    return true;
}

// Acts on the first enabled control in z-order that carries the letter and can use it. Controls
// that match but cannot act are passed over, so a later one with the same letter still gets its
// chance.
bool TTerminalInput::PressAccelerator(TForm& form, char letter) {
    letter = Lower(letter);
    std::vector<TControl*> controls;
    CollectShowing(form, controls);
    for (TControl* c : controls) {
        if (c->Accelerator() != letter || !c->EffectivelyEnabled()) {
            continue;
        }
        // A label takes no focus itself; it passes it to the control it names. If that one cannot
        // take it, the search goes on.
        if (auto* label = dynamic_cast<TLabel*>(c)) {
            if (label->FocusControl() && label->FocusControl()->CanFocus()) {
                label->FocusControl()->SetFocus();
                return true;
            }
            continue;
        }
        if (auto* sheet = dynamic_cast<TTabSheet*>(c); sheet && sheet->PageControl()) {
            sheet->PageControl()->PerformSelect(sheet->PageIndex());
            return true;
        }
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->CanFocus()) {
            // Focus moves before the click, so the click handler already finds the button focused.
            // Controls other than buttons and boxes only get the focus.
            w->SetFocus();
            if (dynamic_cast<TButton*>(w) || dynamic_cast<TCheckBox*>(w) ||
                dynamic_cast<TRadioButton*>(w)) {
                w->Click();
            }
            return true;
        }
    }
    // Hidden tab sheets are reached through their tabs as well.
    for (TControl* c : controls) {
        if (auto* pc = dynamic_cast<TPageControl*>(c)) {
            for (int i = 0; i < pc->PageCount(); ++i) {
                if (pc->Pages(i)->TabVisible() &&
                    AcceleratorOf(pc->Pages(i)->Caption()) == letter) {
                    pc->PerformSelect(i);
                    return true;
                }
            }
        }
    }
    return false;
}

TForm* TTerminalInput::FormAt(TPoint cell) {
    // The active form is tried first because it is painted on top. The rest are searched from the
    // end of the list, where the topmost form is.
    TForm* active = Screen().ActiveForm();
    if (active && active->Visible() && FormCells(*active).Contains(cell)) {
        return active;
    }
    const auto& forms = Screen().Forms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        // Forms that take no input are found as well: Mouse then drops the event, so a click on a
        // blocked form does not fall through to the one beneath.
        if ((*it)->Visible() && FormCells(**it).Contains(cell)) {
            return *it;
        }
    }
    return nullptr;
}

TControl* TTerminalInput::ControlAt(TForm& form, TPoint cell) {
    std::vector<TControl*> controls;
    CollectShowing(form, controls);
    const TFormLayout layout(form);
    // Depth first in z-order: the last match is the topmost, deepest one.
    TControl* found = nullptr;
    for (TControl* c : controls) {
        if (layout.Cells(*c, false).Contains(cell)) {
            found = c;
        }
    }
    return found;
}

void TTerminalInput::Handle(const TTerminalEvent& event) {
    switch (event.Kind) {
    case TTerminalEvent::TKind::Key:
        Key(event.Key, event.Shift);
        break;
    case TTerminalEvent::TKind::Char:
        Char(event.Char);
        break;
    case TTerminalEvent::TKind::Mouse:
        Mouse(event);
        break;
    case TTerminalEvent::TKind::Resize:
        // Nothing to do: the driver applies resizes itself before events get here.
        break;
    }
}

// The order of the steps decides who gets a key: menus, window switching, the menu keys, the form
// and its controls, and only then the fallbacks for Escape, paging, Backspace and Alt letters.
// Moving a fallback up would take keys away from controls that use them.
void TTerminalInput::Key(std::uint16_t key, TShiftState shift) {
    if (menus_.Active()) {
        menus_.Key(key, shift);
        return;
    }
    // Shift is the only modifier allowed, and it reverses the direction. This comes before
    // KeyTarget, so switching works even when no form would take keys.
    if (key == kF6 && (shift & ~ssShift) == 0) {
        SwitchWindow((shift & ssShift) == 0);
        return;
    }
    TForm* form = KeyTarget();
    if (!form) {
        return;
    }
    if (key == vk::F10 && shift == 0) {
        // A form with no menu to open lets F10 go on to the controls as an ordinary key.
        if (menus_.OpenMain(*form, 0, false)) {
            form->Invalidate();
            return;
        }
    }
    if ((key == vk::F10 && shift == ssShift) || (key == vk::Apps && shift == 0)) {
        TWinControl* focused = form->ActiveControl();
        TControl* target = focused ? static_cast<TControl*>(focused) : form;
        // The position -1, -1 marks a request from the keyboard, which has no mouse point.
        target->PerformContextPopup({-1, -1});
        return;
    }
    if (form->PerformKey(key, shift)) {
        form->Invalidate();
        return;
    }
    // Closes the form only after its controls have declined the key, so an editor can use Escape
    // to cancel first.
    if (key == vk::Escape && shift == 0) {
        form->Close();
        return;
    }
    if (shift == 0 && PageKey(form->ActiveControl(), key)) {
        form->Invalidate();
        return;
    }
    // Controls that take Backspace as a character (in-place editing).
    if (key == vk::Back && shift == 0 && form->PerformChar('\b')) {
        form->Invalidate();
        return;
    }
    // Alt must be the only modifier. Key codes of letters are the capitals, so the letter is
    // lowered before it is compared; the limit of 0x80 keeps the cast to char in range.
    if (shift == ssAlt && key < 0x80) {
        const char letter = Lower(static_cast<char>(key));
        if (PressAccelerator(*form, letter)) {
            form->Invalidate();
            return;
        }
        // Alt with a bar letter opens that menu.
        const std::vector<TBarItem> bar = TMenuTracker::BarLayout(*form);
        for (int i = 0; i < static_cast<int>(bar.size()); ++i) {
            if (AcceleratorOf(bar[i].Item->Caption()) == letter) {
                menus_.OpenMain(*form, i, true);
                form->Invalidate();
                return;
            }
        }
    }
}

void TTerminalInput::Char(char ch) {
    if (menus_.Active()) {
        menus_.Char(ch);
        return;
    }
    TForm* form = KeyTarget();
    if (!form) {
        return;
    }
    // If no control reacts to the key, the space goes on as a character, so text fields still
    // receive it. It is not tried as an accelerator.
    if (ch == ' ') {
        // Space is a key as well: buttons and boxes react to it.
        if (form->PerformKey(vk::Space, 0)) {
            form->Invalidate();
            return;
        }
    }
    if (form->PerformChar(ch)) {
        form->Invalidate();
        return;
    }
    // A character the focused control does not take presses the control
    // whose accelerator it is.
    if (ch != ' ' && PressAccelerator(*form, ch)) {
        form->Invalidate();
    }
}

void TTerminalInput::Mouse(const TTerminalEvent& event) {
    if (menus_.Active()) {
        // While a menu is open, other mouse actions are swallowed here and do not reach the form
        // behind it.
        if (event.Action == TMouseAction::Press || event.Action == TMouseAction::Click) {
            menus_.Click(event.Cell);
        }
        return;
    }
    TForm* form = FormAt(event.Cell);
    if (!form || !Application().AcceptsInput(*form)) {
        return;
    }
    if (!form->Active()) {
        form->Activate();
    }
    const TRect frame = FormCells(*form);
    // The top row of the frame holds the menu bar, so clicks there end here even between two
    // entries. Wheel actions go on to the content.
    if (event.Cell.Y == frame.Top && event.Action != TMouseAction::WheelUp &&
        event.Action != TMouseAction::WheelDown) {
        const std::vector<TBarItem> bar = TMenuTracker::BarLayout(*form);
        for (int i = 0; i < static_cast<int>(bar.size()); ++i) {
            // Right is exclusive, so adjoining entries do not both claim a cell.
            if (event.Cell.X >= bar[i].Left && event.Cell.X < bar[i].Right) {
                menus_.OpenMain(*form, i, true);
                break;
            }
        }
        form->Invalidate();
        return;
    }
    TControl* control = ControlAt(*form, event.Cell);
    TControl& target = control ? *control : *form;
    // Client pixels as the cells show them: the control's top left cell is
    // its pixel origin, whatever rounding placed it there.
    // Columns the layout added to widen a control stay inside it.
    const TFormLayout layout(*form);
    // A control is measured from its outer cells, and ClientOrigin then accounts for its border;
    // for the form itself the client cells already start at the origin.
    const TRect cells = control ? layout.Cells(target, false) : layout.ClientCells(target);
    const TPoint origin = control ? target.ClientOrigin() : TPoint{0, 0};
    // Aims at the middle of the cell: the third column of a control gives 2 * kCellWidth +
    // kCellWidth / 2, less the origin. Points on a border can come out negative.
    TPoint client{(event.Cell.X - cells.Left) * kCellWidth + kCellWidth / 2 - origin.X,
                  (event.Cell.Y - cells.Top) * kCellHeight + kCellHeight / 2 - origin.Y};
    if (control) {
        // With a width of 40 and an origin of 2, X is held between -2 and 37. The inner max keeps
        // the upper bound from dropping below the lower one for a control of no width, which
        // std::clamp does not allow.
        client.X =
            std::clamp(client.X, -origin.X, std::max(-origin.X, target.Width() - 1 - origin.X));
    }
    switch (event.Action) {
    case TMouseAction::WheelUp:
    case TMouseAction::WheelDown:
        Wheel(target, event.Action == TMouseAction::WheelUp ? -3 : 3);
        break;
    case TMouseAction::Press:
        target.PerformMouseDown(event.Button, 0, client.X, client.Y);
        break;
    case TMouseAction::Release:
        target.PerformMouseUp(event.Button, 0, client.X, client.Y);
        break;
    case TMouseAction::Click:
    case TMouseAction::DoubleClick:
        // The terminal reports a finished click as one event, so the press and release that
        // controls expect are both produced here.
        target.PerformMouseDown(event.Button, 0, client.X, client.Y);
        target.PerformMouseUp(event.Button, 0, client.X, client.Y);
        // One follow-up per click: the context menu for the right button, DblClick for a double
        // click, otherwise Click. Disabled controls get no Click.
        if (event.Button == TMouseButton::mbRight) {
            target.PerformContextPopup(client);
        } else if (event.Action == TMouseAction::DoubleClick) {
            target.DblClick();
        } else if (!HandlesOwnClick(target) && target.EffectivelyEnabled()) {
            target.Click();
        }
        break;
    }
    form->Invalidate();
}

} // namespace lexmend::ui::terminal
