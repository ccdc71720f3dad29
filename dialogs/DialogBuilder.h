// Small helpers shared by the dialogs: placing a named control and freeing a
// form made for one showing.
#pragma once

#include "platform/ScopeExit.h"
#include "platform/ui/Component.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"

namespace lexmend::dialogs {

// Creates control `name` owned by `owner`, inside `parent`, at the given
// pixel bounds.
template <class T>
T* MakeControl(ui::TComponent* owner, ui::TWinControl* parent, const char* name, int left, int top,
               int width, int height) {
    T* c = ui::TComponent::CreateNamed<T>(owner, name);
    if (parent) {
        c->SetParent(parent);
    }
    c->SetBounds(left, top, width, height);
    return c;
}

// Creates control `name` of `form`, at the given pixel bounds.
template <class T>
T* MakeControl(ui::TForm* form, const char* name, int left, int top, int width, int height) {
    return MakeControl<T>(form, nullptr, name, left, top, width, height);
}

// The frame the engine's modal dialogs share: named `name`, a fixed dialog
// border with only the system-menu icon, centred over the owner form, with
// the given client size in pixels.
inline void SetUpOwnerCentredDialog(ui::TForm& form, const char* name, int clientWidth,
                                    int clientHeight) {
    form.SetName(name);
    form.SetBorderStyle(ui::TFormBorderStyle::bsDialog);
    form.SetBorderIcons(ui::biSystemMenu);
    form.SetPosition(ui::TPosition::poOwnerFormCenter);
    form.SetClientWidth(clientWidth);
    form.SetClientHeight(clientHeight);
}

// Frees a dialog made for one showing when the returned guard goes, also
// when showing it fails.
[[nodiscard]] inline auto FreeOnExit(ui::TForm* form) {
    return TScopeExit{[form] { form->Free(); }};
}

} // namespace lexmend::dialogs
