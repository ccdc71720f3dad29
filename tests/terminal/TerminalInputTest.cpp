// Terminal input given to the window system: window switching,
// accelerators, Esc, menus and the mouse, over the headless model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/CellGeometry.h"
#include "platform/terminal/FormLayout.h"
#include "platform/terminal/MenuTracker.h"
#include "platform/terminal/TerminalInput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TreeView.h"

using namespace lexmend::ui;
using namespace lexmend::ui::terminal;

namespace {

// Drives the terminal input layer without a terminal: a test builds forms in the headless window
// system, sends key, character and mouse events through input_, and checks what became of focus,
// active form and controls. Form activations and control clicks append to log_, so one string
// shows both what happened and in which order; tests clear it once their setup is done. Menu state
// lives in menus_, which input_ works on and the tests read. Forms are placed in cells, controls
// in pixels, and clicks are given in screen cells.
class TerminalInputTest : public ::testing::Test {
protected:
    // The forms are created without an owner, so the fixture frees them. Their handlers write to
    // log_ through this, so they have to go while the fixture still exists.
    void TearDown() override {
        for (TForm* f : forms_) {
            f->Free();
        }
    }
    // The handlers are set before Show, so showing a form already writes to log_. The newest form
    // ends up active, which the tests rely on when they create several in a row.
    TForm* MakeForm(const std::string& name, int column, int row) {
        auto* f = TComponent::CreateNamed<TForm>(nullptr, name);
        forms_.push_back(f);
        f->SetCaption(name);
        f->SetBounds(column * kCellWidth, row * kCellHeight, 40 * kCellWidth, 10 * kCellHeight);
        f->OnActivate = [this](TForm& form) { log_ += form.Name() + "+ "; };
        f->OnDeactivate = [this](TForm& form) { log_ += form.Name() + "- "; };
        f->Show();
        return f;
    }
    // The handler logs the caption as given, ampersand included, so a button marked "&OK" is
    // logged as "click &OK ". The position is in pixels within the form, and the size is 80 by 25
    // until a test changes it.
    template <class T> T* Add(TForm* form, const std::string& caption, int left, int top) {
        T* c = TComponent::Create<T>(form);
        c->SetParent(form);
        c->SetBounds(left, top, 80, 25);
        c->SetCaption(caption);
        c->OnClick = [this, caption](TControl&) { log_ += "click " + caption + " "; };
        return c;
    }
    void Send(const TTerminalEvent& e) { input_.Handle(e); }
    void Keys(std::initializer_list<TTerminalEvent> events) {
        for (const TTerminalEvent& e : events) {
            Send(e);
        }
    }
    // Leaves Action at its default, which the tests use as a plain click; the wheel test
    // overwrites it afterwards.
    TTerminalEvent Click(TPoint cell) {
        TTerminalEvent e;
        e.Kind = TTerminalEvent::TKind::Mouse;
        e.Cell = cell;
        return e;
    }

    std::vector<TForm*> forms_;
    std::string log_;
    TMenuTracker menus_;
    // Declared after menus_ because members are built in this order and the input takes the
    // tracker when it is built.
    TTerminalInput input_{menus_};
};

TEST_F(TerminalInputTest, F6VisitsEveryFormAndShiftF6GoesBack) {
    TForm* a = MakeForm("A", 0, 0);
    TForm* b = MakeForm("B", 2, 2);
    TForm* c = MakeForm("C", 4, 4);
    ASSERT_TRUE(c->Active());
    log_.clear();
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        // Function key codes run on from F1, so F1 + 5 is F6.
        Send(KeyEvent(vk::F1 + 5));
        seen.push_back(Screen().ActiveForm()->Name());
    }
    // C is active at the start, so the first step wraps round to the oldest form and the third
    // comes back to C.
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C"}));
    // The form being left is told before the form being entered, at each of the three steps.
    EXPECT_EQ(log_, "C- A+ A- B+ B- C+ ");
    Send(KeyEvent(vk::F1 + 5, ssShift));
    EXPECT_TRUE(b->Active());
    // Hidden forms do not count as windows to switch to. With B and A hidden just C remains, and
    // the switch reports false.
    b->Hide();
    a->Hide();
    EXPECT_FALSE(TTerminalInput::SwitchWindow(true)) << "one form left: nothing to switch to";
}

