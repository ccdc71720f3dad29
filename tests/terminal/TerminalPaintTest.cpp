// What the terminal shows of forms and controls, painted into a cell
// canvas over the headless window system.
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "platform/terminal/CellCanvas.h"
#include "platform/terminal/MenuTracker.h"
#include "platform/terminal/ScreenPainter.h"
#include "platform/terminal/TerminalPalette.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RichTextEdit.h"
#include "platform/ui/Skin.h"
#include "platform/ui/SourceEdit.h"

using namespace lexmend::ui;
using namespace lexmend::ui::terminal;

namespace {

// Paints forms from the headless window system into a canvas of character cells and checks
// characters, styles and caret there. A test builds its forms, calls Paint, and then reads canvas_
// through Row, Cells, FindCells or At; the canvas shows the state at the last Paint, so a later
// change needs another one. Forms are placed in cells of 8 by 16 pixels, while controls are placed
// in pixels within the client area, which begins one cell inside the frame.
class TerminalPaintTest : public ::testing::Test {
protected:
    // The forms have no owner, so the fixture has to free each one put into forms_.
    void TearDown() override {
        for (TForm* f : forms_) {
            f->Free();
        }
    }
    // A shown form at cell (column, row) with a client area of w x h cells.
    TForm* MakeForm(const char* caption, int column, int row, int w, int h) {
        auto* f = TComponent::Create<TForm>(nullptr);
        forms_.push_back(f);
        f->SetCaption(caption);
        // The two extra cells each way are the frame, so client cell (0, 0) is canvas cell (column
        // + 1, row + 1).
        f->SetBounds(column * kCellWidth, row * kCellHeight, (w + 2) * kCellWidth,
                     (h + 2) * kCellHeight);
        f->Show();
        return f;
    }
    // The form owns the control even when the parent is another control inside it.
    template <class T> T* Add(TWinControl* parent, int left, int top, int width, int height) {
        T* c = TComponent::Create<T>(parent->ParentForm());
        c->SetParent(parent);
        c->SetBounds(left, top, width, height);
        return c;
    }
    std::string Paint(const TMenuTracker* menus = nullptr, bool busy = false) {
        // 60 by 20 cells; tests that set a monitor or menu screen size use the same numbers so
        // that positions agree.
        canvas_.Resize(60, 20);
        TScreenPainter(canvas_).Paint(menus, busy);
        return canvas_.ToText();
    }
    std::string Row(int y) const { return canvas_.RowText(y); }
    // The text of `length` cells from (x, y).
    std::string Cells(int x, int y, int length) const {
        // Counts cells, not bytes: a frame character is one cell but several bytes of UTF-8 in the
        // result.
        std::string s;
        for (int i = 0; i < length; ++i) {
            lexmend::AppendUtf8(s, canvas_.At(x + i, y).Ch);
        }
        return s;
    }
    // Where the canvas shows an ASCII text.
    bool FindCells(const std::string& text, int& x, int& y) const {
        // Bytes equal cells for ASCII alone, hence the limit on the text. The search runs row by
        // row from the top left, and x and y hold a position only when it returns true.
        const int n = static_cast<int>(text.size());
        for (y = 0; y < canvas_.Rows(); ++y) {
            for (x = 0; x + n <= canvas_.Columns(); ++x) {
                if (Cells(x, y, n) == text) {
                    return true;
                }
            }
        }
        return false;
    }

