// The exclusion dialog: one class name and property name, global or for
// the selected project, added to the excluded properties on OK.
#pragma once

#include <string>

#include "platform/ui/Form.h"

namespace lexmend::ui {
class TButton;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;
} // namespace lexmend::ui

namespace lexmend {

class IOptionsHost;

class TfrmExclude : public ui::TForm {
public:
    TfrmExclude();
    ui::TLabel* lblClassName = nullptr;
    ui::TEdit* edtClassName = nullptr;
    ui::TLabel* lblPropName = nullptr;
    ui::TEdit* edtPropName = nullptr;
    ui::TGroupBox* grpFilterMode = nullptr;
    ui::TRadioButton* rbGlobal = nullptr;
    ui::TRadioButton* rbProject = nullptr;
    ui::TButton* btnOK = nullptr;
    ui::TButton* btnCancel = nullptr;
    std::string ClassName() const override { return "TfrmExclude"; }
};

// Shows the dialog prefilled with the names; on OK adds the entry (unless
// an equal one is listed) and returns true. With `store` the entry is also
// written at once (the property checker's Filter, which has no OK of its
// own to write it later); otherwise the options dialog's OK writes it.
bool ShowExcludeDialog(IOptionsHost& host, const std::string& className,
                       const std::string& propName, bool store = false);

} // namespace lexmend
