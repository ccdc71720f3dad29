/*
 * Drives the user interface without a screen: scripted actions stand in for the user, and checks
 * and dumps report the state. Each action is wrapped by Post and queued as application input, so
 * names are resolved and conditions tested when it runs, not when it is requested. Expect and Dump
 * look at the state at once. WaitForInput is where the message loop asks for more: it takes input
 * if there is some, otherwise moves the driver's clock to the next timer, and otherwise fails.
 * Errors are raised as TUIError, prefixed in Post and Expect with the position held in where_.
 */
#include "platform/ui/HeadlessDriver.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/HotKey.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RichTextEdit.h"
#include "platform/ui/SourceEdit.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TreeView.h"

namespace lexmend::ui {

namespace {
std::string OnOff(bool b) {
    return b ? "on" : "off";
}

// Searches depth-first, so a match in an earlier item's submenu beats a later sibling. An item
// matches by name or by its caption without the accelerator mark.
TMenuItem* FindMenuItem(const TMenuItem& parent, std::string_view name) {
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Items(i);
        if (SameName(item->Name(), name) || StripAccelerator(item->Caption()) == name) {
            return item;
        }
        if (TMenuItem* found = FindMenuItem(*item, name)) {
            return found;
        }
    }
    return nullptr;
}

TControl* FindControlIn(const TWinControl& parent, std::string_view name, bool byCaption) {
    for (TControl* c : parent.ControlList()) {
        if (byCaption) {
            // Only these kinds can be found by caption. An edit is left out, since its caption is
            // the text typed into it and would match by accident.
            bool captioned = dynamic_cast<TButton*>(c) || dynamic_cast<TCheckBox*>(c) ||
                             dynamic_cast<TRadioButton*>(c) || dynamic_cast<TTabSheet*>(c);
            if (captioned && StripAccelerator(c->Caption()) == name) {
                return c;
            }
        } else if (SameName(c->Name(), name)) {
            return c;
        }
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            if (TControl* found = FindControlIn(*w, name, byCaption)) {
                return found;
            }
        }
    }
    return nullptr;
}

std::string Describe(const TComponent& c) {
    std::string name = c.Name().empty() ? "(unnamed)" : c.Name();
    return c.ClassName() + " " + name;
}

// Searches from the end of the form list, where the topmost form stands, so with nested boxes the
// newest visible one answers.
TMessageBoxForm* TopMessageBox() {
    const auto& forms = Screen().Forms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        if (auto* box = dynamic_cast<TMessageBoxForm*>(*it); box && box->Visible()) {
            return box;
        }
    }
    return nullptr;
}

// Writes one line for the control, then its rows, then its children one level deeper. At depth 1
// the line is indented by 2 spaces and its rows by 4, as in: TButton Ok "OK" disabled
// (10,20,75,25).
void DumpControl(std::ostringstream& out, const TControl& c, int depth) {
    out << std::string(2 * depth, ' ') << Describe(c);
    std::string text = c.DisplayText();
    if (!text.empty()) {
        out << " \"" << text << "\"";
    }
    if (!c.Visible()) {
        out << " hidden";
    }
    if (!c.Enabled()) {
        out << " disabled";
    }
    if (auto* w = dynamic_cast<const TWinControl*>(&c); w && w->Focused()) {
        out << " focused";
    }
    out << " (" << c.Left() << "," << c.Top() << "," << c.Width() << "," << c.Height() << ")\n";
    if (auto* lb = dynamic_cast<const TListBox*>(&c)) {
        // Rows are marked "> " when selected and "- " when not, so a multiple selection shows too.
        for (int i = 0; i < lb->Items().Count(); ++i) {
            out << std::string(2 * depth + 2, ' ') << (lb->Selected(i) ? "> " : "- ")
                << lb->Items()[i] << "\n";
        }
    }
    if (auto* lv = dynamic_cast<const TListView*>(&c)) {
        for (int i = 0; i < lv->ItemCount(); ++i) {
            const TListItem* item = lv->Item(i);
            out << std::string(2 * depth + 2, ' ') << (item->Selected() ? "> " : "- ");
            // A checked, selected row with one subitem reads: > [x] caption | subitem.
            if (lv->Checkboxes()) {
                out << (item->Checked() ? "[x] " : "[ ] ");
            }
            out << item->Caption();
            for (const auto& s : item->SubItems()) {
                out << " | " << s;
            }
            out << "\n";
        }
    }
    if (auto* w = dynamic_cast<const TWinControl*>(&c)) {
        for (TControl* child : w->ControlList()) {
            DumpControl(out, *child, depth + 1);
        }
    }
}