TEST_F(TerminalInputTest, AcceleratorsPressWhatTheyMark) {
    TForm* f = MakeForm("F", 0, 0);
    auto* label = Add<TLabel>(f, "&Name:", 8, 8);
    auto* edit = Add<TEdit>(f, "", 96, 8);
    label->SetFocusControl(edit);
    auto* ok = Add<TButton>(f, "&OK", 8, 48);
    auto* off = Add<TButton>(f, "&Disabled", 96, 48);
    off->SetEnabled(false);
    auto* box = Add<TCheckBox>(f, "&Loud", 8, 80);
    // Focus starts on a button, because a bare letter works as an accelerator only while no edit
    // is there to take it as text.
    ok->SetFocus();
    log_.clear();

    Send(CharEvent('n')); // a letter outside an edit: the label focuses its edit
    EXPECT_TRUE(edit->Focused());
    Send(CharEvent('o')); // inside the edit it is typed
    EXPECT_EQ(edit->Text(), "o");
    // Still empty: focusing through the label is no click, and the typed "o" went into the edit
    // instead of pressing OK.
    EXPECT_EQ(log_, "");
    Send(KeyEvent('L', ssAlt)); // Alt works anywhere
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(box->Focused());
    // Focus is on the check box now, so the bare letter is tried as an accelerator. It marks a
    // disabled button, and the log below has no click for it.
    Send(CharEvent('d'));
    Send(KeyEvent('O', ssAlt));
    EXPECT_EQ(log_, "click &Loud click &OK ");
}

TEST_F(TerminalInputTest, EscapePressesCancelOrAsksTheFormToClose) {
    TForm* withCancel = MakeForm("WithCancel", 0, 0);
    auto* cancel = Add<TButton>(withCancel, "Cancel", 8, 8);
    cancel->SetCancel(true);
    log_.clear();
    Send(KeyEvent(vk::Escape));
    EXPECT_EQ(log_, "click Cancel ");
    // The Cancel button's handler just logs, and Esc does nothing to the form beyond pressing the
    // button.
    EXPECT_TRUE(withCancel->Visible());

    // Without a cancel button Esc goes through the close query, and agreeing to it hides the form.
    TForm* plain = MakeForm("Plain", 4, 4);
    bool asked = false;
    plain->OnCloseQuery = [&](TForm&, bool& canClose) {
        asked = true;
        canClose = true;
    };
    Send(KeyEvent(vk::Escape));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(plain->Visible());
    EXPECT_TRUE(withCancel->Active()) << "the form beneath takes over";
}

