// Controls: list views, lists, trees, pages, hot keys, menus, image lists
// and skins.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/HotKey.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Skin.h"
#include "platform/ui/TreeView.h"
#include "tests/common/TestUtil.h"
#include "tests/ui/UiFixture.h"

namespace lexmend::ui::test {
namespace {

using ControlsTest = UiTest;

// A report list with check boxes and three unchecked rows, shared by the list view tests. The
// driver finds it by the names set here, "ListForm" and "Dictionaries", so they must match the
// strings in the tests.
struct TListForm : TForm {
    TListForm() {
        SetName("ListForm");
        list = CreateNamed<TListView>(this, "Dictionaries");
        list->SetViewStyle(TViewStyle::vsReport);
        list->SetCheckboxes(true);
        list->AddColumn("Name", 120);
        list->SetBounds(8, 8, 200, 120);
        for (const char* name : {"Alpha.zvu", "Beta.zvu", "Gamma.zvu"}) {
            list->AddItem()->SetCaption(name);
        }
    }
    // Created with the form as its owner, so it goes away with the form and the tests don't free
    // it.
    TListView* list;
};

TEST_F(ControlsTest, ListViewCheckStateChangesRaiseEventsOnce) {
    auto* form = TComponent::Create<TListForm>(nullptr);
    form->Show();
    std::vector<std::string> log;
    // ctState covers both checking and selecting. The log notes whether the row is checked at that
    // moment, not which of the two changed.
    form->list->OnChange = [&](TListView&, TListItem* item, TItemChange change) {
        if (change == TItemChange::ctState) {
            log.push_back(item->Caption() + (item->Checked() ? " on" : " off"));
        }
    };
    int checkedEvents = 0;
    form->list->OnItemChecked = [&](TListView&, TListItem*) { ++checkedEvents; };

    // Driver calls queue input; nothing reaches the list until ProcessMessages runs. Both requests
    // ask for the same state, so the second finds row 1 already checked.
    driver_->Check("ListForm", "Dictionaries", true, 1);
    driver_->Check("ListForm", "Dictionaries", true, 1); // no change, no event
    Application().ProcessMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"Beta.zvu on"}));

    // A click in the check box area toggles; a click on the caption selects.
    log.clear();
    // The row's rectangle supplies the height of the click. The horizontal position decides what
    // it does: 2 falls on the check box and 40 on the caption.
    TRect r = form->list->Item(2)->DisplayRect(TDisplayCode::drBounds);
    form->list->PerformMouseDown(TMouseButton::mbLeft, 0, 2, r.Top + 2);
    EXPECT_TRUE(form->list->Item(2)->Checked());
    form->list->PerformMouseDown(TMouseButton::mbLeft, 0, 40, r.Top + 2);
    EXPECT_EQ(form->list->Selected(), form->list->Item(2));
    EXPECT_EQ(log, (std::vector<std::string>{"Gamma.zvu on", "Gamma.zvu on"})); // check, select
    // Beta through the driver and Gamma through the mouse make two. Selecting Gamma raises
    // OnChange but not OnItemChecked.
    EXPECT_EQ(checkedEvents, 2);
}

TEST_F(ControlsTest, ListViewEditsCaptionsInPlace) {
    auto* form = TComponent::Create<TListForm>(nullptr);
    form->Show();
    TListView* list = form->list;
    // OnEditing can refuse an edit before it starts, here for the first row, and EditCaption then
    // returns false.
    list->OnEditing = [](TListView&, TListItem* item, bool& allow) {
        allow = item->Caption() != "Alpha.zvu";
    };
    std::string edited;
    // OnEdited gets the text by reference before it becomes the caption, so a handler can alter
    // it. The copy is taken before the "!" is added, which lets the test tell the typed text from
    // the stored one.
    list->OnEdited = [&](TListView&, TListItem*, std::string& text) {
        edited = text;
        text += "!";
    };
    EXPECT_FALSE(list->Item(0)->EditCaption());
    // Typing goes to the selected row's caption editor and replaces the old caption, and Enter
    // accepts it. The three inputs depend on this order.
    driver_->Select("ListForm", "Dictionaries", 1);
    driver_->Type("ListForm", "Dictionaries", "Delta.zvu");
    driver_->Key("Enter");
    Application().ProcessMessages();
    EXPECT_EQ(edited, "Delta.zvu");
    EXPECT_EQ(list->Item(1)->Caption(), "Delta.zvu!");

    // Esc drops the edit.
    ASSERT_TRUE(list->Item(2)->EditCaption());
    list->SetEditText("Nothing");
    list->PerformKey(vk::Escape, 0);
    // The caption has neither the new text nor a "!", so nothing that OnEdited might add was
    // stored either.
    EXPECT_EQ(list->Item(2)->Caption(), "Gamma.zvu");
    EXPECT_EQ(list->EditingItem(), nullptr);
}