// Recurses into submenus with two more spaces per level. The parent itself is not printed, so
// callers pass the root item and see just its contents.
void DumpMenu(std::ostringstream& out, const TMenuItem& parent, int depth) {
    for (int i = 0; i < parent.Count(); ++i) {
        const TMenuItem* item = parent.Items(i);
        out << std::string(2 * depth, ' ') << "item \"" << item->Caption() << "\"";
        if (!item->Enabled()) {
            out << " disabled";
        }
        if (item->Checked()) {
            out << " checked";
        }
        // Zero means the item has no shortcut.
        if (item->ShortCut()) {
            out << " " << ShortCutToText(item->ShortCut());
        }
        out << "\n";
        DumpMenu(out, *item, depth + 1);
    }
}
} // namespace

// --- lookups ------------------------------------------------------------------

TForm& THeadlessDriver::ResolveForm(std::string_view name) {
    TForm* form = Screen().FindForm(name);
    // The name "*" stands for the active form, hence the separate message when there is none.
    if (!form) {
        throw TUIError(name == "*" ? "no form is active"
                                   : "no form \"" + std::string(name) + "\" is open");
    }
    return *form;
}

// The order decides which object wins when a name is ambiguous: items of an open popup, components
// the form owns, nested controls by name, then controls by caption, and last the menus. A control
// named Save is therefore preferred to a button that merely has the caption Save.
TComponent& THeadlessDriver::ResolveControl(TForm& form, std::string_view name) {
    if (TPopupMenu* popup = Application().ActivePopup()) {
        if (TMenuItem* item = FindMenuItem(popup->Items(), name)) {
            return *item;
        }
    }
    if (TComponent* c = form.FindComponent(name)) {
        return *c;
    }
    // Needed besides FindComponent, because a control can sit on the form without being owned by
    // it.
    if (TControl* c = FindControlIn(form, name, false)) {
        return *c;
    }
    if (TControl* c = FindControlIn(form, name, true)) {
        return *c;
    }
    if (form.Menu()) {
        if (TMenuItem* item = FindMenuItem(form.Menu()->Items(), name)) {
            return *item;
        }
    }
    // Reaches menus that are not attached as the main menu, such as popup menus that are not open.
    for (int i = 0; i < form.ComponentCount(); ++i) {
        if (auto* menu = dynamic_cast<TMenu*>(form.Components(i))) {
            if (TMenuItem* item = FindMenuItem(menu->Items(), name)) {
                return *item;
            }
        }
    }
    throw TUIError("form " + form.ClassName() + " has no control \"" + std::string(name) + "\"");
}

// --- the wait -------------------------------------------------------------------

void THeadlessDriver::WaitForInput(std::optional<std::int64_t> timerDeadline) {
    // OnWait is consulted only when NextInput brings nothing. Either one succeeding resets the
    // count of idle waits.
    if (NextInput() || (OnWait && OnWait(*this))) {
        idleWaits_ = 0;
        return;
    }
    if (timerDeadline) {
        // Nobody types: time passes until the next timer.
        if (++idleWaits_ > 100000) {
            throw TUIError(NoInputMessage() + " (only timers kept the program going)");
        }
        // The clock jumps to the deadline without sleeping. Taking the maximum keeps it from
        // running backwards when the deadline has already passed.
        now_ = std::max(now_, *timerDeadline);
        return;
    }
    throw TUIError(NoInputMessage());
}

std::string THeadlessDriver::NoInputMessage() const {
    return "The program waits for input, but the headless user interface has none: drive it "
           "with LEXMEND_UI=script:FILE";
}

void THeadlessDriver::Invalidate(TForm*) {
    ++invalidates_;
    // Remembers the thread of the latest call, which need not be the one running the message loop.
    invalidateThread_ = std::this_thread::get_id();
}

void THeadlessDriver::Post(std::function<void()> action) {
    // Copied now, because where_ may have moved on to a later step by the time the action runs. A
    // failure must name the step that posted it.
    std::string where = where_;
    Application().PostInput([where, action = std::move(action)] {
        try {
            action();
        } catch (const TUIError& e) {
            // Only TUIError gets the position added; other exceptions from the program's own
            // handlers pass through unchanged.
            throw TUIError(where + e.what());
        }
    });
}

