// The headless driver: nothing is drawn; a program drives the forms by
// name. FORM is a form's class name, its name, or "*" for the active form;
// CONTROL is a control's name or, for a button, check box, radio button or
// menu item, its caption without the "&". Each action is posted as input
// and performed when the message loop takes it; a failure there throws a
// TUIError. When the loop waits and nothing is queued, OnWait may post the
// next action; without it (or when it posts nothing and no timer is
// pending) the wait fails with an error instead of hanging.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/Errors.h"
#include "platform/ui/Driver.h"

namespace lexmend::ui {

class TComponent;
class TControl;
class TForm;

class TUIError : public Exception {
public:
    using Exception::Exception;
};

class THeadlessDriver : public TUIDriver {
public:
    THeadlessDriver() = default;

    void WaitForInput(std::optional<std::int64_t> timerDeadline) override;
    // A clock of its own that moves only when the loop waits for a timer
    // (or by Advance), so runs are repeatable.
    std::int64_t Now() override { return now_; }
    void Advance(std::int64_t ms) { now_ += ms; }

    // Returns true when it posted input.
    std::function<bool(THeadlessDriver&)> OnWait;

    // Actions (posted as input). `where` prefixes error messages.
    void Click(std::string form, std::string control);
    void Type(std::string form, std::string control, std::string text);
    void Select(std::string form, std::string control, int index);
    // `item` >= 0 ticks an item of a list view.
    void Check(std::string form, std::string control, bool on, int item = -1);
    void Key(std::string keyName);
    void Answer(TModalResult result);
    void Activate(std::string form);
    void CloseForm(std::string form);
    void Popup(std::string form, std::string control);
    void Wait(int ms);
    void SetContext(std::string where) { where_ = std::move(where); }

    // Checks at once: the value of a control's property ("text" when
    // empty; also caption, checked, enabled, visible, itemindex, count,
    // active). Throws TUIError when it differs or nothing matches.
    void Expect(std::string_view form, std::string_view control, std::string_view property,
                std::string_view text) const;
    // The current value as Expect sees it.
    static std::string PropertyValue(const TComponent& c, std::string_view property);
    // A description of every form and its controls.
    static std::string Dump();

    // Lookups as the actions do them; they throw TUIError when not found.
    static TForm& ResolveForm(std::string_view name);
    static TComponent& ResolveControl(TForm& form, std::string_view name);

    // What the loop told the driver (for tests and hosts).
    int InvalidateCount() const { return invalidates_; }
    std::thread::id LastInvalidateThread() const { return invalidateThread_; }
    void Invalidate(TForm* form) override;

protected:
    // Runs once per wait before OnWait; true when it posted input.
    virtual bool NextInput() { return false; }
    // The text that ends a wait without input.
    virtual std::string NoInputMessage() const;
    std::string where_;

private:
    void Post(std::function<void()> action);
    std::int64_t now_ = 0;
    int idleWaits_ = 0;
    int invalidates_ = 0;
    std::thread::id invalidateThread_;
};

} // namespace lexmend::ui