    TCellCanvas canvas_;
    std::vector<TForm*> forms_;
};

TEST_F(TerminalPaintTest, FormsAreFramedWithCaptionsAndTheActiveOneIsOnTopAndMarked) {
    TForm* back = MakeForm("Back", 2, 2, 20, 6);
    TForm* front = MakeForm("Front", 10, 4, 20, 6);
    ASSERT_TRUE(front->Active());
    Paint();
    EXPECT_EQ(Cells(2, 2, 8), "\u250C Back \u2500");   // inactive: single line
    EXPECT_EQ(Cells(10, 4, 9), "\u2554 Front \u2550"); // active: double line
    // Where they overlap, the active form's client area covers the other.
    EXPECT_EQ(Cells(12, 6, 4), "    ");
    // Six client rows and two of frame span rows 2 to 9, so the bottom left corner is at 2 + 7.
    EXPECT_EQ(canvas_.At(2, 2 + 7).Ch, box::BL);

    back->Activate();
    Paint();
    EXPECT_EQ(Cells(2, 2, 8), "\u2554 Back \u2550");
    // Front spans columns 10 to 31. Its right corner sticks out past Back, which ends at column
    // 23, and shows the single line of an inactive form.
    EXPECT_EQ(canvas_.At(31, 4).Ch, box::TR);
    EXPECT_EQ(canvas_.At(23, 4).Ch, box::DV) << "the back form's frame is now over the other";
}

TEST_F(TerminalPaintTest, ControlsStandAtTheirPixelPositionsClippedToTheForm) {
    TForm* f = MakeForm("Dialog", 0, 0, 30, 8);
    auto* label = Add<TLabel>(f, 8, 8, 48, 16);
    label->SetCaption("&Name:");
    auto* edit = Add<TEdit>(f, 64, 6, 120, 21);
    edit->SetText("Hello");
    auto* wide = Add<TLabel>(f, 200, 64, 400, 16);
    wide->SetCaption("This label is much wider than the form");
    auto* button = Add<TButton>(f, 16, 96, 80, 25);
    button->SetCaption("&OK");
    Paint();
    // Client pixels (x, y) are canvas cell (x / 8 + 1, y / 16 + 1), rounded;
    // one-line controls sit on the row of their middle.
    EXPECT_EQ(Cells(2, 2, 5), "Name:");
    // The ampersand itself is not drawn; the letter after it carries the underline, here the N.
    EXPECT_TRUE(canvas_.At(2, 2).Style.Attr & caUnderline) << "the accelerator is marked";
    EXPECT_FALSE(canvas_.At(3, 2).Style.Attr & caUnderline);
    EXPECT_EQ(Cells(9, 2, 5), "Hello");
    EXPECT_EQ(Cells(26, 5, 5), "This ");
    // The client area is 30 cells wide, columns 1 to 30. The label starts at 200 / 8 + 1 = 26, so
    // five characters fit before the frame at 31.
    EXPECT_EQ(Cells(26, 5, 6), "This \u2551") << "clipped at the frame";
    // 80 pixels give ten cells, and the caption is centred between the brackets.
    EXPECT_EQ(Cells(3, 7, 10), "[   OK   ]");
}

// Captions laid out for a dialog font are wider in cells than their
// controls: the form widens where a caption needs it and keeps its columns.
TEST_F(TerminalPaintTest, CaptionsAreShownWholeAndTheFormWidensForThem) {
    TForm* f = MakeForm("Dialog", 0, 0, 40, 8);
    auto* label = Add<TLabel>(f, 8, 8, 80, 16); // 10 cells for 13 characters
    label->SetCaption("Replace &With:");
    auto* edit = Add<TEdit>(f, 96, 6, 120, 21);
    edit->SetText("Hello");
    auto* below = Add<TEdit>(f, 96, 32, 120, 21); // same column, next row
    below->SetText("World");
    auto* check = Add<TCheckBox>(f, 8, 64, 64, 16);
    check->SetCaption("Ignore numbers");
    auto* beside = Add<TButton>(f, 96, 60, 96, 25);
    beside->SetCaption("Next");
    Paint();
    int x, y;
    ASSERT_TRUE(FindCells("Replace With:", x, y)) << canvas_.ToText();
    EXPECT_EQ(x, 2);
    int ex, ey;
    ASSERT_TRUE(FindCells("Hello", ex, ey));
    // The label fills columns x to x + 12, so the edit has to leave at least one blank column
    // before it. In plain pixel terms it would start at column 13, on top of the caption.
    EXPECT_GT(ex, x + 13) << "the edit moved right of the label, with a gap\n" << canvas_.ToText();
    int wx, wy;
    ASSERT_TRUE(FindCells("World", wx, wy));
    EXPECT_EQ(wx, ex) << "controls of one column stay aligned";
    // 120 pixels are 15 cells, so the last cell of the edit is ex + 14 and the next one has
    // another style.
    EXPECT_EQ(canvas_.At(ex + 14, ey).Style, canvas_.At(ex, ey).Style) << "the edit kept its width";
    EXPECT_NE(canvas_.At(ex + 15, ey).Style, canvas_.At(ex, ey).Style);
    EXPECT_TRUE(FindCells("[ ] Ignore numbers", x, y)) << canvas_.ToText();
    int nx, ny;
    ASSERT_TRUE(FindCells("Next", nx, ny)) << canvas_.ToText();
    // The box, a blank and the caption take 4 + 14 = 18 cells.
    EXPECT_GT(nx, x + 18) << "the button moved right of the check box's caption";
    // A form of 40 client cells would have its corner at column 41; a horizontal line there means
    // the frame runs on.
    EXPECT_EQ(canvas_.At(41, 0).Ch, box::DH) << "the form grew\n" << canvas_.ToText();
}

// A button shows its caption whole: with brackets and blanks when they
// fit, with brackets alone, or bare, widened when even that is too long.
struct TButtonCase {
    const char* Caption;
    int Width; // pixels
    bool Default;
    const char* Shown;
};

class TerminalButtonPaintTest : public TerminalPaintTest,
                                public ::testing::WithParamInterface<TButtonCase> {};

TEST_P(TerminalButtonPaintTest, TheCaptionIsWhole) {
    TForm* f = MakeForm("Dialog", 0, 0, 56, 4);
    auto* b = Add<TButton>(f, 16, 8, GetParam().Width, 25);
    b->SetCaption(GetParam().Caption);
    b->SetDefault(GetParam().Default);
    // Placed one cell after the first button, so any widening of that one has to push it along.
    auto* after = Add<TButton>(f, 16 + GetParam().Width + 8, 8, 75, 25);
    after->SetCaption("Z");
    Paint();
    int x, y, zx, zy;
    ASSERT_TRUE(FindCells(GetParam().Shown, x, y)) << canvas_.ToText();
    ASSERT_TRUE(FindCells("Z", zx, zy));
    // The length of the shown text gives the first free column. Z has to be beyond that, since its
    // own button draws something before the letter.
    EXPECT_GT(zx, x + static_cast<int>(std::string(GetParam().Shown).size()))
        << "the next button moved, not covered\n"
        << canvas_.ToText();
}

// 75 pixels are 9 cells: "Ignore" still fits with brackets, while "Ignore All" needs 10 and is
// shown bare and widened. A default button has angle brackets. The long caption has 31 characters,
// and with brackets it takes exactly the 33 cells of 264 pixels. Cases are named by index because
// test names may not contain blanks or ampersands.
INSTANTIATE_TEST_SUITE_P(Captions, TerminalButtonPaintTest,
                         ::testing::Values(TButtonCase{"&OK", 75, false, "[  OK   ]"},
                                           TButtonCase{"&Add", 75, true, "<  Add  >"},
                                           TButtonCase{"&Ignore", 75, false, "[Ignore]"},
                                           TButtonCase{"Cancel", 75, true, "<Cancel>"},
                                           TButtonCase{"Ignore &All", 75, false, "Ignore All"},
                                           TButtonCase{"Options...", 75, false, "Options..."},
                                           TButtonCase{"Spelling And Dictionary Options", 264,
                                                       false, "[Spelling And Dictionary Options]"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(TerminalPaintTest, HiddenControlsAreAbsentAndDisabledOnesDimmed) {
    TForm* f = MakeForm("Dialog", 0, 0, 30, 6);
    auto* hidden = Add<TButton>(f, 8, 8, 80, 25);
    hidden->SetCaption("Hidden");
    hidden->Hide();
    auto* disabled = Add<TCheckBox>(f, 8, 40, 120, 17);
    disabled->SetCaption("Disabled");
    disabled->SetEnabled(false);
    const std::string text = Paint();
    EXPECT_EQ(text.find("Hidden"), std::string::npos);
    int x = 0, y = 0;
    ASSERT_TRUE(FindCells("Disabled", x, y)) << text;
    EXPECT_TRUE(canvas_.At(x, y).Style.Attr & caDim);
    // An empty client cell, to show that dimming is the control's and not the form's.
    EXPECT_FALSE(canvas_.At(1, 1).Style.Attr & caDim);
}

TEST_F(TerminalPaintTest, SkinColoursAreApplied) {
    TForm* f = MakeForm("Skinned", 0, 0, 30, 6);
    auto* skin = TComponent::Create<TSkinData>(f);
    // Each colour entry is text colour, then background.
    skin->LoadFromText("[Skin]\nName=Test\n[Colors]\nedit=#112233,#445566\nform=white,black\n");
    f->SetSkinData(skin);
    auto* edit = Add<TEdit>(f, 8, 8, 120, 21);
    edit->SetText("x");
    Paint();
    const TCell& cell = canvas_.At(2, 2);
    EXPECT_EQ(cell.Ch, U'x');
    EXPECT_EQ(cell.Style.Fg, RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(cell.Style.Bg, RGB(0x44, 0x55, 0x66));
    // The edit covers columns 2 to 16 of row 2, so this cell shows the form's own background.
    EXPECT_EQ(canvas_.At(20, 4).Style.Bg, clBlack);
}

TEST_F(TerminalPaintTest, SelectionsAndFocusStandOut) {
    TForm* f = MakeForm("Lists", 0, 0, 40, 10);
    auto* list = Add<TListBox>(f, 8, 8, 120, 64);
    for (const char* s : {"one", "two", "three"}) {
        list->Items().Add(s);
    }
    list->SetItemIndex(1);
    auto* view = Add<TListView>(f, 160, 8, 150, 64);
    view->SetViewStyle(TViewStyle::vsReport);
    view->SetCheckboxes(true);
    view->AddColumn("Word", 80);
    view->AddItem()->SetCaption("alpha");
    view->AddItem()->SetCaption("beta");
    view->Item(1)->SetChecked(true);
    list->SetFocus();
    Paint();
    // The form has no skin, so its styles can be compared with those of a default palette.
    const TTerminalPalette palette;
    EXPECT_EQ(Cells(3, 3, 3), "two");
    EXPECT_EQ(canvas_.At(3, 3).Style, palette.Style(TElement::Selection));
    EXPECT_NE(canvas_.At(3, 2).Style, palette.Style(TElement::Selection));
    // The report view starts at 160 / 8 + 1 = 21. Its column header takes row 2, which puts the
    // items on rows 3 and 4.
    EXPECT_EQ(Cells(22, 2, 4), "Word");
    EXPECT_EQ(Cells(21, 3, 9), "[ ] alpha");
    EXPECT_EQ(Cells(21, 4, 8), "[x] beta");
    // The caret stands at the list's left column, in the row of the selected item.
    EXPECT_EQ(canvas_.Caret(), (TPoint{2, 3})) << "the caret is in the focused list";
}

TEST_F(TerminalPaintTest, TheSourceViewerHighlightsItsSelection) {
    TForm* f = MakeForm("Source", 0, 0, 40, 6);
    auto* buffer = TComponent::Create<TSourceBuffer>(f);
    buffer->SetText("program Test;\nbegin\n  Writeln('Helo');\nend.\n");
    auto* view = Add<TSourceEdit>(f, 0, 0, 320, 96);
    // Without line numbers the text starts at the first client column, so text column n is canvas
    // column n + 1.
    view->SetShowLineNumbers(false);
    view->SetSource(buffer);
    view->SetSelection(2, 11, 4);
    Paint();
    const TTerminalPalette palette;
    EXPECT_EQ(Cells(1, 3, 18), "  Writeln('Helo');");
    for (int x = 12; x < 16; ++x) {
        EXPECT_EQ(canvas_.At(x, 3).Style, palette.Style(TElement::Selection)) << x;
    }
    EXPECT_NE(canvas_.At(11, 3).Style, palette.Style(TElement::Selection));
    EXPECT_NE(canvas_.At(16, 3).Style, palette.Style(TElement::Selection));
}

TEST_F(TerminalPaintTest, TheRichTextEditorUnderlinesMisspelledWords) {
    TForm* f = MakeForm("Property", 0, 0, 40, 6);
    auto* editor = Add<TRichTextEdit>(f, 0, 0, 320, 64);
    editor->LoadText("Ths is rigth\nsecond lne");
    editor->OnSpellingCheck = [](TRichTextEdit&, const std::string& word, int, bool& wrong) {
        wrong = word == "Ths" || word == "rigth" || word == "lne";
    };
    editor->StartLiveSpelling();
    // The check goes on through posted messages, so the loop has to process them. It stops after
    // 200 rounds, so a check that never finishes fails the assertion instead of hanging the test.
    for (int i = 0; i < 200 && editor->LiveSpellingPending(); ++i) {
        Application().WaitForPosted(20);
        Application().ProcessMessages();
    }
    ASSERT_FALSE(editor->LiveSpellingPending());
    Paint();
    EXPECT_EQ(Cells(1, 1, 12), "Ths is rigth");
    EXPECT_EQ(Cells(1, 2, 10), "second lne");
    // One mark per column of "Ths is rigth": three wrong, four right (the blanks and "is"), five
    // wrong.
    const std::string marks = "xxx  "
                              "  xxxxx";
    for (int i = 0; i < 12; ++i) {
        const bool underlined = canvas_.At(1 + i, 1).Style.Attr & caUnderline;
        EXPECT_EQ(underlined, marks[i] == 'x') << "column " << i;
    }
    // Column 8 is the l of "lne"; column 6 is the d of "second", which is spelled correctly.
    EXPECT_TRUE(canvas_.At(8, 2).Style.Attr & caUnderline);
    EXPECT_FALSE(canvas_.At(6, 2).Style.Attr & caUnderline);
    EXPECT_EQ(canvas_.At(1, 1).Style.Fg, TTerminalPalette().Style(TElement::Misspelled).Fg);
    editor->StopLiveSpelling();
}

TEST_F(TerminalPaintTest, MessageBoxesAreSmallCentredWindows) {
    // A single monitor the size of the canvas, so that a box centred on the monitor is also
    // centred in the painted cells.
    Screen().SetMonitors({Bounds(0, 0, 60 * kCellWidth, 20 * kCellHeight)});
    auto* box = TComponent::Create<TMessageBoxForm>(nullptr, "Saved the file.", "Result",
                                                    mb::Ok | mb::IconInformation);
    // Not made by MakeForm, so it has to be entered here to be freed.
    forms_.push_back(box);
    box->Show();
    Paint();
    int row = -1, column = -1;
    ASSERT_TRUE(FindCells("Saved the file.", column, row)) << canvas_.ToText();
    // The text has 15 characters, so column + 7 is its middle, compared with the middle of 60
    // columns. The margin of 8 allows for text that is not centred within the box.
    EXPECT_NEAR(column + 7, 30, 8) << canvas_.ToText();
    EXPECT_NE(canvas_.ToText().find("Result"), std::string::npos);
    EXPECT_NE(canvas_.ToText().find("OK"), std::string::npos);
    EXPECT_LT(box->Width() / kCellWidth, 50) << "small";
}

TEST_F(TerminalPaintTest, OpenMenusShowTheirItemsWithTheHighlightAndTheBusyMark) {
    TForm* f = MakeForm("Main", 0, 0, 50, 10);
    auto* menu = TComponent::Create<TMainMenu>(f);
    TMenuItem* file = menu->Items().AddNew("&File");
    file->AddNew("&Open");
    file->AddNew("-");
    file->AddNew("E&xit")->SetShortCut(ShortCut('X', ssAlt));
    menu->Items().AddNew("&Help");
    f->SetMenu(menu);
    // A tracker of its own: the menu is opened by a direct call, without any input events, and
    // handed to Paint.
    TMenuTracker menus;
    menus.SetScreenSize(60, 20);
    ASSERT_TRUE(menus.OpenMain(*f, 0, true));
    const std::string text = Paint(&menus, true);
    // The bar shares the top frame row with the form's caption.
    EXPECT_NE(Row(0).find(" Main \u2550\u2550 File  Help "), std::string::npos) << Row(0);
    const TMenuLevel& level = menus.Levels().at(0);
    EXPECT_EQ(Cells(level.Cells.Left + 2, level.Cells.Top + 1, 4), "Open");
    // Looks at the second letter of "Open", not at the marked first one.
    EXPECT_EQ(canvas_.At(level.Cells.Left + 3, level.Cells.Top + 1).Style,
              TTerminalPalette().Style(TElement::MenuSelected));
    // Below the box's top line come Open, the separator and Exit, so Exit is on the third row,
    // with its short cut as text.
    EXPECT_NE(Row(level.Cells.Top + 3).find("Exit"), std::string::npos);
    EXPECT_NE(Row(level.Cells.Top + 3).find("Alt+X"), std::string::npos);
    EXPECT_NE(Row(0).find("Busy..."), std::string::npos);
}

} // namespace
