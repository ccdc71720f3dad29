// Asks for the name of a new custom dictionary.
#pragma once

#include "dialogs/ConfigurationDialogCtrl.h"
#include "dialogs/DialogForm.h"
#include "platform/ui/Form.h"

namespace lexmend::ui {
class TButton;
class TEdit;
class TLabel;
} // namespace lexmend::ui

namespace lexmend {

class TNewCustomDictionary : public TDialogForm {
public:
    TNewCustomDictionary();

    ui::TLabel* EditLabel;
    ui::TEdit* NameEdit;
    ui::TButton* OKButton;
    ui::TButton* CancelButton;
    TConfigurationDialogCtrl* DialogControl;
};

} // namespace lexmend