TEST_F(ControlsTest, ListViewSortsByCaptionAndFindsExactCaptions) {
    auto* form = TComponent::Create<TListForm>(nullptr);
    TListView* list = form->list;
    // This row is renamed while the list is still unsorted, so SetSortType has to move it from
    // first to last.
    list->Item(0)->SetCaption("zeta");
    list->SetSortType(TSortType::stText);
    // The row is added without a caption and gets one afterwards, so sorting must also happen when
    // a caption changes. It ends at index 1, between "Beta.zvu" and "Gamma.zvu".
    list->AddItem()->SetCaption("Beta.zvu2");
    std::vector<std::string> captions;
    for (int i = 0; i < list->ItemCount(); ++i) {
        captions.push_back(list->Item(i)->Caption());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Beta.zvu", "Beta.zvu2", "Gamma.zvu", "zeta"}));
    // With these flags the search compares letter case: the lower-case spelling on the next line
    // finds nothing.
    EXPECT_EQ(list->FindCaption(0, "Gamma.zvu", false, true, false), list->Item(2));
    EXPECT_EQ(list->FindCaption(0, "gamma.zvu", false, true, false), nullptr);
}

TEST_F(ControlsTest, ListBoxAndComboBoxSelection) {
    auto* form = TComponent::CreateNamed<TForm>(nullptr, "Lists");
    auto* box = TComponent::CreateNamed<TListBox>(form, "Suggestions");
    box->Items().Add("b");
    box->Items().Add("a");
    int clicks = 0, doubles = 0;
    box->OnClick = [&](TControl&) { ++clicks; };
    box->OnDblClick = [&](TControl&) { ++doubles; };
    auto* combo = TComponent::CreateNamed<TComboBox>(form, "Custom");
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    combo->Items().Add("one.zvu");
    combo->Items().Add("two.zvu");
    std::string chosen;
    combo->OnChange = [&](TComboBox& c) { chosen = c.Text(); };
    form->Show();

    // Selecting through the driver acts as the user would: the list box raises OnClick and the
    // combo box OnChange, both when the queue is processed.
    driver_->Select("Lists", "Suggestions", 1);
    driver_->Select("Lists", "Custom", 1);
    Application().ProcessMessages();
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(chosen, "two.zvu");
    // A double click also moves the selection. The point lies in the first row, so the index goes
    // from 1 to 0 before OnDblClick is counted.
    box->PerformMouseDown(TMouseButton::mbLeft, ssDouble, 4, 2);
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_EQ(doubles, 1);

    box->SetSorted(true);
    EXPECT_EQ(box->Items()[0], "a");
    // Clearing the items must drop the selection too, or the index would point at a row that no
    // longer exists.
    box->Items().Clear();
    EXPECT_EQ(box->ItemIndex(), -1);

    // The list is empty now, so row 3 can't be selected. Queuing the request raises nothing; the
    // error comes out of ProcessMessages, where the input is carried out.
    driver_->Select("Lists", "Suggestions", 3);
    EXPECT_THROW(Application().ProcessMessages(), TUIError);
}

TEST_F(ControlsTest, TreeViewKeepsNodesDataAndExpandedState) {
    auto* form = TComponent::Create<TForm>(nullptr);
    auto* tree = TComponent::CreateNamed<TTreeView>(form, "Tree");
    int data = 7;
    tree->BeginUpdate();
    TTreeNode* global = tree->AddChild(nullptr, "Global");
    TTreeNode* project = tree->AddChild(nullptr, "Project");
    // The node keeps the bare pointer as its data, and the tree doesn't own it: here it is a local
    // variable that has to outlive its use.
    tree->AddChildObject(global, "TLabel.Caption", &data);
    tree->AddChildObject(project, "TForm.Hint", nullptr);
    tree->EndUpdate();
    project->Expand(false);
    EXPECT_EQ(tree->Count(), 4);
    // Item counts depth first, with each node before its children: Global 0, TLabel.Caption 1,
    // Project 2, TForm.Hint 3. Collapsed nodes are counted as well.
    EXPECT_EQ(tree->Item(1)->Data(), &data);
    EXPECT_EQ(tree->Item(1)->Parent(), global);
    EXPECT_EQ(tree->VisibleNodes().size(), 3u); // Global is collapsed

    std::vector<std::string> deleted;
    // The handler runs while the node can still be read, so it may use the text and free data
    // attached to it.
    tree->OnDeletion = [&](TTreeView&, TTreeNode* n) { deleted.push_back(n->Text()); };
    // The selected node is the one about to be deleted. The tree must let go of it, or Selected
    // would return a dangling pointer.
    tree->SetSelected(tree->Item(3));
    project->DeleteChildren();
    EXPECT_EQ(tree->Selected(), nullptr);
    // Project keeps its expanded state with no children left, so nodes added again later would
    // show at once.
    EXPECT_TRUE(project->Expanded());
    EXPECT_EQ(deleted, (std::vector<std::string>{"TForm.Hint"}));
    // Freeing the tree tells about the data of every node left.
    form->Free();
    // The order is depth first, parents before their children, and TForm.Hint isn't reported a
    // second time. The vector was declared outside the form and so is still there when the handler
    // runs during Free.
    EXPECT_EQ(deleted,
              (std::vector<std::string>{"TForm.Hint", "Global", "TLabel.Caption", "Project"}));
}

TEST_F(ControlsTest, TabSheetShowsWhenItBecomesVisible) {
    auto* form = TComponent::CreateNamed<TForm>(nullptr, "Pages");
    auto* pages = TComponent::CreateNamed<TPageControl>(form, "PageControl1");
    std::vector<std::string> shown;
    for (const char* name : {"AddedWordsSheet", "AutoCorrectWordsSheet", "ExcludedWordsSheet"}) {
        auto* sheet = TComponent::CreateNamed<TTabSheet>(form, name);
        sheet->SetCaption(name);
        sheet->SetPageControl(pages);
        // The handler takes the name from the sheet it is given, and captures just the vector,
        // which outlives the loop.
        sheet->OnShow = [&shown](TTabSheet& s) { shown.push_back(s.Name()); };
    }
    // Pages are counted with hidden tabs included, so ExcludedWordsSheet keeps index 2 and the
    // driver can still name the hidden page as 1.
    pages->Pages(1)->SetTabVisible(false);
    EXPECT_TRUE(shown.empty()); // not on screen yet
    form->Show();
    EXPECT_EQ(shown, (std::vector<std::string>{"AddedWordsSheet"}));
    driver_->Select("Pages", "PageControl1", 2);
    driver_->Select("Pages", "PageControl1", 1); // hidden tab: nothing happens
    Application().ProcessMessages();
    EXPECT_EQ(shown, (std::vector<std::string>{"AddedWordsSheet", "ExcludedWordsSheet"}));
    EXPECT_EQ(pages->ActivePageIndex(), 2);
}

TEST_F(ControlsTest, HotKeyRefusesKeysWithoutAProperModifier) {
    auto* form = TComponent::Create<TForm>(nullptr);
    auto* hk = TComponent::CreateNamed<THotKey>(form, "hkForm");
    // One key press and whether the control should accept it.
    struct Case {
        std::uint16_t key;
        TShiftState shift;
        bool taken;
    };
    // Shift alone is too weak a modifier for a letter, while Ctrl, Ctrl with Shift, and Alt are
    // enough. The last case is the Ctrl key itself going down, which must not be taken as a
    // shortcut although its modifier is present.
    const std::vector<Case> cases = {
        {'F', 0, false},       {'F', ssShift, false},
        {'F', ssCtrl, true},   {'S', ssCtrl | ssShift, true},
        {vk::F2, ssAlt, true}, {vk::Control, ssCtrl, false},
    };
    for (const auto& c : cases) {
        // Clearing first keeps an accepted key of one case from passing for the result of the
        // next.
        hk->SetHotKey(0);
        hk->PerformKey(c.key, c.shift);
        EXPECT_EQ(hk->HotKey() != 0, c.taken) << c.key << "/" << c.shift;
        if (c.taken) {
            EXPECT_EQ(hk->HotKey(), ShortCut(c.key, c.shift));
        }
    }
    // The low byte is the key, 0x46 for "F", and the high byte 0x60 holds Ctrl and Shift together.
    EXPECT_EQ(ShortCut('F', ssCtrl | ssShift), 0x6046);
    EXPECT_EQ(ShortCutToText(0x6046), "Shift+Ctrl+F");
    EXPECT_EQ(TextToShortCut("Shift+Ctrl+F"), 0x6046);
    // An unknown modifier makes the whole text invalid. The result is 0, the same value that means
    // no hot key, rather than a plain "F".
    EXPECT_EQ(TextToShortCut("Hyper+F"), 0);
}

TEST_F(ControlsTest, MenusInsertFindAndRunShortcutsAndPopups) {
    auto* form = TComponent::CreateNamed<TForm>(nullptr, "Main");
    auto* menu = TComponent::Create<TMainMenu>(form);
    form->SetMenu(menu);
    menu->Items().AddNew("&File");
    TMenuItem* help = menu->Items().AddNew("&Help");
    auto lexmend = std::make_unique<TMenuItem>();
    lexmend->SetCaption("Lexmend");
    lexmend->SetTag(666);
    // Insert takes over the item, so the unique pointer is empty afterwards and the returned
    // pointer is the one to use. Help has index 1 at this point; the new item takes that place and
    // pushes Help to 2.
    TMenuItem* top = menu->Items().Insert(help->MenuIndex(), std::move(lexmend));
    TMenuItem* check = top->AddNew("Spell Check Source", 12);
    check->SetShortCut(ShortCut('S', ssCtrl | ssAlt));
    int clicks = 0;
    // The tag 12 given to AddNew is what each click adds, so the total shows both that the handler
    // ran twice and that it got the right item.
    check->OnClick = [&](TMenuItem& item) { clicks += item.Tag(); };
    EXPECT_EQ(menu->Items().Items(1), top);
    // Captions are found without regard to letter case.
    EXPECT_EQ(menu->Items().Find("lexmend"), top);
    form->Show();

    // The shortcut and the click by caption must reach the same handler: 12 + 12 gives the 24
    // checked below.
    driver_->Key("Ctrl+Alt+S");
    driver_->Click("Main", "Spell Check Source");
    Application().ProcessMessages();
    EXPECT_EQ(clicks, 24);
    check->SetEnabled(false);
    driver_->Click("Main", "Spell Check Source");
    EXPECT_THROW(Application().ProcessMessages(), TUIError);

    // A popup menu: the chosen item's click arrives after the menu closed.
    auto* popup = TComponent::Create<TPopupMenu>(form);
    // Automatic hot keys would be free to mark letters in the captions. Turning them off keeps the
    // captions as added, which the comparison with "color" needs.
    popup->SetAutoHotkeys(TMenuAutoFlag::maManual);
    std::string chosen;
    for (const char* caption : {"colour", "color"}) {
        popup->Items().AddNew(caption, 7)->OnClick = [&](TMenuItem& i) {
            EXPECT_EQ(Application().ActivePopup(), nullptr);
            chosen = i.Caption();
        };
    }
    // Popup runs its own loop and asks for input through OnWait while the menu is open. Returning
    // true says that input was given; the star stands for the open menu, which has no name here.
    driver_->OnWait = [&](THeadlessDriver& d) {
        EXPECT_EQ(Application().ActivePopup(), popup);
        d.Click("*", "color");
        d.OnWait = nullptr;
        return true;
    };
    // The call doesn't return until the menu has closed. The click is still in the queue then, so
    // chosen stays empty until ProcessMessages delivers it.
    popup->Popup(100, 200);
    EXPECT_EQ(Application().PopupPosition(), (TPoint{100, 200}));
    EXPECT_EQ(chosen, "");
    Application().ProcessMessages();
    EXPECT_EQ(chosen, "color");

    top->Free();
    // Freeing an item takes it out of its parent menu, leaving File and Help.
    EXPECT_EQ(menu->Items().Count(), 2);
}

// A 16 x 16 BMP of 24 bits per pixel: fuchsia with a black diagonal.
std::string GlyphBmp() {
    // A BMP row must fill a multiple of four bytes. 16 pixels of three bytes make 48, so no
    // padding is needed; another width might need some.
    const int w = 16, h = 16, row = w * 3;
    std::string d(54 + row * h, '\0');
    // BMP headers store numbers with the lowest byte first, whatever the byte order of the
    // machine.
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            d[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    d[0] = 'B';
    d[1] = 'M';
    put32(2, static_cast<std::uint32_t>(d.size()));
    // The pixels start after 54 bytes, the 14 of the file header and the 40 of the information
    // header, whose own size follows at offset 14. Fields not written stay zero, which for the
    // compression field means plain pixels.
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    d[26] = 1;
    d[28] = 24;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A positive height means that rows are stored from the bottom up, so the top row goes
            // last: pixel (0, 0) lands at 54 + 15 * 48 = 774.
            int at = 54 + (h - 1 - y) * row + x * 3;
            bool ink = x == y;
            d[at] = static_cast<char>(ink ? 0 : 0xFF);     // blue
            d[at + 1] = 0;                                 // green
            d[at + 2] = static_cast<char>(ink ? 0 : 0xFF); // red
        }
    }
    return d;
}

