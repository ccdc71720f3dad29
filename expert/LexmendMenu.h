// The expert's menu controller: builds the "Lexmend" menu in the IDE's
// main menu, decides which items are enabled, and runs the commands
// behind them (source and form checks, options, shortcuts, property
// editor switches, about box).
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "expert/ExcludedProps.h"
#include "expert/IdeAccess.h"
#include "platform/StringList.h"

namespace lexmend::ui {
class TMainMenu;
class TMenuItem;
} // namespace lexmend::ui

namespace lexmend::expert {

inline constexpr long kMenuTag = 666;
inline constexpr long kTagForm = 10, kTagSelected = 11, kTagSource = 12, kTagSourceAtPos = 13;

class TLexmendMenu {
public:
    explicit TLexmendMenu(lexmend::ide::IBorlandIDEServices& services);
    ~TLexmendMenu();
    TLexmendMenu(const TLexmendMenu&) = delete;
    TLexmendMenu& operator=(const TLexmendMenu&) = delete;

    void AddMenuItem();
    void RemoveMenuItem();
    void CheckEnabled();
    bool CanCheckSource();
    bool CanCheckForm();
    void RefeshTStringsList();
    std::string GetProjectName();
    void GetEditorPos(int& column, int& line);

    void CurrentFormClick(ui::TMenuItem& sender);
    void CurrentSourceClick(ui::TMenuItem& sender);
    void OptionCLick();
    void ShortCutClick();
    void AboutClick();
    void WriteStringsEditor(ui::TMenuItem& sender);
    void WriteTStringsEditor(ui::TMenuItem& sender);
    void AllFormsClick() {}
    void AllSourceClick() {}
    void SelectedCompontentsClick() {}

    bool Busy() const { return busy_; }
    bool MenuCreated() const { return menuCreated_; }
    const TStringList& TStringsClasses() const { return tstrings_; }
    const TExcludedPropList& ExcludedProps() const { return excluded_; }
    // The file being checked (kept for the classic callbacks).
    const std::string& CheckedFile() const { return fileName_; }
    lexmend::ide::IBorlandIDEServices& Services() { return *services_; }
    lexmend::ide::TIToolServices* ToolServices() { return toolServices_; }
    TIdeAccess& Ide() { return *ide_; }
    // An error a callback met; rethrown when the library's call returns.
    void KeepCallbackError(std::exception_ptr e) {
        if (!callbackError_) {
            callbackError_ = e;
        }
    }

private:
    // The module in front and whether one of its editors is a source
    // (or form) editor.
    bool CurrentModuleHas(bool source);

    lexmend::ide::IBorlandIDEServices* services_;
    lexmend::ide::TIToolServices* toolServices_ = nullptr;
    std::unique_ptr<TIdeAccess> ide_;
    ui::TMainMenu* mainMenu_ = nullptr;
    bool menuCreated_ = false;
    bool busy_ = false;
    TStringList tstrings_;
    TExcludedPropList excluded_;
    std::string fileName_;
    std::exception_ptr callbackError_;

    ui::TMenuItem* top_ = nullptr;
    ui::TMenuItem* form_ = nullptr;
    ui::TMenuItem* selected_ = nullptr;
    ui::TMenuItem* source_ = nullptr;
    ui::TMenuItem* sourceAtPos_ = nullptr;
};

} // namespace lexmend::expert
