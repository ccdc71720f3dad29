// The base of the checker's configuration dialogs (the spelling options,
// the custom dictionaries, the dictionary editor, a new dictionary).
#pragma once

#include "platform/ui/Form.h"

namespace lexmend {

class TDialogForm : public ui::TForm {
protected:
    // A dialog is a window of its own, also when a form owns it: it stands
    // over its owner's form and takes the shared skin.
    void Loaded() override;
};

} // namespace lexmend
