/*
 * Puts a menu into the IDE's menu bar and runs spell checks, dialogs and registry switches from
 * it. A click on the top item refreshes the enabled states, and a click on a command goes on to
 * the IDE access object, the checking library or a dialog. During a source check the library calls
 * back through two free functions, which find the menu object in their user data and act on the
 * editor through the IDE access object. The busy flag makes CanCheckSource and CanCheckForm answer
 * no while a check runs. The constructor needs the services and the IDE access object in place
 * before it adds the menu.
 */
#include "expert/LexmendMenu.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "expert/About.h"
#include "expert/Build.h"
#include "expert/ExpertState.h"
#include "expert/IDEStream.h"
#include "expert/ShortCuts.h"
#include "platform/Errors.h"
#include "platform/Registry.h"
#include "platform/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/HotKey.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menu.h"

namespace lexmend::expert {

namespace ide = lexmend::ide;

namespace {

const std::string kKeyPath = std::string("\\") + kRegistryKey;

// Throws in every build, unlike the standard assert macro, so a missing service ends AddMenuItem
// before a null pointer is used.
void Assert(bool condition, const char* message) {
    if (!condition) {
        throw Exception(message);
    }
}

// Runs inside ProcessSource, with the menu object's address in userData. An exception must not
// unwind through the library's frames, so it is stored here and CurrentSourceClick rethrows it
// after the call.
void SelectWordProc(const char* word, int32_t line, int32_t column, intptr_t userData) {
    auto* menu = reinterpret_cast<TLexmendMenu*>(userData);
    try {
        menu->Ide().SelectWord(*menu, word, line, column);
    } catch (...) {
        menu->KeepCallbackError(std::current_exception());
    }
}

// Drops the old word and the position, so ReplaceBlock gets the new text alone and has to find the
// place from the editor's state. Errors travel as in SelectWordProc.
void ReplaceTextProc(const char*, const char* newText, int32_t, int32_t, intptr_t userData) {
    auto* menu = reinterpret_cast<TLexmendMenu*>(userData);
    try {
        menu->Ide().ReplaceBlock(*menu, newText);
    } catch (...) {
        menu->KeepCallbackError(std::current_exception());
    }
}

} // namespace

TLexmendMenu::TLexmendMenu(ide::IBorlandIDEServices& services) : services_(&services) {
    excluded_.Add("*", "name");
    toolServices_ = services.GetToolServices();
    // This can throw, and the destructor does not run for a half-built object. No menu has been
    // added yet, so none is left behind.
    ide_ = CreateIdeAccess(services);
    // The duplicates rule of a TStringList works on sorted lists, so sorting is switched on before
    // any name goes in.
    tstrings_.SetSorted(true);
    tstrings_.SetDuplicates(TDuplicates::dupIgnore);
    for (const char* name :
         {"TStrings", "TStringlist", "TMemoStrings", "TListBoxStrings", "TComboBoxStrings"}) {
        tstrings_.Add(name);
    }
    RefeshTStringsList();
    AddMenuItem();
}

// The item handlers capture this object, so the menu must go first; a later click would call into
// a destroyed object.
TLexmendMenu::~TLexmendMenu() {
    RemoveMenuItem();
}

// Merges the value names under the TStrings key into the built-in class names; the data of the
// values is not read. Since duplicates are ignored, a rerun after the options dialog adds just the
// names that are new.
void TLexmendMenu::RefeshTStringsList() {
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKey(kKeyPath + "\\TStrings", true)) {
        return;
    }
    TStringList names;
    reg.GetValueNames(names);
    for (int i = 0; i < names.Count(); ++i) {
        tstrings_.Add(names[i]);
    }
}