TEST_F(TerminalInputTest, TheMainMenuOpensWithF10AndChoosesWithArrowsLettersAndClicks) {
    TForm* f = MakeForm("Main", 0, 0);
    auto* menu = TComponent::Create<TMainMenu>(f);
    TMenuItem* file = menu->Items().AddNew("&File");
    std::string chosen;
    auto add = [&](TMenuItem* parent, const std::string& caption) {
        TMenuItem* item = parent->AddNew(caption);
        item->OnClick = [&chosen, caption](TMenuItem&) { chosen += caption + " "; };
        return item;
    };
    add(file, "&Open");
    add(file, "-");
    add(file, "&Gone")->SetEnabled(false);
    TMenuItem* recent = add(file, "&Recent");
    add(recent, "&One");
    add(recent, "&Two");
    add(&menu->Items(), "&Help");
    f->SetMenu(menu);
    menus_.SetScreenSize(80, 24);

    // F10 enters the bar at File, Return drops its menu with Open highlighted, Down lands on
    // Recent, and the last Return opens the sub-menu.
    Keys({KeyEvent(vk::F10), KeyEvent(vk::Return), KeyEvent(vk::Down), KeyEvent(vk::Return)});
    EXPECT_EQ(chosen, "&Recent ") << "an item with sub-items is clicked and opens them";
    EXPECT_TRUE(menus_.Active());
    ASSERT_EQ(menus_.Levels().size(), 2u) << "the line and the disabled item are passed over";
    // The sub-menu starts at One, so a single Down reaches Two. Choosing an item without sub-items
    // closes the whole menu.
    Keys({KeyEvent(vk::Down), KeyEvent(vk::Return)});
    EXPECT_EQ(chosen, "&Recent &Two ");
    EXPECT_FALSE(menus_.Active());

    // Alt with the marked letter drops the menu straight from the window; inside it the bare
    // letter is enough.
    Keys({KeyEvent('F', ssAlt), CharEvent('o')});
    EXPECT_EQ(chosen, "&Recent &Two &Open ");
    // Help sits in the bar without sub-items, so Return clicks it at once instead of opening a
    // level.
    Keys({KeyEvent(vk::F10), KeyEvent(vk::Right), KeyEvent(vk::Return)});
    EXPECT_EQ(chosen, "&Recent &Two &Open &Help ");

    // Esc backs out of a sub-menu; one more closes the menu of the bar.
    Keys({KeyEvent(vk::F10), KeyEvent(vk::Return), KeyEvent(vk::Down), KeyEvent(vk::Return),
          KeyEvent(vk::Escape)});
    ASSERT_TRUE(menus_.Active());
    EXPECT_EQ(menus_.Levels().size(), 1u);
    Send(KeyEvent(vk::Escape));
    EXPECT_FALSE(menus_.Active());
    // Recent is logged again because opening its sub-menu counts as a click. The record is then
    // reset without it, so that the later comparison proves the Esc rounds chose nothing.
    EXPECT_EQ(chosen, "&Recent &Two &Open &Help &Recent ");
    chosen = "&Recent &Two &Open &Help ";
    // One Esc closes a menu of the bar, or the bar alone, and the next key
    // is the window's again.
    TForm* other = MakeForm("Other", 20, 6);
    // The new form took activation when shown, and the menu keys need the form that owns the menu
    // to be active.
    f->Activate();
    // Two starting points: a dropped menu, and the bar entered with nothing dropped.
    for (const std::vector<TTerminalEvent>& opening :
         {std::vector<TTerminalEvent>{KeyEvent(vk::F10), KeyEvent(vk::Return)},
          std::vector<TTerminalEvent>{KeyEvent(vk::F10)}}) {
        for (const TTerminalEvent& e : opening) {
            Send(e);
        }
        ASSERT_TRUE(menus_.Active());
        Keys({KeyEvent(vk::Escape), KeyEvent(vk::F1 + 5)});
        EXPECT_FALSE(menus_.Active());
        EXPECT_TRUE(other->Active()) << "F6 right after the Esc switches windows";
        f->Activate();
    }
    other->Hide();
    EXPECT_EQ(chosen, "&Recent &Two &Open &Help ");

    const std::vector<TBarItem> bar = TMenuTracker::BarLayout(*f);
    ASSERT_EQ(bar.size(), 2u);
    // The bar is on the form's top row, and BarLayout gives each item's column on the screen.
    Send(Click({bar[0].Left + 1, FormCells(*f).Top}));
    ASSERT_TRUE(menus_.Active());
    const TRect box = menus_.Levels().at(0).Cells;
    // The box has a frame, so its first item is one row below Top.
    Send(Click({box.Left + 2, box.Top + 1}));
    EXPECT_EQ(chosen, "&Recent &Two &Open &Help &Open ");
}

TEST_F(TerminalInputTest, ClicksFocusAndPressAndTheWheelScrolls) {
    TForm* back = MakeForm("Back", 0, 0);
    TForm* f = MakeForm("Front", 30, 4);
    // Created without Add, so it has no logging handler and clicks on it leave log_ alone.
    auto* list = TComponent::Create<TListBox>(f);
    list->SetParent(f);
    list->SetBounds(8, 8, 120, 64);
    for (int i = 0; i < 20; ++i) {
        list->Items().Add("item " + std::to_string(i));
    }
    auto* ok = Add<TButton>(f, "OK", 160, 8);
    log_.clear();

    const TRect okCells = CellsOfPixels(ok->ScreenRect());
    Send(Click({okCells.Left + 1, okCells.Top}));
    EXPECT_EQ(log_, "click OK ");
    EXPECT_TRUE(ok->Focused());

    const TRect listCells = CellsOfPixels(list->ScreenRect());
    Send(Click({listCells.Left + 1, listCells.Top + 2}));
    // The list has not scrolled yet, so the third row is item 2.
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_TRUE(list->Focused());
    TTerminalEvent wheel = Click({listCells.Left + 1, listCells.Top + 1});
    wheel.Action = TMouseAction::WheelDown;
    Send(wheel);
    // One wheel step moves the view three items, from 0 to 3.
    EXPECT_EQ(list->TopIndex(), 3);

    // Front starts at column 30 and row 4, so this cell belongs to Back alone.
    Send(Click({1, 1})); // on the form behind
    EXPECT_TRUE(back->Active());
    EXPECT_EQ(log_, "click OK Front- Back+ ");
}

