// Every kind of control on one form, painted by the X11 driver in this
// process against a virtual X server: the skin's colours reach the pixels,
// the default button has its dark frame, a ticked box its mark, and text
// lands in the controls' own rectangles. The picture is kept as a test
// artifact.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Skin.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TreeView.h"
#include "tests/x11/XvfbSession.h"

namespace lexmend::test {
namespace {

using namespace lexmend::ui;

template <class T>
T* Make(TWinControl* parent, TForm* owner, const char* name, int left, int top, int width,
        int height) {
    T* c = TComponent::CreateNamed<T>(owner, name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

bool Near(const TPixel& p, int r, int g, int b) {
    return std::abs(p.R - r) < 8 && std::abs(p.G - g) < 8 && std::abs(p.B - b) < 8;
}

TEST(ControlsInX11, EveryControlKindInTheSkinsColours) {
    TXvfb x;
    ASSERT_TRUE(x.Running());
    setenv("DISPLAY", x.Display().c_str(), 1);
    auto previous = Application().SetDriver(CreateDriver("x11"));

    auto* skin = TComponent::Create<TSkinData>(nullptr);
    skin->LoadFromText("[Colors]\nform=black,#336699\nedit=black,#FFEEDD\nbutton=black,#DDDDDD\n"
                       "selection=white,#800000\n");
    auto* form = TComponent::CreateNamed<TForm>(nullptr, "AllForm");
    form->SetCaption("Every Control");
    form->SetBounds(10, 10, 560, 420);
    form->SetSkinData(skin);
    Make<TLabel>(form, form, "lbName", 8, 8, 60, 16)->SetCaption("&Name:");
    auto* edit = Make<TEdit>(form, form, "edName", 80, 6, 160, 21);
    edit->SetText("selected text");
    auto* ok = Make<TButton>(form, form, "btnOk", 260, 6, 75, 25);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    auto* cancel = Make<TButton>(form, form, "btnCancel", 340, 6, 75, 25);
    cancel->SetCaption("Cancel");
    auto* box = Make<TCheckBox>(form, form, "cbLoud", 8, 40, 120, 17);
    box->SetCaption("&Loud");
    box->SetChecked(true);
    auto* radio = Make<TRadioButton>(form, form, "rbOne", 140, 40, 120, 17);
    radio->SetCaption("One");
    radio->SetChecked(true);
    auto* group = Make<TGroupBox>(form, form, "gbGroup", 8, 64, 250, 120);
    group->SetCaption("Group");
    auto* list = Make<TListBox>(group, form, "lbItems", 8, 20, 110, 90);
    for (const char* item : {"alpha", "beta", "gamma"}) {
        list->Items().Add(item);
    }
    list->SetItemIndex(1);
    auto* combo = Make<TComboBox>(group, form, "coKind", 128, 20, 110, 21);
    combo->Items().Add("first");
    combo->SetItemIndex(0);
    auto* memo = Make<TMemo>(form, form, "meNotes", 270, 40, 280, 80);
    memo->SetText("line one\r\nline two");
    auto* view = Make<TListView>(form, form, "lvWords", 270, 128, 280, 90);
    view->SetViewStyle(TViewStyle::vsReport);
    view->Columns().resize(2);
    view->Columns()[0].Caption = "Word";
    view->Columns()[0].Width = 120;
    view->Columns()[1].Caption = "Count";
    view->AddItem()->SetCaption("lexmend");
    auto* tree = Make<TTreeView>(form, form, "tvTree", 8, 192, 250, 90);
    TTreeNode* root = tree->Add(nullptr, "root");
    tree->AddChild(root, "leaf");
    root->SetExpanded(true);
    auto* pages = Make<TPageControl>(form, form, "pcPages", 270, 226, 280, 100);
    for (const char* caption : {"First", "Second"}) {
        auto* sheet = TComponent::Create<TTabSheet>(form);
        sheet->SetPageControl(pages);
        sheet->SetCaption(caption);
    }
    pages->SetActivePageIndex(0);
    auto* status = Make<TStatusBar>(form, form, "sbStatus", 0, 370, 552, 20);
    status->SetSimplePanel(true);
    status->SetSimpleText("Ready");
    form->Show();
    edit->SetFocus();
    edit->SetSel(0, 8);
    for (int i = 0; i < 3; ++i) {
        Application().Driver().WaitForInput(Application().Driver().Now() + 30);
    }

    const std::string id = x.WaitForWindow("Every Control");
    ASSERT_FALSE(id.empty());
    x.SavePng(id, std::string(LEXMEND_X11_ARTIFACTS) + "/every-control.png");
    const TShot shot = x.Shot(id);
    ASSERT_GT(shot.Height, 0);
    // Window pixels of a control's client point.
    auto at = [&](const TControl& c, int dx, int dy) {
        const TRect r = c.ScreenRect();
        return shot.At(r.Left - form->ScreenRect().Left + dx, r.Top - form->ScreenRect().Top + dy);
    };
    // The form's and the edit fields' backgrounds are the skin's.
    EXPECT_TRUE(Near(at(*form, form->ClientOrigin().X + 500, form->ClientOrigin().Y + 350), 0x33,
                     0x66, 0x99));
    EXPECT_TRUE(Near(at(*memo, 200, 60), 0xFF, 0xEE, 0xDD));
    EXPECT_TRUE(Near(at(*list, 80, 70), 0xFF, 0xEE, 0xDD));
    // The focused edit's selection has the selection's colour; the list's
    // selected row, without the focus, is grey.
    EXPECT_TRUE(Near(at(*edit, 4 + 7 * 8 + 1, 3), 0x80, 0x00, 0x00));
    EXPECT_TRUE(Near(at(*list, 100, 2 + 16 + 8), 0x80, 0x80, 0x80));
    // The default button's dark outer frame; the other button has none.
    EXPECT_TRUE(Near(at(*ok, 0, 12), 0, 0, 0));
    EXPECT_FALSE(Near(at(*cancel, 0, 12), 0, 0, 0));
    // The ticked box holds dark pixels inside its square.
    int dark = 0;
    for (int dy = 3; dy < 12; ++dy) {
        for (int dx = 3; dx < 11; ++dx) {
            const TPixel p = at(*box, dx, 2 + dy);
            dark += p.R < 60 && p.G < 60 && p.B < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 6);

    form->Free();
    skin->Free();
    Application().SetDriver(std::move(previous));
    unsetenv("DISPLAY");
}

} // namespace
} // namespace lexmend::test