void TLexmendMenu::AddMenuItem() {
    Assert(services_ != nullptr, "No BorlandIDEServices found");
    ide::INTAServices* nta = services_->GetNTAServices();
    Assert(nta != nullptr, "No INTAServices found");
    mainMenu_ = nta->GetMainMenu();
    Assert(mainMenu_ != nullptr, "No IDE main menu found");
    ui::TMenuItem& bar = mainMenu_->Items();
    for (int i = 0; i < bar.Count(); ++i) {
        // Caption and tag must both match. On a match menuCreated_ is not set here, so an object
        // that found another's menu does not remove it in its destructor.
        if (bar.Items(i)->Caption() == "Lexmend" && bar.Items(i)->Tag() == kMenuTag) {
            return;
        }
    }

    TRegistry reg(HKEY_CURRENT_USER);
    const bool haveKey = reg.OpenKeyReadOnly(kKeyPath);
    // Without the key or the value the result is 0, meaning no shortcut. The mask keeps the low 16
    // bits that a TShortCut holds: a stored 65600 (0x10040) becomes 64 (0x40).
    auto shortcut = [&](const char* name) -> ui::TShortCut {
        if (!haveKey) {
            return 0;
        }
        return static_cast<ui::TShortCut>(reg.TryReadInteger(name).value_or(0) & 0xFFFF);
    };

    ui::TImageList* images = nta->GetImageList();
    if (!images) {
        images = mainMenu_->Images();
    }
    // Gives the index of the new image, or -1, which leaves the item without a picture. Fuchsia
    // pixels become transparent.
    auto glyph = [&](const char* name) {
        ui::TBitmap bitmap;
        if (!images || !bitmap.LoadFromResourceName(name)) {
            return -1;
        }
        return images->AddMasked(bitmap, ui::clFuchsia);
    };
    const int formGlyph = glyph("LXMDFORM");
    const int sourceGlyph = glyph("LXMDSOURCE");
    const int cursorGlyph = glyph("LXMDCURSOR");
    const int compGlyph = glyph("LXMDCOMP");

    auto top = std::make_unique<ui::TMenuItem>();
    top->SetCaption("Lexmend");
    top->SetTag(kMenuTag);
    top->OnClick = [this](ui::TMenuItem&) { CheckEnabled(); };
    // The new menu goes directly before Help: with File at 0, Edit at 1 and Help at 2 it is
    // inserted at 2 and Help moves to 3. When no caption matches, help stays -1 and the menu goes
    // to the end.
    int help = -1;
    for (int i = 0; i < bar.Count(); ++i) {
        if (bar.Items(i)->Caption() == "&Help") {
            help = i;
            break;
        }
    }
    // The bar takes ownership of the item; top_ is a plain pointer kept for adding the entries and
    // for RemoveMenuItem.
    top_ = help > 0 ? bar.Insert(help, std::move(top)) : bar.Add(std::move(top));

    auto add = [&](const char* caption, long tag, int image, ui::TShortCut code,
                   std::function<void(ui::TMenuItem&)> handler) {
        ui::TMenuItem* item = top_->AddNew(caption, tag);
        item->SetImageIndex(image);
        item->SetShortCut(code);
        item->OnClick = std::move(handler);
        return item;
    };
    // Two items share each handler, which tells them apart by the sender's tag, so the tags must
    // stay distinct.
    auto formClick = [this](ui::TMenuItem& sender) { CurrentFormClick(sender); };
    auto sourceClick = [this](ui::TMenuItem& sender) { CurrentSourceClick(sender); };
    form_ = add("Spell Check Form", kTagForm, formGlyph, shortcut("CheckFormHotKey"), formClick);
    selected_ = add("Spell Check Selected Components", kTagSelected, compGlyph,
                    shortcut("SelectedComponents"), formClick);
    top_->AddNew("-");
    source_ = add("Spell Check Source", kTagSource, sourceGlyph, shortcut("CheckSourceHotKey"),
                  sourceClick);
    sourceAtPos_ = add("Spell Check Source From Cursor", kTagSourceAtPos, cursorGlyph,
                       shortcut("CheckSourceAtPosHotKey"), sourceClick);
    top_->AddNew("-");
    add("Options", 0, -1, 0, [this](ui::TMenuItem&) { OptionCLick(); });
    add("Setup Keyboard Shortcuts", 0, -1, 0, [this](ui::TMenuItem&) { ShortCutClick(); });
    ui::TMenuItem* editors = top_->AddNew("Lexmend Property Editors");
    ui::TMenuItem* stringEditor = editors->AddNew("String Property Editor");
    stringEditor->SetChecked(Expert().FStringsEditor);
    stringEditor->OnClick = [this](ui::TMenuItem& sender) { WriteStringsEditor(sender); };
    ui::TMenuItem* listEditor = editors->AddNew("TStrings Property Editor");
    listEditor->SetChecked(Expert().FTStringsEditor);
    listEditor->OnClick = [this](ui::TMenuItem& sender) { WriteTStringsEditor(sender); };
    top_->AddNew("-");
    add("About", 0, -1, 0, [this](ui::TMenuItem&) { AboutClick(); });
    // Set last, because CheckEnabled and ShortCutClick take this flag as proof that all four
    // command item pointers are filled.
    menuCreated_ = true;
}

