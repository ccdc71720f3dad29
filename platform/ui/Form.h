// Forms: top-level windows. A form owns its components, has a caption, a
// frame, a placement rule applied when it is first shown, and takes part in
// activation (one active form at a time, with OnActivate / OnDeactivate).
// Show and Hide for non-modal use, ShowModal runs the message loop until a
// modal result is set, Release frees the form once the pending messages are
// handled.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Control.h"

namespace lexmend::ui {

class TButton;
class TMainMenu;
class TMonitor;

enum class TPosition {
    poDesigned,       // stays where Left and Top put it
    poDefault,        // the window system chooses position and size
    poDefaultPosOnly, // the window system chooses the position
    poScreenCenter,   // centre of the monitor that holds it
    poDesktopCenter,  // centre of the whole desktop
    poMainFormCenter, // over the application's main form
    poOwnerFormCenter // over the owner form
};
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm : public TWinControl {
public:
    TForm();
    ~TForm() override;

    void SetCaption(std::string text) override;
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle b);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons b) { borderIcons_ = b; }
    TPosition Position() const { return position_; }
    void SetPosition(TPosition p) { position_ = p; }
    // The frame: one character cell on each side, the caption in the top one.
    int ClientWidth() const override;
    int ClientHeight() const override;
    TPoint ClientOrigin() const override;
    // Client size as designed: SetClientWidth/Height keep the frame.

    void Show();
    void Hide();
    void SetVisible(bool v) override;
    // Runs the message loop until ModalResult is set (by a button, by
    // Close, or by code) and the close is allowed; returns the result.
    TModalResult ShowModal();
    bool Modal() const { return modal_; }
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }
    // A close request (close icon, Esc on a dialog, or code): OnCloseQuery,
    // then OnClose with the action (caHide; caFree releases the form).
    // A modal form gets ModalResult mrCancel unless it has one.
    void Close();
    // Frees the form after the messages now pending have been handled.
    void Release();
    bool Releasing() const { return releasing_; }

    bool Active() const;
    // Makes this the active form and brings it to the front.
    void Activate();
    // The control that has or gets the focus on this form.
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* c);
    // Focus to the next (or previous) tab stop.
    void SelectNext(bool forward);
    // The buttons Enter and Esc press.
    TButton* DefaultButton() const;
    TButton* CancelButton() const;
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool k) { keyPreview_ = k; }
    // A key for the active form: KeyPreview, then the focused control,
    // then Enter and Esc for the default and cancel buttons, Tab for the
    // focus and menu shortcuts. Returns true when something used it.
    bool PerformKey(std::uint16_t key, TShiftState shift) override;
    bool PerformChar(char ch) override;

    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* m) { menu_ = m; }
    const std::string& HelpFile() const { return helpFile_; }
    void SetHelpFile(std::string f) { helpFile_ = std::move(f); }
    // The window this one stays above (its window parent), or none.
    TForm* PopupParent() const { return popupParent_; }
    void SetPopupParent(TForm* f) { popupParent_ = f; }
    // The nearest form in the owner chain, or none.
    TForm* OwnerForm() const;
    // The monitor that shows most of the form.
    const TMonitor& Monitor() const;
    // Applies the placement rule now (Show does it the first time).
    void ApplyPosition();

    std::function<void(TForm&)> OnCreate;
    std::function<void(TForm&)> OnShow;
    std::function<void(TForm&)> OnHide;
    std::function<void(TForm&)> OnActivate;
    std::function<void(TForm&)> OnDeactivate;
    std::function<void(TForm&, bool& canClose)> OnCloseQuery;
    std::function<void(TForm&, TCloseAction& action)> OnClose;
    std::function<void(TForm&)> OnDestroy;

protected:
    void Loaded() override;

private:
    friend class TApplication;
    friend class TControl;
    void DoActivate(bool active);
    // A control on the form is being destroyed: it loses the focus quietly.
    void ForgetControl(const TControl* c);
    // Showing changed: tab sheets and other controls learn it.
    void ShowingChanged();

    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TPosition position_ = TPosition::poDesigned;
    bool positioned_ = false;
    bool modal_ = false;
    bool releasing_ = false;
    bool keyPreview_ = false;
    TModalResult modalResult_ = mrNone;
    TWinControl* activeControl_ = nullptr;
    TMainMenu* menu_ = nullptr;
    TForm* popupParent_ = nullptr;
    std::string helpFile_;
};

} // namespace lexmend::ui