TEST_F(ControlsTest, ImageListMasksTheTransparentColour) {
    TBitmap glyph;
    ASSERT_TRUE(glyph.LoadFromBmp(GlyphBmp()));
    EXPECT_EQ(glyph.Pixel(3, 3), clBlack);
    EXPECT_EQ(glyph.Pixel(3, 4), clFuchsia);
    TImageList images;
    EXPECT_EQ(images.AddMasked(glyph, clFuchsia), 0);
    EXPECT_FALSE(images.Transparent(0, 5, 5));
    EXPECT_TRUE(images.Transparent(0, 5, 6));
    // The list takes pictures of its own size, 16 x 16 here. A smaller one is refused with -1
    // instead of being stretched.
    EXPECT_EQ(images.AddMasked(TBitmap(8, 8), clFuchsia), -1);

    std::string broken = GlyphBmp();
    // At 100 bytes the headers are whole but just 46 of the 768 pixel bytes are left. The failed
    // load also drops the picture the bitmap held before.
    broken.resize(100);
    EXPECT_FALSE(glyph.LoadFromBmp(broken));
    EXPECT_TRUE(glyph.Empty());
    EXPECT_FALSE(glyph.LoadFromResourceName("NO_SUCH_GLYPH"));
}

TEST_F(ControlsTest, SkinsLoadFromTextFilesAndPackagesAndAreAssignedByPropertyName) {
    lexmend::test::TTempDir dir;
    const std::string text = "[Skin]\nName=Blue\n[Colors]\nButton=white,#0000FF\nbad line\n";
    {
        // Each stream is a temporary that closes at the end of its statement, so the data is on
        // disk before the skins are read. Compressed data needs binary mode, or line-end
        // translation could change it.
        std::ofstream(dir.File("blue.ini")) << text;
        std::ofstream(dir.File("Blue.SKN"), std::ios::binary) << CompressSkin(text);
        std::ofstream(dir.File("broken.skn"), std::ios::binary) << "not zlib";
    }
    TSkinData skin;
    EXPECT_EQ(skin.SkinName(), "Lexmend Classic"); // the built-in one
    for (const char* file : {"blue.ini", "Blue.SKN"}) {
        TSkinData loaded;
        if (std::string(file) == "blue.ini") {
            loaded.LoadFromFile(dir.File(file));
        } else {
            loaded.LoadFromCompressedFile(dir.File(file));
        }
        EXPECT_EQ(loaded.SkinName(), "Blue") << file;
        // Both ways of loading must give the same colours. The element is found whatever its
        // letter case, and the line without an equals sign in the text is passed over.
        EXPECT_EQ(loaded.Element("BUTTON"), (TSkinColors{clWhite, RGB(0, 0, 255)})) << file;
    }
    EXPECT_THROW(skin.LoadFromCompressedFile(dir.File("broken.skn")), Exception);
    EXPECT_THROW(skin.LoadFromFile(dir.File("missing.ini")), Exception);
    // Neither failed load may leave the skin half changed; it still has the built-in values.
    EXPECT_EQ(skin.SkinName(), "Lexmend Classic");

    // What the service's skin pass does: every class-typed property named
    // skindata, then ctrlskindata, letter case ignored.
    auto* form = TComponent::Create<TForm>(nullptr);
    auto* label = TComponent::Create<TLabel>(form);
    // Created without an owner, so it isn't among the form's components visited below and has to
    // be freed by hand.
    auto* shared = TComponent::Create<TSkinData>(nullptr);
    for (const char* name : {"skindata", "CTRLSKINDATA"}) {
        for (int i = 0; i < form->ComponentCount(); ++i) {
            EXPECT_TRUE(form->Components(i)->SetClassProperty(name, shared));
        }
    }
    EXPECT_EQ(label->SkinData(), shared);
    EXPECT_EQ(label->CtrlSkinData(), shared);
    EXPECT_FALSE(label->SetClassProperty("SkinData", label)); // wrong type
    EXPECT_FALSE(label->SetClassProperty("Font", shared));
    shared->Free();
    // The label must learn that the skin is gone and clear its reference, because the form and the
    // label outlive it here.
    EXPECT_EQ(label->SkinData(), nullptr);
}

} // namespace
} // namespace lexmend::ui::test
