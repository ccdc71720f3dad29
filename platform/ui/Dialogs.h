// Standard dialogs as forms of their own, so that every driver shows them
// like any other form: the message box, the file-open dialog (title,
// filter, start folder) and the folder browser (with an edit box for
// typing a folder).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Form.h"

namespace lexmend::ui {

class TButton;
class TComboBox;
class TEdit;
class TLabel;

// The form of the application's message box. Its buttons are named after
// their results ("OK", "Cancel", "Yes", "No").
class TMessageBoxForm : public TForm {
public:
    TMessageBoxForm(std::string text, std::string caption, unsigned flags);
    const std::string& MessageText() const { return text_; }
    TMsgIcon Icon() const { return icon_; }
    const std::vector<TButton*>& Buttons() const { return buttons_; }
    // Presses the button with this result; false when there is none.
    bool Answer(TModalResult result);
    std::string ClassName() const override { return "TMessageForm"; }

private:
    std::string text_;
    TMsgIcon icon_ = TMsgIcon::None;
    std::vector<TButton*> buttons_;
    TLabel* label_ = nullptr;
};

// One filter of a file dialog: "Compressed skin (*.skn)" and "*.skn".
struct TFileFilter {
    std::string Description;
    std::string Mask;
};
// Splits "desc|mask|desc|mask".
std::vector<TFileFilter> ParseFileFilter(std::string_view filter);

class TOpenDialog : public TComponent {
public:
    const std::string& Title() const { return title_; }
    void SetTitle(std::string t) { title_ = std::move(t); }
    const std::string& Filter() const { return filter_; }
    void SetFilter(std::string f) { filter_ = std::move(f); }
    int FilterIndex() const { return filterIndex_; } // 1-based
    void SetFilterIndex(int i) { filterIndex_ = i; }
    const std::string& InitialDir() const { return initialDir_; }
    void SetInitialDir(std::string d) { initialDir_ = std::move(d); }
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string f) { fileName_ = std::move(f); }
    const std::string& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(std::string e) { defaultExt_ = std::move(e); }
    // Shows the dialog modally; true (with FileName set) when the user
    // chose a file. A relative name is taken in InitialDir.
    bool Execute();

private:
    std::string title_ = "Open", filter_, initialDir_, fileName_, defaultExt_;
    int filterIndex_ = 1;
};

// The form behind TOpenDialog: "FileName" edit, "Filter" combo box, "OK"
// and "Cancel" buttons.
class TOpenDialogForm : public TForm {
public:
    explicit TOpenDialogForm(const TOpenDialog& dialog);
    TEdit* FileNameEdit() const { return fileName_; }
    TComboBox* FilterCombo() const { return filter_; }
    std::string ClassName() const override { return "TOpenDialog"; }

private:
    TEdit* fileName_;
    TComboBox* filter_;
};

class TBrowseFolderDialog : public TComponent {
public:
    const std::string& Title() const { return title_; }
    void SetTitle(std::string t) { title_ = std::move(t); }
    const std::string& Folder() const { return folder_; }
    void SetFolder(std::string f) { folder_ = std::move(f); }
    // Only existing folders of the file system can be chosen.
    bool Execute();

private:
    std::string title_ = "Browse for Folder", folder_;
};

// The form behind TBrowseFolderDialog: "Folder" edit, "OK" and "Cancel".
class TBrowseFolderForm : public TForm {
public:
    explicit TBrowseFolderForm(const TBrowseFolderDialog& dialog);
    TEdit* FolderEdit() const { return folder_; }
    std::string ClassName() const override { return "TBrowseFolder"; }

private:
    TEdit* folder_;
};

} // namespace lexmend::ui
