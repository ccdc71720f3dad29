// The shortcut form: one hot-key field per check command, each with a
// button that clears it; "Ok" stores the four shortcuts in the registry.
#pragma once

#include <string>

#include "platform/ui/Form.h"

namespace lexmend::ui {
class TButton;
class THotKey;
class TLabel;
} // namespace lexmend::ui

namespace lexmend::expert {

class TfrmShortCut : public ui::TForm {
public:
    TfrmShortCut();
    ~TfrmShortCut() override;
    std::string ClassName() const override { return "TfrmShortCut"; }

    void FormCreate();
    void Button1Click();
    void SpeedButton1Click(ui::TButton& sender);

    ui::THotKey* hkForm;
    ui::THotKey* hkSel;
    ui::THotKey* hkSource;
    ui::THotKey* hkPos;
    ui::TButton* SpeedButton1;
    ui::TButton* SpeedButton2;
    ui::TButton* SpeedButton3;
    ui::TButton* SpeedButton4;
    ui::TButton* Button1;
    ui::TButton* Button2;
};

// The form while it is shown, else none.
TfrmShortCut* frmShortCut();

} // namespace lexmend::expert