// --- actions --------------------------------------------------------------------

namespace {
void RequireInput(const TForm& form) {
    if (!Application().AcceptsInput(form)) {
        // A visible form that refuses input is reported as blocked by a modal window, a hidden one
        // as not shown.
        throw TUIError("form " + form.ClassName() +
                       (form.Visible() ? " is behind a modal window" : " is not shown"));
    }
}

// Applies the conditions a real user would face and throws at the first one that fails. On success
// the control has also been given the focus where it can take it, so exit and enter handlers may
// have run before the caller acts.
TControl& RequireUsable(TComponent& c) {
    auto* control = dynamic_cast<TControl*>(&c);
    if (!control) {
        throw TUIError(Describe(c) + " is not a control");
    }
    // Showing is tested, not the control's own Visible flag, so that a control inside a hidden
    // parent is refused too.
    if (!control->Showing()) {
        throw TUIError(Describe(c) + " is not visible");
    }
    if (!control->EffectivelyEnabled()) {
        throw TUIError(Describe(c) + " is disabled");
    }
    if (Application().ActivePopup()) {
        throw TUIError("a popup menu is open: click one of its items or press Esc");
    }
    if (auto* w = dynamic_cast<TWinControl*>(control); w && w->CanFocus()) {
        w->SetFocus();
    }
    return *control;
}
} // namespace

void THeadlessDriver::Click(std::string form, std::string control) {
    // The strings are captured by value because the action runs after this call has returned.
    Post([form, control] {
        TForm& f = ResolveForm(form);
        RequireInput(f);
        TComponent& c = ResolveControl(f, control);
        // Menu items are handled before RequireUsable, which accepts only controls and would
        // reject them.
        if (auto* item = dynamic_cast<TMenuItem*>(&c)) {
            if (!item->Enabled()) {
                throw TUIError("menu item \"" + StripAccelerator(item->Caption()) +
                               "\" is disabled");
            }
            TPopupMenu* popup = Application().ActivePopup();
            // An item of the open popup is chosen through the application, which keeps track of
            // that popup; calling its Click directly would bypass this.
            if (popup && item->Menu() == popup) {
                Application().ChoosePopupItem(item);
            } else {
                item->Click();
            }
            return;
        }
        RequireUsable(c).Click();
    });
}

void THeadlessDriver::Type(std::string form, std::string control, std::string text) {
    Post([form, control, text] {
        TForm& f = ResolveForm(form);
        RequireInput(f);
        TControl& c = RequireUsable(ResolveControl(f, control));
        if (auto* hk = dynamic_cast<THotKey*>(&c)) {
            TShortCut code = TextToShortCut(text);
            std::uint16_t key;
            TShiftState shift;
            ShortCutToKey(code, key, shift);
            // Empty text skips the test. Otherwise the text must parse to a shortcut and the
            // control must accept that key, or nothing is stored.
            if (!text.empty() && (!code || !hk->Accepts(key, shift))) {
                throw TUIError(Describe(c) + " does not take the shortcut \"" + text + "\"");
            }
            hk->SetHotKey(code);
            return;
        }
        if (auto* lv = dynamic_cast<TListView*>(&c)) {
            // An edit already in progress is reused. Otherwise one is started on the focused item,
            // or on the selected one if none has the focus, and it fails if the item refuses.
            if (!lv->EditingItem()) {
                TListItem* item = lv->ItemFocused() ? lv->ItemFocused() : lv->Selected();
                if (!item || !item->EditCaption()) {
                    throw TUIError(Describe(c) + " has no item whose caption can be edited");
                }
            }
            lv->SetEditText(text);
            return;
        }
        auto* w = dynamic_cast<TWinControl*>(&c);
        if (!w) {
            throw TUIError(Describe(c) + " takes no typing");
        }
        if (auto* edit = dynamic_cast<TCustomEdit*>(w)) {
            if (edit->ReadOnly()) {
                throw TUIError(Describe(c) + " is read-only");
            }
            // As a user does: select everything, then type over it.
            edit->SelectAll();
            // With no character to replace the selection, a backspace (8) deletes it, so typing
            // empty text clears the edit.
            if (text.empty()) {
                w->PerformChar(8);
            }
        } else if (auto* combo = dynamic_cast<TComboBox*>(w)) {
            // Only this style is emptied first; for the others the characters are sent with the
            // present text left in place.
            if (combo->Style() == TComboBoxStyle::csDropDown) {
                combo->SetCaption({});
            }
        }
        for (char ch : text) {
            // A line break is sent as the Return key, so the control handles it as a key press and
            // not as a character.
            if (ch == '\n') {
                w->PerformKey(vk::Return, 0);
            } else {
                w->PerformChar(ch);
            }
        }
    });
}

