// The application object and the screen: the message queue and loop
// (HandleMessage, ProcessMessages), timers, the modal and popup state,
// message boxes, help requests, the screen cursor, the forms in z-order,
// the active form and the monitors of the virtual desktop. A driver (see
// Driver.h) puts all this in front of a person or a program.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/UITypes.h"

namespace lexmend::ui {

class TForm;
class TMenuItem;
class TPopupMenu;
class TTimer;
class TUIDriver;

class TMonitor {
public:
    TMonitor(int index, TRect bounds, bool primary)
        : index_(index), bounds_(bounds), primary_(primary) {}
    int MonitorNum() const { return index_; }
    TRect BoundsRect() const { return bounds_; }
    TRect WorkareaRect() const { return bounds_; }
    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width(); }
    int Height() const { return bounds_.Height(); }
    bool Primary() const { return primary_; }

private:
    int index_;
    TRect bounds_;
    bool primary_;
};

class TScreen {
public:
    TScreen();
    // One monitor of 1024 x 768 pixels until a driver or a test sets others.
    void SetMonitors(const std::vector<TRect>& bounds); // the first is primary
    int MonitorCount() const { return static_cast<int>(monitors_.size()); }
    const TMonitor& Monitors(int index) const { return monitors_.at(index); }
    const TMonitor& PrimaryMonitor() const { return monitors_.front(); }
    // The monitor that shares the most area with r (the nearest when none).
    const TMonitor& MonitorFromRect(const TRect& r) const;
    const TMonitor& MonitorFromPoint(TPoint p) const;
    // The union of all monitors.
    TRect DesktopRect() const;
    int Width() const { return PrimaryMonitor().Width(); }
    int Height() const { return PrimaryMonitor().Height(); }

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c);

    // Forms, topmost last.
    const std::vector<TForm*>& Forms() const { return forms_; }
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TForm* ActiveForm() const { return activeForm_; }
    // A form by class name, by name, or "*" for the active form.
    TForm* FindForm(std::string_view classOrName) const;

private:
    friend class TApplication;
    friend class TForm;
    std::vector<TMonitor> monitors_;
    TCursor cursor_ = TCursor::crDefault;
    std::vector<TForm*> forms_;
    TForm* activeForm_ = nullptr;
};

// A recorded help request (there are no help files to show).
struct THelpRequest {
    std::string HelpFile;
    int Context = 0;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // The driver; the first use creates the one LEXMEND_UI chooses
    // ("headless" when unset, "script:FILE", or a registered one such as
    // "terminal").
    TUIDriver& Driver();
    // The driver if one has been made (drawing notices need no driver).
    TUIDriver* ExistingDriver() const { return driver_.get(); }
    // Replaces the driver (tests, hosts); returns the old one.
    std::unique_ptr<TUIDriver> SetDriver(std::unique_ptr<TUIDriver> driver);

    // Queues a message for the main thread; safe from any thread. Input
    // messages come from drivers; posted ones from code.
    void PostMessage(std::function<void()> message);
    void PostInput(std::function<void()> input);
    // Waits for one message (or timer) and dispatches it.
    void HandleMessage();
    // Dispatches every message pending now and every timer that is due.
    void ProcessMessages();
    // Runs HandleMessage until Terminate.
    void Run();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // Blocks until a message has been posted or the timeout has passed;
    // true when one is pending (for waiting on background threads).
    bool WaitForPosted(int timeoutMs);
    bool MessagePending() const;
    // The thread that runs the message loop.
    std::thread::id MainThreadId() const { return mainThread_; }

    // Milliseconds of the driver's clock.
    std::int64_t Now();

    // The application's message box: text, caption, buttons and icon from
    // mb:: flags; returns mrOk, mrCancel, mrYes or mrNo.
    int MessageBox(std::string_view text, std::string_view caption, unsigned flags);

    // Help: every request is recorded; false as nothing is shown.
    const std::string& HelpFile() const { return helpFile_; }
    void SetHelpFile(std::string f) { helpFile_ = std::move(f); }
    bool HelpContext(int context);
    bool HelpShowContext(const std::string& helpFile, int context);
    const std::vector<THelpRequest>& HelpRequests() const { return helpRequests_; }

    // The first form shown, or one set by the host.
    TForm* MainForm() const { return mainForm_; }
    void SetMainForm(TForm* f) { mainForm_ = f; }
    const std::string& Title() const { return title_; }
    void SetTitle(std::string t) { title_ = std::move(t); }

    // Modal windows, innermost last. A modal loop disables the forms that
    // are shown and enabled when it starts, until it ends; a form shown
    // after that takes input, whoever owns it.
    const std::vector<TForm*>& ModalStack() const { return modalStack_; }
    // Whether the user can reach form f now.
    bool AcceptsInput(const TForm& f) const;
    // Whether a running modal loop keeps form f from taking input.
    bool DisabledByModal(const TForm& f) const;

    // The popup menu on screen, if any, and where it stands.
    TPopupMenu* ActivePopup() const { return popup_; }
    TPoint PopupPosition() const { return popupPos_; }
    // Shows a popup menu until an item is chosen or it is dismissed; the
    // chosen item's click is then posted as a message.
    void TrackPopupMenu(TPopupMenu& menu, TPoint screenPos);
    void ChoosePopupItem(TMenuItem* item); // none dismisses the menu

    // The driver saw the user switch to another window or application.
    void SetActiveForm(TForm* f);

    std::string ClassName() const override { return "TApplication"; }

private:
    friend class TForm;
    friend class TTimer;
    void Dispatch(std::function<void()>& message);
    bool TakeMessage(std::function<void()>& message);
    TTimer* DueTimer();
    std::optional<std::int64_t> NextTimerDeadline();
    void AddForm(TForm* f);
    void RemoveForm(TForm* f);
    bool IsForm(const TForm* f) const;
    void PushModal(TForm* f);
    void PopModal(TForm* f);

    std::unique_ptr<TUIDriver> driver_;
    mutable std::mutex queueLock_;
    std::condition_variable queueSignal_;
    std::deque<std::function<void()>> queue_;
    std::vector<TTimer*> timers_;
    std::vector<TForm*> modalStack_;
    // For each modal loop, the forms it disabled when it started.
    std::vector<std::vector<const TForm*>> modalDisabled_;
    TPopupMenu* popup_ = nullptr;
    TPoint popupPos_;
    TMenuItem* popupChoice_ = nullptr;
    bool popupDone_ = false;
    std::vector<THelpRequest> helpRequests_;
    std::string helpFile_;
    std::string title_ = "lexmend";
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    std::thread::id mainThread_;
};

TApplication& Application();
TScreen& Screen();

} // namespace lexmend::ui