void TLexmendMenu::RemoveMenuItem() {
    if (!menuCreated_ || !top_) {
        return;
    }
    // Clearing the pointers and the flag afterwards makes a second call return at once, so an
    // explicit removal followed by the destructor frees the menu once.
    top_->Clear();
    top_->Free();
    top_ = form_ = selected_ = source_ = sourceAtPos_ = nullptr;
    menuCreated_ = false;
}

// Runs when the top item is clicked, so the states fit the module then in front. The source and
// form items are set first because the other two copy their state from them.
void TLexmendMenu::CheckEnabled() {
    if (!menuCreated_) {
        return;
    }
    source_->SetEnabled(CanCheckSource());
    form_->SetEnabled(CanCheckForm());
    selected_->SetEnabled(form_->Enabled());
    sourceAtPos_->SetEnabled(source_->Enabled());
}

// Asks every editor of the current module for the wanted interface; the As... calls give null for
// the other kind. No module services or no current module counts as no.
bool TLexmendMenu::CurrentModuleHas(bool source) {
    ide::IOTAModuleServices* modules = services_->GetModuleServices();
    ide::IOTAModule* module = modules ? modules->CurrentModule() : nullptr;
    if (!module) {
        return false;
    }
    for (int i = 0; i < module->GetModuleFileCount(); ++i) {
        ide::IOTAEditor* editor = module->GetModuleFileEditor(i);
        if (editor &&
            (source ? editor->AsSourceEditor() != nullptr : editor->AsFormEditor() != nullptr)) {
            return true;
        }
    }
    return false;
}

bool TLexmendMenu::CanCheckSource() {
    return !busy_ && CurrentModuleHas(true);
}

bool TLexmendMenu::CanCheckForm() {
    return !busy_ && CurrentModuleHas(false);
}

std::string TLexmendMenu::GetProjectName() {
    return ide_->ProjectName();
}

void TLexmendMenu::GetEditorPos(int& column, int& line) {
    ide_->EditorPos(*this, column, line);
}