void THeadlessDriver::Select(std::string form, std::string control, int index) {
    Post([form, control, index] {
        TForm& f = ResolveForm(form);
        RequireInput(f);
        TControl& c = RequireUsable(ResolveControl(f, control));
        auto check = [&](int count) {
            // -1 is allowed besides 0 to count - 1; for a list box it means no selection.
            if (index < -1 || index >= count) {
                throw TUIError(Describe(c) + " has no item " + std::to_string(index) + " (" +
                               std::to_string(count) + " items)");
            }
        };
        if (auto* lb = dynamic_cast<TListBox*>(&c)) {
            check(lb->Items().Count());
            lb->PerformSelect(index);
        } else if (auto* cb = dynamic_cast<TComboBox*>(&c)) {
            check(cb->Items().Count());
            cb->PerformSelect(index);
        } else if (auto* lv = dynamic_cast<TListView*>(&c)) {
            check(lv->ItemCount());
            lv->PerformSelect(index);
        } else if (auto* tv = dynamic_cast<TTreeView*>(&c)) {
            check(tv->Count());
            tv->PerformSelect(index);
        } else if (auto* pc = dynamic_cast<TPageControl*>(&c)) {
            check(pc->PageCount());
            pc->PerformSelect(index);
        } else if (auto* edit = dynamic_cast<TCustomEdit*>(&c)) {
            // A caret can also stand after the last character, hence the extra place: "abc" gives
            // a count of 4 and accepts 0 to 3.
            check(static_cast<int>(edit->Text().size()) + 1);
            edit->SetSelStart(index);
        } else if (auto* rich = dynamic_cast<TRichTextEdit*>(&c)) {
            check(static_cast<int>(rich->PlainText().size()) + 1);
            // The index counts characters of the plain text and is converted to the control's own
            // position type.
            rich->SetCaretPos(rich->PosFromIndex(index));
        } else {
            throw TUIError(Describe(c) + " has nothing to select");
        }
    });
}

void THeadlessDriver::Check(std::string form, std::string control, bool on, int item) {
    Post([form, control, on, item] {
        TForm& f = ResolveForm(form);
        RequireInput(f);
        TControl& c = RequireUsable(ResolveControl(f, control));
        if (auto* lv = dynamic_cast<TListView*>(&c)) {
            if (!lv->Checkboxes() || item < 0 || item >= lv->ItemCount()) {
                throw TUIError(Describe(c) + " has no check box for item " + std::to_string(item));
            }
            lv->PerformCheck(item, on);
        } else if (auto* cb = dynamic_cast<TCheckBox*>(&c)) {
            // Clicks as a user would, so the click handlers run, and not at all if the state is
            // already right. The limit ends the loop when a handler keeps undoing the change.
            for (int i = 0; i < 3 && cb->Checked() != on; ++i) {
                cb->Click();
            }
        } else if (auto* rb = dynamic_cast<TRadioButton*>(&c)) {
            if (!on) {
                throw TUIError(Describe(c) + ": a radio button is unchecked by checking another");
            }
            rb->Click();
        } else {
            throw TUIError(Describe(c) + " has no check box");
        }
    });
}

void THeadlessDriver::Key(std::string keyName) {
    Post([keyName] {
        TShortCut code = TextToShortCut(keyName);
        if (!code) {
            throw TUIError("unknown key \"" + keyName + "\"");
        }
        std::uint16_t key;
        TShiftState shift;
        ShortCutToKey(code, key, shift);
        // While a popup is open, Esc closes it without a choice and other keys are refused, so
        // they do not reach the form behind it.
        if (Application().ActivePopup()) {
            if (key == vk::Escape) {
                Application().ChoosePopupItem(nullptr);
                return;
            }
            throw TUIError("a popup menu is open: click one of its items or press Esc");
        }
        TForm& f = ResolveForm("*");
        RequireInput(f);
        if (f.PerformKey(key, shift)) {
            return;
        }
        // A key nobody used becomes a character, as typing would. Plain A gives 'a', with Shift it
        // gives 'A'; keys outside space, letters and digits leave ch at 0 and send nothing.
        char ch = 0;
        if (key == vk::Space) {
            ch = ' ';
        } else if (key >= 'A' && key <= 'Z') {
            ch = static_cast<char>((shift & ssShift) ? key : key - 'A' + 'a');
        } else if (key >= '0' && key <= '9') {
            ch = static_cast<char>(key);
        }
        // Combinations with Ctrl or Alt are commands, not text.
        if (ch && (shift & (ssCtrl | ssAlt)) == 0) {
            f.PerformChar(ch);
        }
    });
}