// Where the terminal widened a form for a caption, clicks find the
// controls where they are drawn.
TEST_F(TerminalInputTest, ClicksHitControlsWhereTheWidenedFormShowsThem) {
    TForm* f = MakeForm("Front", 0, 0);
    auto* label = TComponent::Create<TLabel>(f);
    label->SetParent(f);
    // 40 pixels are 5 cells for a caption of 15 characters, and the edit starts just 6 cells after
    // the label, so it has to give way.
    label->SetBounds(8, 8, 40, 16);
    label->SetCaption("A long caption:");
    auto* edit = TComponent::Create<TEdit>(f);
    edit->SetParent(f);
    edit->SetBounds(56, 6, 80, 21);
    auto* wide = Add<TButton>(f, "Ignore All", 160, 40);
    wide->SetWidth(40); // 5 cells for 10 characters
    auto* next = Add<TButton>(f, "Next", 208, 40);
    log_.clear();
    // Built once the controls have their final captions and sizes, since it works out the widened
    // columns from them.
    const TFormLayout layout(*f);
    const TRect editCells = layout.Cells(*edit, true);
    ASSERT_GT(editCells.Left, CellsOfPixels(edit->ScreenRect()).Left) << "the edit moved right";
    Send(Click({editCells.Left, editCells.Top}));
    EXPECT_TRUE(edit->Focused());
    const TRect wideCells = layout.Cells(*wide, true);
    ASSERT_EQ(wideCells.Width(), 10);
    // Right is exclusive. In pixels Next begins 6 cells after this button, so its tenth column
    // exists only in the widened layout.
    Send(Click({wideCells.Right - 1, wideCells.Top})); // an added column
    const TRect nextCells = layout.Cells(*next, true);
    Send(Click({nextCells.Left, nextCells.Top}));
    EXPECT_EQ(log_, "click Ignore All click Next ");
}

} // namespace

namespace {

// Keys in list views and tree views: arrows and pages move, Space ticks,
// F2 edits a caption in place (typing, Backspace, Enter keeps it).
TEST_F(TerminalInputTest, ListViewsAndTreeViewsTakeTheirKeys) {
    TForm* f = MakeForm("Lists", 0, 0);
    auto* view = TComponent::Create<TListView>(f);
    view->SetParent(f);
    view->SetBounds(8, 8, 200, 80); // five rows
    view->SetViewStyle(TViewStyle::vsList);
    view->SetCheckboxes(true);
    for (int i = 0; i < 12; ++i) {
        view->AddItem()->SetCaption("word" + std::to_string(i));
    }
    view->SetFocus();
    view->PerformSelect(0);
    // Down goes to item 1, then a page moves by one row less than the five shown: 1 + 4 = 5.
    Keys({KeyEvent(vk::Down), KeyEvent(vk::Next)});
    EXPECT_EQ(view->IndexOf(view->Selected()), 5);
    // Back by 4 to item 1, then stopped at the first item.
    Keys({KeyEvent(vk::Prior), KeyEvent(vk::Prior)});
    EXPECT_EQ(view->IndexOf(view->Selected()), 0);
    Send(CharEvent(' '));
    EXPECT_TRUE(view->Item(0)->Checked());
    // "word0" loses its last character to Backspace and gains the X; Return stores the text and
    // ends the edit.
    Keys({KeyEvent(vk::F2), KeyEvent(vk::Back), CharEvent('X'), KeyEvent(vk::Return)});
    EXPECT_EQ(view->Item(0)->Caption(), "wordX");
    EXPECT_EQ(view->EditingItem(), nullptr);

    auto* tree = TComponent::Create<TTreeView>(f);
    tree->SetParent(f);
    tree->SetBounds(8, 96, 200, 48); // three rows
    for (int i = 0; i < 6; ++i) {
        tree->Add(nullptr, "node" + std::to_string(i));
    }
    tree->SetFocus();
    tree->PerformSelect(0);
    Keys({KeyEvent(vk::Next)});
    EXPECT_EQ(tree->Selected()->Text(), "node2");
    // Three rows make a page step of 2: node2, node4, then held at the last node.
    Keys({KeyEvent(vk::Next), KeyEvent(vk::Next)});
    EXPECT_EQ(tree->Selected()->Text(), "node5");
    Keys({KeyEvent(vk::Up), KeyEvent(vk::Prior)});
    EXPECT_EQ(tree->Selected()->Text(), "node2");
}

} // namespace
