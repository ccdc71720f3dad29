// Mouse input of the X11 driver on real controls in this process, made
// through the virtual server's input (xdotool): a dropped-down combo box
// takes the click on one of its rows, a double click selects a word, a drag
// moves the selection of lists and tree views and selects text in the
// source viewer, a window moved from outside moves its form, and a dead key
// with a letter types the accented letter.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "platform/CodePage.h"

#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/SourceEdit.h"
#include "platform/ui/TreeView.h"
#include "tests/x11/XvfbSession.h"

namespace lexmend::test {
namespace {

using namespace lexmend::ui;

template <class T>
T* Make(TForm* form, const char* name, int left, int top, int width, int height) {
    T* c = TComponent::CreateNamed<T>(form, name);
    c->SetParent(form);
    c->SetBounds(left, top, width, height);
    return c;
}

// Fixed text starts 4 pixels into a control and 2 below its top; cells
// are 8 by 16 pixels.
constexpr int kLeft = 4, kTop = 2;

class InputInX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Running());
        setenv("DISPLAY", x.Display().c_str(), 1);
        previous = Application().SetDriver(CreateDriver("x11"));
        form = TComponent::CreateNamed<TForm>(nullptr, "InputForm");
        form->SetCaption("Input");
        form->SetBounds(20, 20, 600, 420);
    }
    void TearDown() override {
        if (form) {
            form->Free();
        }
        Application().SetDriver(std::move(previous));
        unsetenv("DISPLAY");
    }
    void Show() {
        form->Show();
        ASSERT_TRUE(Pump([&] { return !x.WaitForWindow("Input", {}, 0).empty(); }));
        Pump([] { return false; }, 0.3);
    }
    // Runs the driver until `done` holds (for up to `seconds`).
    bool Pump(const std::function<bool()>& done, double seconds = 5) {
        const std::int64_t end =
            Application().Driver().Now() + static_cast<std::int64_t>(seconds * 1000);
        while (Application().Driver().Now() < end) {
            Application().Driver().WaitForInput(Application().Driver().Now() + 20);
            Application().ProcessMessages();
            if (done()) {
                return true;
            }
        }
        return done();
    }
    // The screen point of the cell (column, row) of a control's text.
    static std::string Cell(const TControl& c, int column, int row) {
        const TRect r = c.ScreenRect();
        return std::to_string(r.Left + kLeft + column * 8 + 3) + " " +
               std::to_string(r.Top + kTop + row * 16 + 8);
    }
    // Presses at one cell, moves through another to a third, releases.
    void DragCells(const TControl& c, int column0, int row0, int column1, int row1) {
        x.Tool("xdotool mousemove " + Cell(c, column0, row0) + " mousedown 1 mousemove " +
               Cell(c, (column0 + column1) / 2, (row0 + row1) / 2) + " mousemove " +
               Cell(c, column1, row1) + " mouseup 1");
    }

    TXvfb x;
    std::unique_ptr<TUIDriver> previous;
    TForm* form = nullptr;
};

TEST_F(InputInX11, DroppedDownComboBoxTakesTheClickOnARow) {
    auto* combo = Make<TComboBox>(form, "coColour", 16, 16, 160, 21);
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    for (const char* item : {"red", "green", "blue", "black"}) {
        combo->Items().Add(item);
    }
    combo->SetItemIndex(0);
    int selected = 0;
    combo->OnSelect = [&](TComboBox&) { ++selected; };
    Make<TEdit>(form, "edOther", 16, 200, 160, 21);
    Show();
    const TRect r = combo->ScreenRect();
    const std::string onCombo = std::to_string(r.Left + 40) + " " + std::to_string(r.Top + 10);
    // The list's rows start one pixel below the box.
    const auto row = [&](int i) {
        return std::to_string(r.Left + 40) + " " + std::to_string(r.Bottom + 1 + i * 16 + 8);
    };
    x.Tool("xdotool mousemove " + onCombo + " click 1");
    ASSERT_TRUE(Pump([&] { return combo->DroppedDown(); })) << "the click did not drop it down";
    x.Tool("xdotool mousemove " + row(2) + " click 1");
    EXPECT_TRUE(Pump([&] { return combo->ItemIndex() == 2; })) << combo->ItemIndex();
    EXPECT_EQ(combo->Text(), "blue");
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(selected, 1);

    // A click elsewhere closes the list and picks nothing.
    x.Tool("xdotool mousemove " + onCombo + " click 1");
    ASSERT_TRUE(Pump([&] { return combo->DroppedDown(); }));
    x.Tool("xdotool mousemove 400 300 click 1");
    EXPECT_TRUE(Pump([&] { return !combo->DroppedDown(); }));
    EXPECT_EQ(combo->ItemIndex(), 2);
}

TEST_F(InputInX11, DoubleClickSelectsTheWordUnderThePointer) {
    auto* edit = Make<TEdit>(form, "edWords", 16, 16, 300, 21);
    edit->SetText("alpha beta_gamma, delta");
    auto* memo = Make<TMemo>(form, "meWords", 16, 60, 300, 80);
    memo->SetText("first line\r\nsecond Zeile here");
    Show();
    const struct {
        TCustomEdit* Control;
        int Column, Row;
        const char* Word;
    } cases[] = {
        {edit, 8, 0, "beta_gamma"}, // inside a word with an underscore
        {edit, 0, 0, "alpha"},      // its first letter
        {memo, 9, 1, "Zeile"},      // the second line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Word);
        // The cell's left half: the click lands before that letter. The
        // edit's single line is centred on its height.
        const TRect r = c.Control->ScreenRect();
        const int y = c.Control == edit ? r.Top + r.Height() / 2 : r.Top + kTop + c.Row * 16 + 8;
        x.Tool("xdotool mousemove " + std::to_string(r.Left + kLeft + c.Column * 8 + 2) + " " +
               std::to_string(y) + " click --repeat 2 --delay 60 1");
        EXPECT_TRUE(Pump([&] { return c.Control->SelText() == c.Word; }))
            << "selected \"" << c.Control->SelText() << "\"";
        // Apart in time, so the next case's first click is not a third.
        Pump([] { return false; }, 0.5);
    }
}