void THeadlessDriver::Answer(TModalResult result) {
    Post([result] {
        // Looked up when the action runs, since an action queued earlier may be what opens the
        // box.
        TMessageBoxForm* box = TopMessageBox();
        if (!box) {
            throw TUIError("no message box is open");
        }
        if (!box->Answer(result)) {
            throw TUIError("the message box \"" + box->MessageText() + "\" has no such button");
        }
    });
}

void THeadlessDriver::Activate(std::string form) {
    Post([form] {
        TForm& f = ResolveForm(form);
        RequireInput(f);
        f.Activate();
    });
}

void THeadlessDriver::CloseForm(std::string form) {
    Post([form] {
        TForm& f = ResolveForm(form);
        RequireInput(f);
        // On a modal form this sets the result and returns; the handlers run later, from the modal
        // loop.
        f.Close();
    });
}

void THeadlessDriver::Popup(std::string form, std::string control) {
    Post([form, control] {
        TForm& f = ResolveForm(form);
        RequireInput(f);
        TControl& c = RequireUsable(ResolveControl(f, control));
        // The menu opens at the middle of the client area, (50, 20) for 100 by 40, except in rich
        // text, where the caret position is used so the menu fits the text there.
        TPoint at{c.ClientWidth() / 2, c.ClientHeight() / 2};
        if (auto* rich = dynamic_cast<TRichTextEdit*>(&c)) {
            at = rich->ClientPosOf(rich->CaretPos());
        }
        c.PerformContextPopup(at);
    });
}

void THeadlessDriver::Wait(int ms) {
    // The clock moves at once, not when the queue is handled; a negative time counts as 0. The
    // empty action then gives the message loop something to process.
    Advance(ms < 0 ? 0 : ms);
    Post([] {});
}

void THeadlessDriver::Expect(std::string_view form, std::string_view control,
                             std::string_view property, std::string_view text) const {
    try {
        TForm& f = ResolveForm(form);
        // An empty control name means the form itself.
        TComponent& c = control.empty() ? static_cast<TComponent&>(f) : ResolveControl(f, control);
        std::string value = PropertyValue(c, property);
        if (value != text) {
            throw TUIError("expected " + std::string(form) +
                           (control.empty() ? "" : "." + std::string(control)) +
                           (property.empty() ? "" : "." + std::string(property)) + " to be \"" +
                           std::string(text) + "\", but it is \"" + value + "\"");
        }
    } catch (const TUIError& e) {
        // Also catches the mismatch thrown just above, so failed lookups and wrong values both
        // carry the position.
        throw TUIError(where_ + e.what());
    }
}

