/*
 * Builds the message box, file-open and folder dialogs as forms laid out in code, and runs the
 * last two modally. The open and folder forms copy their starting values from the dialog component
 * into their controls when constructed. Each Execute creates such a form, shows it, reads the
 * answer back from the controls and stores it in the component only when the user accepted, so a
 * cancelled dialog keeps its former values. The message box form instead derives its icon, buttons
 * and size from flags and text.
 */
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <filesystem>

#include "platform/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"

namespace lexmend::ui {

namespace {
// The one string becomes both the component name and the caption, so it must suit both. Callers
// place their buttons by the fixed size of 75 by 25.
TButton* AddButton(TForm* form, const char* name, TModalResult result, int left, int top) {
    auto* b = TComponent::CreateNamed<TButton>(form, name);
    b->SetCaption(name);
    b->SetModalResult(result);
    b->SetBounds(left, top, 75, 25);
    return b;
}
} // namespace

TMessageBoxForm::TMessageBoxForm(std::string text, std::string caption, unsigned flags)
    : text_(std::move(text)) {
    SetName("MessageBox");
    SetCaption(std::move(caption));
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    // The icon sits in bits 4 to 7 and the button set in bits 0 to 3, so one value carries both.
    // An icon value not listed leaves icon_ at None.
    switch (flags & 0xF0) {
    case mb::IconError:
        icon_ = TMsgIcon::Error;
        break;
    case mb::IconQuestion:
        icon_ = TMsgIcon::Question;
        break;
    case mb::IconWarning:
        icon_ = TMsgIcon::Warning;
        break;
    case mb::IconInformation:
        icon_ = TMsgIcon::Information;
        break;
    default:
        break;
    }
    std::vector<std::pair<const char*, TModalResult>> kinds;
    switch (flags & 0x0F) {
    case mb::OkCancel:
        kinds = {{"OK", mrOk}, {"Cancel", mrCancel}};
        break;
    case mb::YesNoCancel:
        kinds = {{"Yes", mrYes}, {"No", mrNo}, {"Cancel", mrCancel}};
        break;
    case mb::YesNo:
        kinds = {{"Yes", mrYes}, {"No", mrNo}};
        break;
    // Any other value gets a single OK button, so buttons_ is never empty and front() and back()
    // below are valid.
    default:
        kinds = {{"OK", mrOk}};
        break;
    }
    // Size from the longest line of the text.
    int longest = 0, lines = 1, run = 0;
    // CR adds nothing to the run, so LF and CR LF texts measure alike: "ab\r\ncde" gives 2 lines
    // and a longest run of 3.
    for (char c : text_) {
        if (c == '\n') {
            ++lines;
            run = 0;
        } else if (c != '\r') {
            longest = std::max(longest, ++run);
        }
    }
    // Each button takes 83: its width of 75 and a gap of 8.
    int buttonsWidth = static_cast<int>(kinds.size()) * 83;
    // The lower bound is at most 3 * 83 + 16 = 265, so it stays below 640 as std::clamp requires.
    int width = std::clamp(longest * kCellWidth + 32, buttonsWidth + 16, 640);
    int textHeight = lines * kCellHeight;
    SetClientWidth(width);
    // The 64 is made up of 16 above the text, 16 below it, 25 for the buttons and 7 under them.
    SetClientHeight(textHeight + 64);
    label_ = CreateNamed<TLabel>(this, "Message");
    label_->SetAutoSize(false);
    label_->SetWordWrap(true);
    label_->SetCaption(text_);
    label_->SetBounds(16, 16, width - 32, textHeight);
    // With OK and Cancel at the smallest width of 182, left is 8 and the buttons start at 8 and
    // 91.
    int left = (width - buttonsWidth) / 2;
    for (const auto& [name, result] : kinds) {
        TButton* b = AddButton(this, name, result, left, textHeight + 32);
        left += 83;
        buttons_.push_back(b);
    }
    buttons_.front()->SetDefault(true);
    // Esc answers Cancel or No when there is such a button (OK alone: OK).
    TButton* cancel = buttons_.back();
    cancel->SetCancel(true);
}

bool TMessageBoxForm::Answer(TModalResult result) {
    for (TButton* b : buttons_) {
        if (b->ModalResult() == result) {
            b->Click();
            return true;
        }
    }
    return false;
}

std::vector<TFileFilter> ParseFileFilter(std::string_view filter) {
    std::vector<TFileFilter> out;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The <= keeps an empty last part: "a|" gives "a" and "", which is one filter with an empty
    // mask.
    while (start <= filter.size()) {
        std::size_t bar = filter.find('|', start);
        if (bar == std::string_view::npos) {
            bar = filter.size();
        }
        parts.emplace_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    // A last part without a partner is dropped. An empty filter string yields one empty part and
    // so no filters.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        out.push_back({parts[i], parts[i + 1]});
    }
    return out;
}

TOpenDialogForm::TOpenDialogForm(const TOpenDialog& dialog) {
    SetName("OpenDialog");
    SetCaption(dialog.Title());
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetClientWidth(400);
    SetClientHeight(120);
    auto* folder = CreateNamed<TLabel>(this, "Folder");
    folder->SetCaption(dialog.InitialDir());
    folder->SetBounds(8, 8, 384, 16);
    fileName_ = CreateNamed<TEdit>(this, "FileName");
    fileName_->SetBounds(8, 32, 384, 21);
    fileName_->SetText(dialog.FileName());
    filter_ = CreateNamed<TComboBox>(this, "Filter");
    filter_->SetStyle(TComboBoxStyle::csDropDownList);
    filter_->SetBounds(8, 60, 384, 21);
    for (const auto& f : ParseFileFilter(dialog.Filter())) {
        filter_->Items().Add(f.Description);
    }
    // FilterIndex counts from 1 and the combo box from 0; Execute adds the 1 back.
    filter_->SetItemIndex(dialog.FilterIndex() - 1);
    AddButton(this, "OK", mrOk, 236, 88)->SetDefault(true);
    AddButton(this, "Cancel", mrCancel, 317, 88)->SetCancel(true);
    SetActiveControl(fileName_);
}

bool TOpenDialog::Execute() {
    auto* form = Create<TOpenDialogForm>(nullptr, *this);
    // Frees the form on every way out, including an exception from ShowModal.
    TScopeExit guard{[form] { form->Free(); }};
    if (form->ShowModal() != mrOk) {
        return false;
    }
    std::string name = form->FileNameEdit()->Text();
    if (name.empty()) {
        return false;
    }
    // With initial folder "skins" and default extension "skn", the name "a" becomes "skins/a.skn".
    // The extension is stored without its dot, and a name such as "v1.2" keeps its own ".2".
    std::filesystem::path path(name);
    if (path.is_relative() && !initialDir_.empty()) {
        path = std::filesystem::path(initialDir_) / path;
    }
    if (!path.has_extension() && !defaultExt_.empty()) {
        path += "." + defaultExt_;
    }
    fileName_ = path.string();
    filterIndex_ = form->FilterCombo()->ItemIndex() + 1;
    return true;
}

TBrowseFolderForm::TBrowseFolderForm(const TBrowseFolderDialog& dialog) {
    SetName("BrowseFolder");
    SetCaption(dialog.Title());
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetClientWidth(400);
    SetClientHeight(96);
    auto* title = CreateNamed<TLabel>(this, "Title");
    title->SetCaption(dialog.Title());
    title->SetBounds(8, 8, 384, 16);
    folder_ = CreateNamed<TEdit>(this, "Folder");
    folder_->SetBounds(8, 32, 384, 21);
    folder_->SetText(dialog.Folder());
    AddButton(this, "OK", mrOk, 236, 64)->SetDefault(true);
    AddButton(this, "Cancel", mrCancel, 317, 64)->SetCancel(true);
    SetActiveControl(folder_);
}

bool TBrowseFolderDialog::Execute() {
    auto* form = Create<TBrowseFolderForm>(nullptr, *this);
    TScopeExit guard{[form] { form->Free(); }};
    // The same form is shown again after a wrong entry, until the user names an existing folder or
    // cancels.
    for (;;) {
        if (form->ShowModal() != mrOk) {
            return false;
        }
        std::string folder = form->FolderEdit()->Text();
        std::error_code ec;
        // The error_code overload does not throw, so a path that cannot be examined counts as not
        // being a folder.
        if (!folder.empty() && std::filesystem::is_directory(folder, ec)) {
            folder_ = folder;
            return true;
        }
        Application().MessageBox("The folder \"" + folder +
                                     "\" does not exist. Type the path of an existing folder.",
                                 title_, mb::Ok | mb::IconWarning);
    }
}

} // namespace lexmend::ui