TEST_F(InputInX11, DragMovesTheSelectionOfListsAndTreeViews) {
    auto* list = Make<TListBox>(form, "lbItems", 16, 16, 150, 120);
    for (const char* item : {"one", "two", "three", "four", "five"}) {
        list->Items().Add(item);
    }
    auto* view = Make<TListView>(form, "lvItems", 200, 16, 150, 120);
    view->SetViewStyle(TViewStyle::vsList);
    view->SetMultiSelect(true);
    for (const char* item : {"ant", "bee", "cat", "dog"}) {
        view->AddItem()->SetCaption(item);
    }
    auto* tree = Make<TTreeView>(form, "tvItems", 380, 16, 200, 120);
    TTreeNode* root = tree->Add(nullptr, "root");
    for (const char* leaf : {"left", "middle", "right"}) {
        tree->AddChild(root, leaf);
    }
    root->SetExpanded(true);
    Show();

    DragCells(*list, 2, 0, 2, 3);
    EXPECT_TRUE(Pump([&] { return list->ItemIndex() == 3; })) << list->ItemIndex();

    // Many may be selected: the drag takes every item it went over.
    const TListItem* first = view->GetItemAt(8, 2);
    ASSERT_NE(first, nullptr);
    DragCells(*view, 1, 0, 1, 2);
    EXPECT_TRUE(Pump([&] { return view->SelCount() == 3; })) << view->SelCount();
    EXPECT_FALSE(view->Item(3)->Selected());

    // Rows: root, left, middle, right; the text of a child starts four
    // cells in (its level's indent and the box column).
    DragCells(*tree, 5, 1, 5, 3);
    EXPECT_TRUE(Pump([&] { return tree->Selected() && tree->Selected()->Text() == "right"; }))
        << (tree->Selected() ? tree->Selected()->Text() : "nothing");
    // A click on the box before "root" closes it.
    x.Tool("xdotool mousemove " + Cell(*tree, 0, 0) + " click 1");
    EXPECT_TRUE(Pump([&] { return !root->Expanded(); }));
}

TEST_F(InputInX11, DragSelectsTextOfTheSourceViewer) {
    auto* buffer = TComponent::Create<TSourceBuffer>(form);
    buffer->SetText("unit One;\r\nconst Greeting = 'Hello there';\r\nend.\r\n");
    auto* source = Make<TSourceEdit>(form, "seSource", 16, 16, 500, 200);
    source->SetReadOnly(true);
    source->SetSource(buffer);
    Show();
    // Line numbers take six cells; "Hello" is columns 18 to 22 of line 2.
    DragCells(*source, 6 + 18, 1, 6 + 23, 1);
    EXPECT_TRUE(Pump([&] { return source->SelText() == "Hello"; }))
        << "selected \"" << source->SelText() << "\"";
    EXPECT_EQ(source->SelLine(), 1);
    // Backwards, and past the line's end downwards: to the line's end.
    DragCells(*source, 6 + 24, 1, 6 + 12, 2);
    EXPECT_TRUE(Pump([&] { return source->SelText() == "there';"; }))
        << "selected \"" << source->SelText() << "\"";
}

TEST_F(InputInX11, MovedWindowMovesItsForm) {
    Show();
    const std::string id = x.WaitForWindow("Input");
    ASSERT_FALSE(id.empty());
    x.Tool("xdotool windowmove " + id + " 230 140");
    EXPECT_TRUE(Pump([&] { return form->Left() == 230 && form->Top() == 140; }))
        << form->Left() << "," << form->Top();
    // The driver does not put it back where the form was.
    Pump([] { return false; }, 0.5);
    const std::string where = x.Tool("xdotool getwindowgeometry --shell " + id);
    EXPECT_NE(where.find("X=230"), std::string::npos) << where;
    EXPECT_NE(where.find("Y=140"), std::string::npos) << where;
}

// With a layout of dead keys, a dead key and a letter become one accented
// letter through the input method; a dead key and a space the accent.
TEST_F(InputInX11, DeadKeyAndLetterTypeTheAccentedLetter) {
    // The input method follows the locale's character type; a host that
    // shows our dialogs has its own set.
    const std::string locale = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    Application().SetDriver(CreateDriver("x11"));
    x.Tool("setxkbmap -display " + x.Display() + " -layout us -variant intl");
    auto* edit = Make<TEdit>(form, "edWord", 16, 16, 300, 21);
    Show();
    edit->SetFocus();
    x.Key("c a f dead_acute e space dead_grave space");
    const std::string want = TCodePage::Active().FromUtf8("caf\u00e9 `");
    EXPECT_TRUE(Pump([&] { return edit->Text() == want; })) << "typed \"" << edit->Text() << "\"";
    std::setlocale(LC_CTYPE, locale.c_str());
}

} // namespace
} // namespace lexmend::test
