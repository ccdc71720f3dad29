// A small program for the terminal test: a form with an edit, a list, a
// check box and two buttons, a label and a button whose captions are wider
// than their pixel size gives them in cells, a main menu and a list popup menu, a busy
// button, and a second, non-modal form to switch to. When it ends it
// writes what the user did to the file named by its argument:
//   result=ok|cancel|exit  name=TEXT  item=TEXT  loud=0|1  events=...
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menu.h"

using namespace lexmend::ui;

namespace {

template <class T>
T* Make(TWinControl* parent, const char* name, int left, int top, int width, int height) {
    T* c = TComponent::CreateNamed<T>(parent->ParentForm() ? parent->ParentForm() : parent, name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: terminal_sample RESULT-FILE\n";
        return 2;
    }
    std::string result = "none", events;
    try {
        // The driver by its registered name, as LEXMEND_UI=terminal picks it.
        Application().SetDriver(CreateDriver("terminal"));

        auto* notes = TComponent::CreateNamed<TForm>(nullptr, "NotesForm");
        notes->SetCaption("Notes");
        notes->SetBounds(8, 16, 240, 96);
        Make<TEdit>(notes, "edNote", 8, 8, 200, 21);
        notes->OnActivate = [&](TForm&) { events += "notes+ "; };
        notes->OnDeactivate = [&](TForm&) { events += "notes- "; };

        auto* form = TComponent::CreateNamed<TForm>(nullptr, "SampleForm");
        form->SetCaption("Terminal Sample");
        form->SetPosition(TPosition::poScreenCenter);
        form->SetClientWidth(400);
        form->SetClientHeight(192);
        auto* label = Make<TLabel>(form, "lblName", 8, 8, 48, 16);
        label->SetCaption("&Name:");
        auto* name = Make<TEdit>(form, "edName", 64, 8, 200, 21);
        label->SetFocusControl(name);
        auto* list = Make<TListBox>(form, "lbColors", 8, 40, 160, 80);
        for (const char* colour : {"Red", "Green", "Blue", "Yellow"}) {
            list->Items().Add(colour);
        }
        list->SetItemIndex(0);
        auto* loud = Make<TCheckBox>(form, "cbLoud", 192, 40, 120, 17);
        loud->SetCaption("&Loud");
        auto* work = Make<TButton>(form, "btnWork", 192, 72, 96, 25);
        work->SetCaption("&Work");
        auto* ok = Make<TButton>(form, "btnOK", 200, 144, 80, 25);
        ok->SetCaption("&OK");
        ok->SetDefault(true);
        auto* cancel = Make<TButton>(form, "btnCancel", 296, 144, 80, 25);
        cancel->SetCaption("&Cancel");
        cancel->SetCancel(true);

        // Laid out for a dialog font: 75 pixels are nine cells for ten
        // characters, and the label runs into the OK button.
        auto* wide = Make<TButton>(form, "btnWide", 8, 144, 75, 25);
        wide->SetCaption("Ignore &All");
        auto* replace = Make<TLabel>(form, "lblReplace", 104, 148, 80, 16);
        replace->SetCaption("Replace With:");

        auto* menu = TComponent::CreateNamed<TMainMenu>(form, "MainMenu");
        TMenuItem* file = menu->Items().AddNew("&File");
        file->AddNew("&Greet")->OnClick = [&](TMenuItem&) {
            Application().MessageBox("Hello from the menu", "Greeting", mb::Ok);
        };
        file->AddNew("-");
        file->AddNew("E&xit")->OnClick = [&](TMenuItem&) {
            result = "exit";
            Application().Terminate();
        };
        form->SetMenu(menu);
        auto* popup = TComponent::CreateNamed<TPopupMenu>(form, "ListMenu");
        popup->Items().AddNew("&First")->OnClick = [&](TMenuItem&) { list->PerformSelect(0); };
        popup->Items().AddNew("&Last")->OnClick = [&](TMenuItem&) {
            list->PerformSelect(list->Items().Count() - 1);
        };
        list->SetPopupMenu(popup);

        work->OnClick = [&](TControl&) {
            Screen().SetCursor(TCursor::crHourGlass);
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            Screen().SetCursor(TCursor::crDefault);
            events += "worked ";
        };
        ok->OnClick = [&](TControl&) {
            const int index = list->ItemIndex();
            const std::string item = index >= 0 ? list->Items()[index] : "";
            Application().MessageBox("Hello " + name->Text() + ", you chose " + item + ".",
                                     "Result", mb::Ok | mb::IconInformation);
            result = "ok";
            Application().Terminate();
        };
        cancel->OnClick = [&](TControl&) {
            result = "cancel";
            Application().Terminate();
        };
        // F12 fails with an error nobody catches: the terminal must be
        // given back all the same.
        form->SetKeyPreview(true);
        form->OnKeyDown = [](TWinControl&, std::uint16_t& key, TShiftState) {
            if (key == vk::F12) {
                throw std::runtime_error("the sample failed on purpose");
            }
        };
        form->OnActivate = [&](TForm&) { events += "main+ "; };
        form->OnDeactivate = [&](TForm&) { events += "main- "; };

        notes->Show();
        form->Show();
        events.clear();
        Application().Run();

        std::ofstream out(argv[1]);
        const int index = list->ItemIndex();
        out << "result=" << result << "\nname=" << name->Text()
            << "\nitem=" << (index >= 0 ? list->Items()[index] : "")
            << "\nloud=" << (loud->Checked() ? 1 : 0) << "\nevents=" << events << "\n";
        out.close();
        form->Free();
        notes->Free();
        Application().SetDriver(nullptr);
    } catch (const lexmend::Exception& e) {
        Application().SetDriver(nullptr);
        std::cerr << e.what() << "\n";
        std::ofstream(argv[1]) << "error=" << e.what() << "\n";
        return 1;
    }
    return 0;
}
