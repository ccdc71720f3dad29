// The spell dialog: the word a run stopped at, a replacement field, the
// suggestions and the command buttons. It talks to the spell checker only
// through its DialogControl.
#pragma once

#include <functional>
#include <string>

#include "dialogs/ConfigurationDialogCtrl.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"

namespace lexmend {

class TlxSpellForm : public ui::TForm {
public:
    TlxSpellForm();

    // Run for every dialog form once it has its owner: the host gives it
    // its skin here.
    static inline std::function<void(ui::TForm&)> ApplySkin;

    ui::TLabel* NotFoundText;
    ui::TEdit* NotFoundEdit;
    ui::TLabel* ReplaceWithText;
    ui::TEdit* ReplaceWithEdit;
    ui::TLabel* SuggestionsText;
    ui::TListBox* SuggestionsListbox;
    ui::TButton* btnIgnore;
    ui::TButton* btnIgnoreAll;
    ui::TButton* btnChange;
    ui::TButton* btnChangeAll;
    ui::TButton* btnAdd;
    ui::TButton* btnOptions;
    ui::TButton* btnCancel;
    TConfigurationDialogCtrl* DialogControl;

    bool RepeatedMode() const { return repeated_; }
    bool Deactivated() const { return deactivated_; }

    void SetCaptions();
    // Options, Ignore, Change, Add, the replacement field and the list.
    void EnableControls(bool Enable);
    void ShowWord(const std::string& Word, bool Repeated);
    // Change and Change All need a replacement (normal mode only).
    void UpdateChangeButton();
    // The button Enter presses for the word shown.
    void SetDefaultButton(ui::TButton* button);

protected:
    void Loaded() override;

private:
    bool Allowed(TSpellDialogCommand command) const;
    bool AddAllowed() const;

    bool repeated_ = false;
    bool deactivated_ = false;
};

} // namespace lexmend