void TLexmendMenu::CurrentSourceClick(ui::TMenuItem& sender) {
    // Tested again although the menu disables the item, since the states date from the last click
    // on the top item and the module in front may have changed.
    if (!Expert().Library.HasProcessSource() || !CanCheckSource()) {
        return;
    }
    busy_ = true;
    // Clears the flag on every way out, including the early returns and the rethrow below;
    // otherwise one failed check would block all later ones.
    TScopeExit guard{[this] { busy_ = false; }};
    // Brings the module's first source editor to the front before the current file name is asked
    // for, because the name and text should be those of the source and not of a form.
    if (ide::IOTAModuleServices* modules = services_->GetModuleServices()) {
        if (ide::IOTAModule* module = modules->CurrentModule()) {
            for (int i = 0; i < module->GetModuleFileCount(); ++i) {
                ide::IOTAEditor* editor = module->GetModuleFileEditor(i);
                if (editor && editor->AsSourceEditor()) {
                    editor->AsSourceEditor()->Show();
                    break;
                }
            }
        }
    }
    if (!toolServices_) {
        return;
    }
    fileName_ = toolServices_->GetCurrentFile();
    std::string ext = std::filesystem::path(fileName_).extension().string();
    // Makes the extension test ignore case, so "Unit1.PAS" passes as ".pas". The unsigned char
    // parameter matters: std::tolower is undefined for negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext != ".pas" && ext != ".dpr" && ext != ".inc") {
        return;
    }
    // Declared at this level so that it lives past ProcessSource, which reads the text through
    // request.Source.
    TIDEStream stream;
    TSourceCheckRequest request{};
    request.Size = sizeof(TSourceCheckRequest);
    request.Source = stream.GetText(*toolServices_);
    request.Language = LEXMEND_LANGUAGE_PASCAL;
    request.ShowViewer = 0;
    // For the plain source command the start line and column keep the zeros from the value
    // initialization of the request.
    if (sender.Tag() == kTagSourceAtPos) {
        int column = 0, line = 0;
        GetEditorPos(column, line);
        request.StartLine = line;
        request.StartColumn = column;
    }
    request.OnSelectWord = SelectWordProc;
    request.OnReplaceText = ReplaceTextProc;
    request.UserData = reinterpret_cast<intptr_t>(this);
    // Reset so that an error kept from an earlier run cannot surface in this one.
    // KeepCallbackError then holds on to the first error of the run.
    callbackError_ = nullptr;
    TCheckedFile checked(Expert().Library, fileName_);
    Expert().Library.ProcessSource(request);
    // The exchange empties the member before the throw, so the error is reported once.
    if (std::exception_ptr e = std::exchange(callbackError_, nullptr)) {
        std::rethrow_exception(e);
    }
}

void TLexmendMenu::CurrentFormClick(ui::TMenuItem& sender) {
    // Must come before busy_ is set: the check can lead back to CanCheckForm, which refuses while
    // the flag is up.
    if (!ide_->FormCheckAllowed(*this)) {
        return;
    }
    const bool selectedOnly = sender.Tag() == kTagSelected;
    busy_ = true;
    TScopeExit guard{[this] { busy_ = false; }};
    TCheckedFile checked(Expert().Library, toolServices_ ? toolServices_->GetCurrentFile() : "");
    // If the walk throws, the completion message is skipped and the guard still lowers the flag.
    // Otherwise busy_ stays up until the message box is closed.
    ide_->WalkForm(*this, selectedOnly);
    ui::Application().MessageBox("Spell Check Complete", ui::Application().Title(), ui::mb::Ok);
}

void TLexmendMenu::OptionCLick() {
    if (!Expert().Library.HasShowOptions()) {
        return;
    }
    // A true result reloads the class names, as the dialog may have changed them in the registry.
    if (Expert().Library.ShowOptions(1, GetProjectName())) {
        RefeshTStringsList();
    }
}

// The form's Ok handler writes the registry; this copies the same values to the live items so they
// work without a restart. The fields are read while the local form still exists.
void TLexmendMenu::ShortCutClick() {
    TfrmShortCut form;
    if (form.ShowModal() != ui::mrOk || !menuCreated_) {
        return;
    }
    sourceAtPos_->SetShortCut(form.hkPos->HotKey());
    source_->SetShortCut(form.hkSource->HotKey());
    form_->SetShortCut(form.hkForm->HotKey());
    selected_->SetShortCut(form.hkSel->HotKey());
}

void TLexmendMenu::AboutClick() {
    ShowAbout(kProductName, FormatVersion(kExpertVersion),
              FormatVersion(Expert().Library.Version()));
}

namespace {
void WriteSwitch(const ui::TMenuItem& sender, const char* value) {
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKey(kKeyPath, false)) {
        reg.WriteBool(value, sender.Checked());
    }
    ui::Application().MessageBox("Please restart the IDE for changes to take effect",
                                 ui::Application().Title(), ui::mb::Ok);
}
} // namespace

void TLexmendMenu::WriteStringsEditor(ui::TMenuItem& sender) {
    WriteSwitch(sender, "tstringsPE");
}

void TLexmendMenu::WriteTStringsEditor(ui::TMenuItem& sender) {
    WriteSwitch(sender, "stingPE");
}

} // namespace lexmend::expert