// Turns a property into text for comparison. Property names ignore case and an empty one means the
// text. A property that does not apply to the component falls through to the error at the end, so
// a mistaken check fails instead of comparing with an empty value.
std::string THeadlessDriver::PropertyValue(const TComponent& c, std::string_view property) {
    auto* control = dynamic_cast<const TControl*>(&c);
    auto* item = dynamic_cast<const TMenuItem*>(&c);
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& ch : out) {
            // The cast matters: tolower is undefined for negative values, which a plain char can
            // hold.
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        return out;
    };
    std::string p = lower(property);
    if (p.empty() || p == "text") {
        if (item) {
            return item->Caption();
        }
        if (dynamic_cast<const TCustomEdit*>(&c) || dynamic_cast<const TComboBox*>(&c) ||
            dynamic_cast<const TCheckBox*>(&c) || dynamic_cast<const TRadioButton*>(&c) ||
            dynamic_cast<const TButton*>(&c) || dynamic_cast<const TForm*>(&c)) {
            // All the types tested here are controls, so the pointer is not null.
            return control->Caption();
        }
        return control ? control->DisplayText() : std::string();
    }
    if (p == "caption") {
        return item ? item->Caption() : control ? control->Caption() : std::string();
    }
    if (p == "checked") {
        if (item) {
            return OnOff(item->Checked());
        }
        if (auto* cb = dynamic_cast<const TCheckBox*>(&c)) {
            return OnOff(cb->Checked());
        }
        if (auto* rb = dynamic_cast<const TRadioButton*>(&c)) {
            return OnOff(rb->Checked());
        }
    }
    if (p == "enabled") {
        return OnOff(item ? item->Enabled() : control && control->Enabled());
    }
    if (p == "visible") {
        // This is the component's own flag; a control in a hidden parent can still report "on",
        // although RequireUsable would refuse it.
        return OnOff(item ? item->Visible() : control && control->Visible());
    }
    if (p == "active") {
        if (auto* f = dynamic_cast<const TForm*>(&c)) {
            return OnOff(f->Active());
        }
    }
    if (p == "itemindex") {
        if (auto* lb = dynamic_cast<const TListBox*>(&c)) {
            return std::to_string(lb->ItemIndex());
        }
        if (auto* cb = dynamic_cast<const TComboBox*>(&c)) {
            return std::to_string(cb->ItemIndex());
        }
        if (auto* lv = dynamic_cast<const TListView*>(&c)) {
            // -1 stands for no selected item.
            return std::to_string(lv->Selected() ? lv->Selected()->Index() : -1);
        }
        if (auto* pc = dynamic_cast<const TPageControl*>(&c)) {
            return std::to_string(pc->ActivePageIndex());
        }
    }
    // Both properties build the same list, so they agree: items a and b give "2" for count and
    // "a|b" for items, and an empty list gives "0" and an empty string.
    if (p == "count" || p == "items") {
        std::vector<std::string> items;
        if (auto* lb = dynamic_cast<const TListBox*>(&c)) {
            items.assign(lb->Items().begin(), lb->Items().end());
        } else if (auto* cb = dynamic_cast<const TComboBox*>(&c)) {
            items.assign(cb->Items().begin(), cb->Items().end());
        } else if (auto* lv = dynamic_cast<const TListView*>(&c)) {
            for (int i = 0; i < lv->ItemCount(); ++i) {
                items.push_back(lv->Item(i)->Caption());
            }
        } else if (auto* tv = dynamic_cast<const TTreeView*>(&c)) {
            // Follows GetNext from the first node, and the texts are joined without any sign of
            // their level.
            for (TTreeNode* n = tv->GetFirstNode(); n; n = n->GetNext()) {
                items.push_back(n->Text());
            }
        } else if (auto* pc = dynamic_cast<const TPageControl*>(&c)) {
            for (int i = 0; i < pc->PageCount(); ++i) {
                items.push_back(pc->Pages(i)->Caption());
            }
        } else if (auto* m = dynamic_cast<const TMemo*>(&c)) {
            for (int i = 0; i < m->LineCount(); ++i) {
                items.push_back(m->GetLine(i));
            }
        } else {
            throw TUIError(Describe(c) + " has no items");
        }
        if (p == "count") {
            return std::to_string(items.size());
        }
        std::string out;
        for (std::size_t i = 0; i < items.size(); ++i) {
            out += (i ? "|" : "") + items[i];
        }
        return out;
    }
    throw TUIError(Describe(c) + " has no property \"" + std::string(property) + "\"");
}

// Prints hidden forms as well as visible ones, in the order of the screen's form list, each with
// its menu before its controls. An open popup comes last, because it belongs to the application
// and not to a form's entry.
std::string THeadlessDriver::Dump() {
    std::ostringstream out;
    for (TForm* f : Screen().Forms()) {
        out << "form " << f->ClassName() << " " << (f->Name().empty() ? "(unnamed)" : f->Name())
            << " \"" << f->Caption() << "\"" << (f->Visible() ? "" : " hidden")
            << (f->Active() ? " active" : "") << (f->Modal() ? " modal" : "") << " (" << f->Left()
            << "," << f->Top() << "," << f->Width() << "," << f->Height() << ")\n";
        if (auto* box = dynamic_cast<TMessageBoxForm*>(f)) {
            out << "  message \"" << box->MessageText() << "\"\n";
        }
        if (f->Menu()) {
            DumpMenu(out, f->Menu()->Items(), 1);
        }
        for (TControl* c : f->ControlList()) {
            DumpControl(out, *c, 1);
        }
    }
    if (TPopupMenu* popup = Application().ActivePopup()) {
        out << "popup menu\n";
        DumpMenu(out, popup->Items(), 1);
    }
    return out.str();
}

} // namespace lexmend::ui
