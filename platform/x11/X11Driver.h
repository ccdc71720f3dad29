// The X11 driver: every visible form is a top-level window of its own
// pixel size and position, painted with Xft (see TX11Painter); keys and
// mouse actions on our windows become input messages. Keys take the same
// way as on the terminal (focus, Tab, Enter, Esc, Alt accelerators, F10
// and Shift+F10 menus); the mouse acts at pixels. The driver opens a
// connection of its own, so a host program's toolkit is never touched;
// every call runs under TX11ErrorGuard. While a modal form is up the
// keyboard and pointer are grabbed for it, so the host's windows get no
// input; inside a host program (whose call waits for our forms) the
// active form holds the grab as well. A parent window (LEXMEND_X11_PARENT, or the text after
// "x11:") keeps our windows above the host's.
#pragma once

#include "platform/x11/X11Headers.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/UniqueFd.h"
#include "platform/terminal/MenuTracker.h"
#include "platform/terminal/TerminalInput.h"
#include "platform/ui/Driver.h"
#include "platform/ui/RichTextEdit.h"
#include "platform/x11/X11Canvas.h"

namespace lexmend::ui {
class TControl;
}

namespace lexmend::ui::x11 {

class TX11Driver : public TUIDriver {
public:
    // `argument`: a window id ("0x..." or decimal) our windows stay above
    // (empty: LEXMEND_X11_PARENT), or "program" when the lexmend program
    // shows its own forms. Throws Exception when the display cannot be
    // opened.
    explicit TX11Driver(const std::string& argument);
    ~TX11Driver() override;
    TX11Driver(const TX11Driver&) = delete;
    TX11Driver& operator=(const TX11Driver&) = delete;

    void WaitForInput(std::optional<std::int64_t> timerDeadline) override;
    void Wake() override;
    void FormHidden(TForm& form) override;
    void FormDestroyed(TForm& form) override;
    void ActiveFormChanged(TForm* form) override;
    void PopupMenuShown(TPopupMenu& menu, TPoint screenPos) override;
    void PopupMenuClosed(TPopupMenu& menu) override;
    void CursorChanged(TCursor cursor) override;

private:
    struct TWindow {
        Window Id = 0;
        Pixmap Buffer = 0;
        XIC Ic = nullptr; // the input method's context, when there is one
        int Width = 0, Height = 0;
        TRect Placed;
        std::string Caption;
        bool Mapped = false;   // asked to be mapped
        bool Viewable = false; // the server says it is
    };
    // Makes the windows follow the forms, paints them and the menus.
    void Update();
    void SyncWindow(TForm& form, TWindow& w);
    void Paint(TForm& form, TWindow& w, bool active);
    void UpdateMenuWindow();
    void UpdateGrab();
    // Throws Exception once the connection is lost.
    void CheckConnection() const;
    void HandleEvent(XEvent& event);
    void Key(XKeyEvent& event);
    void Button(XButtonEvent& event, bool press);
    void Motion(XMotionEvent& event);
    // The window manager (or anyone) moved one of our windows.
    void Moved(XConfigureEvent& event);
    TForm* FormOf(Window id) const;
    void SetCaption(Window id, const std::string& caption);
    // Dead keys and compose sequences through the X input method.
    void OpenInputMethod();

    // Run as posted input.
    void Mouse(TForm* form, TPoint screen, unsigned button, bool press, Time time,
               TShiftState shift);
    // A left press on a control that selects: where a drag starts from,
    // a double click's word.
    void StartSelecting(TControl& target, TPoint client, bool twice);
    void Drag(TPoint screen);
    bool Clipboard(std::uint16_t key, TShiftState shift);
    void Paste(const std::string& utf8);
    void ServeSelection(XSelectionRequestEvent& request);

    Display* display_ = nullptr;
    XIM im_ = nullptr;
    int screen_ = 0;
    Window root_ = 0, parent_ = 0, menuWindow_ = 0;
    TRect menuPlaced_;
    std::unique_ptr<TX11Fonts> fonts_;
    GC gc_ = nullptr;
    Cursor busyCursor_ = 0;
    bool busy_ = false;
    Atom wmProtocols_, wmDelete_, netWmName_, utf8_, clipboard_, targets_, pasteProperty_;
    std::map<TForm*, TWindow> windows_;
    std::vector<TForm*> activated_; // forms in the order they were last active
    terminal::TMenuTracker menus_;
    terminal::TTerminalInput input_{menus_};
    Window grabbed_ = 0, focused_ = 0;
    bool ownProgram_ = false;
    TUniqueFd wakeRead_, wakeWrite_;
    std::string clipboardText_; // UTF-8 that we own as CLIPBOARD
    // The mouse button held on a control, for clicks, double clicks and
    // drags.
    TControl* pressed_ = nullptr;
    int dragAnchor_ = -1; // -1: no drag
    TRichPos richAnchor_; // where a drag in a rich-text editor began
    int sourceLine_ = 0;  // the line a drag in a source viewer began on
    Time lastPress_ = 0;
    TControl* lastPressed_ = nullptr;
};

} // namespace lexmend::ui::x11
