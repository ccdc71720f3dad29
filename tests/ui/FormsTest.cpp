// Forms through the headless driver: modal and non-modal runs, activation,
// message boxes, deferred release, placement and timers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Timer.h"
#include "tests/ui/UiFixture.h"

namespace lexmend::ui::test {
namespace {

// A small dialog with an edit, a default button and a cancel button, used both modally and not.
// The driver can address it by its class or by the name set here, and CreateNamed gives it another
// name where a test needs several at once.
class TTestDialog : public TForm {
public:
    TTestDialog() {
        SetName("TestDialog");
        SetCaption("Test");
        SetClientWidth(300);
        SetClientHeight(120);
        edit = CreateNamed<TEdit>(this, "NameEdit");
        ok = CreateNamed<TButton>(this, "OKButton");
        ok->SetCaption("&OK");
        ok->SetDefault(true);
        // With a modal result set, a click alone ends ShowModal with that value. Tests that want
        // the dialog to stay open set it back to mrNone.
        ok->SetModalResult(mrOk);
        cancel = CreateNamed<TButton>(this, "CancelButton");
        cancel->SetCaption("Cancel");
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
    }
    // The form owns its three controls; these pointers are valid as long as the form is.
    TEdit* edit;
    TButton* ok;
    TButton* cancel;
};

using FormsTest = UiTest;

TEST_F(FormsTest, ModalDialogEndsWithTheResultOfTheScriptedInput) {
    // One way to end the dialog: the input to give and the result ShowModal should return for it.
    struct Case {
        const char* name;
        std::function<void(THeadlessDriver&)> input;
        TModalResult result;
    };
    const std::vector<Case> cases = {
        {"click OK by caption", [](THeadlessDriver& d) { d.Click("TTestDialog", "OK"); }, mrOk},
        {"click Cancel by name", [](THeadlessDriver& d) { d.Click("TestDialog", "CancelButton"); },
         mrCancel},
        {"Enter presses the default button", [](THeadlessDriver& d) { d.Key("Enter"); }, mrOk},
        {"Esc presses the cancel button", [](THeadlessDriver& d) { d.Key("Esc"); }, mrCancel},
        {"close request", [](THeadlessDriver& d) { d.CloseForm("*"); }, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* dialog = TComponent::Create<TTestDialog>(nullptr);
        std::vector<std::string> events;
        dialog->OnShow = [&](TForm&) { events.push_back("show"); };
        dialog->OnClose = [&](TForm&, TCloseAction&) { events.push_back("close"); };
        // Input is given once. A further wait gets false, so a dialog that failed to close would
        // end in an error and not in an endless loop.
        bool given = false;
        driver_->OnWait = [&](THeadlessDriver& d) {
            if (given) {
                return false;
            }
            given = true;
            // These checks have to run inside the modal loop, because ShowModal has already hidden
            // the dialog when it returns.
            EXPECT_TRUE(dialog->Visible());
            EXPECT_TRUE(dialog->Active());
            c.input(d);
            return true;
        };
        EXPECT_EQ(dialog->ShowModal(), c.result);
        EXPECT_FALSE(dialog->Visible());
        EXPECT_EQ(events, (std::vector<std::string>{"show", "close"}));
        EXPECT_TRUE(Application().ModalStack().empty());
        // ShowModal hides the dialog but doesn't destroy it, so each round frees its own.
        dialog->Free();
    }
}

TEST_F(FormsTest, CloseQueryCanKeepAModalDialogOpen) {
    auto* dialog = TComponent::Create<TTestDialog>(nullptr);
    int asked = 0;
    // The first request sets asked to 1 and is refused; the second makes it 2 and is allowed.
    dialog->OnCloseQuery = [&](TForm&, bool& canClose) { canClose = ++asked > 1; };
    int waits = 0;
    driver_->OnWait = [&](THeadlessDriver& d) {
        ++waits;
        d.Click("*", "OK");
        return true;
    };
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(asked, 2);
    // After the refusal the loop waits again, so the same click is given a second time. The result
    // of the refused click must not end the loop on its own.
    EXPECT_EQ(waits, 2);
}

TEST_F(FormsTest, NonModalFormLivesUntilAButtonEndsItAndIsReleasedLater) {
    auto* form = TComponent::Create<TTestDialog>(nullptr);
    bool done = false, destroyed = false;
    // Without a modal result the click does nothing but call the handler, which decides itself
    // when the form goes.
    form->ok->SetModalResult(mrNone);
    // The handler runs inside a button that the form owns. Release puts the destruction off;
    // freeing the form right here would destroy the button during its own click.
    form->ok->OnClick = [&](TControl&) {
        done = true;
        form->Release();
    };
    form->OnDestroy = [&](TForm&) { destroyed = true; };
    form->Show();
    int step = 0;
    driver_->OnWait = [&](THeadlessDriver& d) {
        // First some typing, then the button; the form is kept alive by
        // the loop alone.
        if (step == 0) {
            d.Type("TestDialog", "NameEdit", "abc");
        } else if (step == 1) {
            d.Click("TestDialog", "OK");
        } else {
            return false;
        }
        ++step;
        return true;
    };
    // Show returns at once, so the test has to run the loop itself. The condition is set by the
    // handler of the scripted click.
    RunUntil([&] { return done; });
    EXPECT_EQ(form->edit->Text(), "abc");
    // Released, not yet freed: the release waits for the pending messages.
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(Screen().FindForm("TestDialog"), form);
    // The posted release is carried out here. The form pointer must not be used from this point
    // on, so the check goes through the screen's list.
    Application().ProcessMessages();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Screen().FindForm("TestDialog"), nullptr);
}

TEST_F(FormsTest, ActivationMovesBetweenFormsWithEvents) {
    auto* a = TComponent::CreateNamed<TTestDialog>(nullptr, "A");
    auto* b = TComponent::CreateNamed<TTestDialog>(nullptr, "B");
    std::vector<std::string> log;
    for (TForm* f : {static_cast<TForm*>(a), static_cast<TForm*>(b)}) {
        f->OnActivate = [&log](TForm& x) { log.push_back(x.Name() + "+"); };
        f->OnDeactivate = [&log](TForm& x) { log.push_back(x.Name() + "-"); };
    }
    a->Show();
    b->Show();
    // The form losing activation is told before the one gaining it.
    EXPECT_EQ(log, (std::vector<std::string>{"A+", "A-", "B+"}));
    EXPECT_EQ(Screen().ActiveForm(), b);
    EXPECT_EQ(Screen().Forms().back(), b); // on top

    log.clear();
    driver_->Activate("A");
    // Activate is queued like other input, and a single message is enough to carry it out.
    Application().HandleMessage();
    EXPECT_EQ(log, (std::vector<std::string>{"B-", "A+"}));
    EXPECT_EQ(Screen().Forms().back(), a);

    log.clear();
    // Hiding the active form hands activation to the form that is still visible.
    a->Hide();
    EXPECT_EQ(log, (std::vector<std::string>{"A-", "B+"}));
    EXPECT_TRUE(b->Active());
}

TEST_F(FormsTest, InputBehindAModalWindowIsRefused) {
    auto* back = TComponent::CreateNamed<TTestDialog>(nullptr, "Back");
    back->Show();
    auto* front = TComponent::CreateNamed<TTestDialog>(nullptr, "Front");
    driver_->OnWait = [&](THeadlessDriver& d) {
        d.Click("Back", "OK");
        return true;
    };
    try {
        // The driver's input is carried out inside the modal loop, so its error comes out of
        // ShowModal.
        front->ShowModal();
        FAIL() << "the click behind the modal window went through";
    } catch (const TUIError& e) {
        // The driver raises TUIError for other mistakes too, such as a button that doesn't exist.
        // Checking the text makes sure that this one is about the modal window.
        EXPECT_NE(std::string(e.what()).find("behind a modal window"), std::string::npos)
            << e.what();
    }
}

// A modal loop disables the forms shown and enabled when it starts; a form
// shown later takes input whoever owns it, until a further modal loop
// disables it in turn; a disabled form is never switched on by the loop.
TEST_F(FormsTest, AModalLoopDisablesOnlyTheFormsShownWhenItStarts) {
    auto* before = TComponent::CreateNamed<TTestDialog>(nullptr, "Before");
    before->Show();
    auto* off = TComponent::CreateNamed<TTestDialog>(nullptr, "Off");
    off->Show();
    // Disabled before the modal loop starts, to prove below that the loop's end restores just the
    // forms it had disabled itself.
    off->SetEnabled(false);
    auto* later = TComponent::CreateNamed<TTestDialog>(nullptr, "Later"); // hidden, unowned
    auto* modal = TComponent::CreateNamed<TTestDialog>(nullptr, "Modal");
    auto* inner = TComponent::CreateNamed<TTestDialog>(nullptr, "Inner");
    // With no modal result the click shows Later and leaves Modal running, so the two are open
    // together.
    modal->ok->SetModalResult(mrNone);
    modal->ok->OnClick = [&](TControl&) { later->Show(); };
    later->ok->SetModalResult(mrNone);
    std::vector<std::string> steps;
    // This starts a second modal loop from a click handled in the first. The handler doesn't
    // return until Inner closes, and the outer loop is held up as long.
    later->ok->OnClick = [&](TControl&) {
        steps.push_back("later clicked");
        inner->ShowModal();
    };
    int step = 0;
    driver_->OnWait = [&](THeadlessDriver& d) {
        // Each wait advances the script by one step, so every step starts when the input of the
        // one before has been dealt with. Steps 2 and 3 are asked for by different loops, Inner's
        // and Modal's.
        switch (step++) {
        case 0:
            EXPECT_FALSE(Application().AcceptsInput(*before));
            EXPECT_TRUE(Application().AcceptsInput(*modal));
            d.Click("Modal", "OKButton"); // shows Later
            return true;
        case 1:
            EXPECT_TRUE(Application().AcceptsInput(*later));
            d.Type("Later", "NameEdit", "typed");
            d.Click("Later", "OKButton"); // runs Inner modally
            return true;
        case 2:
            // Inner's loop disables all forms open at its start, the outer modal dialog among
            // them.
            EXPECT_FALSE(Application().AcceptsInput(*later));
            EXPECT_FALSE(Application().AcceptsInput(*modal));
            EXPECT_TRUE(Application().AcceptsInput(*inner));
            d.Click("Inner", "OKButton");
            return true;
        case 3:
            // When Inner ends, the forms its loop disabled take input again, while Before stays
            // disabled until the outer loop ends.
            EXPECT_TRUE(Application().AcceptsInput(*later));
            d.Click("Modal", "CancelButton");
            return true;
        default:
            return false;
        }
    };
    EXPECT_EQ(modal->ShowModal(), mrCancel);
    // Four waits and no more: a fifth would have raised the count, even though its branch gives no
    // input.
    EXPECT_EQ(step, 4);
    EXPECT_EQ(steps, (std::vector<std::string>{"later clicked"}));
    EXPECT_EQ(later->edit->Text(), "typed");
    EXPECT_TRUE(Application().AcceptsInput(*before));
    EXPECT_FALSE(Application().AcceptsInput(*off));
    EXPECT_FALSE(off->Enabled());
    for (TForm* f : {static_cast<TForm*>(before), static_cast<TForm*>(off),
                     static_cast<TForm*>(later), static_cast<TForm*>(modal),
                     static_cast<TForm*>(inner)}) {
        f->Free();
    }
}

TEST_F(FormsTest, MessageBoxIsAnsweredYesOrNo) {
    for (TModalResult answer : {mrYes, mrNo}) {
        std::string seen;
        driver_->OnWait = [&](THeadlessDriver& d) {
            // The box's text doubles as the mark that the answer was given, so it is filled once
            // per round.
            if (!seen.empty()) {
                return false;
            }
            auto* box = dynamic_cast<TMessageBoxForm*>(Screen().ActiveForm());
            EXPECT_NE(box, nullptr);
            // EXPECT_NE records a failure but carries on, so the null case has to leave here
            // before the box is used.
            if (!box) {
                return false;
            }
            seen = box->Caption() + "|" + box->MessageText();
            EXPECT_EQ(box->Icon(), TMsgIcon::Warning);
            EXPECT_EQ(box->Buttons().size(), 2u);
            d.Answer(answer);
            return true;
        };
        int result = Application().MessageBox("Delete this custom dictionary?",
                                              "Confirmation:", mb::YesNo | mb::IconExclamation);
        EXPECT_EQ(result, answer);
        EXPECT_EQ(seen, "Confirmation:|Delete this custom dictionary?");
        EXPECT_EQ(Screen().FindForm("TMessageForm"), nullptr); // freed
    }
}

TEST_F(FormsTest, AnsweringWithAButtonTheBoxLacksIsAnError) {
    driver_->OnWait = [&](THeadlessDriver& d) {
        d.Answer(mrYes);
        return true;
    };
    // The box has just an OK button. The driver refuses the answer inside the box's own loop, and
    // the error passes out through MessageBox.
    EXPECT_THROW(Application().MessageBox("Done.", "Spelling", mb::Ok | mb::IconInformation),
                 TUIError);
}

TEST_F(FormsTest, PlacementRulesUseTheMonitorsOfTheDesktop) {
    // The second monitor stands to the right of the first and is smaller. Together they make a
    // desktop 1824 wide and 768 high.
    Screen().SetMonitors({Bounds(0, 0, 1024, 768), Bounds(1024, 0, 800, 600)});
    auto* owner = TComponent::Create<TTestDialog>(nullptr);
    // The owner lies wholly on the second monitor, which is why centring on the screen uses that
    // one.
    owner->SetBounds(1100, 100, 400, 300);
    struct Case {
        TPosition position;
        TPoint expected; // top left of a 216 x 152 form
        int monitor;
    };
    // Worked out, the centres put the form at (1316, 224) on the owner's screen, (804, 308) on the
    // desktop and (1192, 174) over the owner. The desktop case ends at 1020, just inside the first
    // monitor, hence monitor 0.
    const std::vector<Case> cases = {
        {TPosition::poDesigned, {1050, 20}, 1},
        {TPosition::poScreenCenter, {1024 + (800 - 216) / 2, (600 - 152) / 2}, 1},
        {TPosition::poDesktopCenter, {(1824 - 216) / 2, (768 - 152) / 2}, 0},
        {TPosition::poOwnerFormCenter, {1100 + (400 - 216) / 2, 100 + (300 - 152) / 2}, 1},
    };
    for (const auto& c : cases) {
        auto* form = TComponent::Create<TForm>(owner);
        form->SetBounds(1050, 20, 216, 152);
        form->SetPosition(c.position);
        // Show applies the position rule, so both the bounds and the rule have to be set before
        // it.
        form->Show();
        EXPECT_EQ((TPoint{form->Left(), form->Top()}), c.expected) << static_cast<int>(c.position);
        EXPECT_EQ(form->Monitor().MonitorNum(), c.monitor);
        EXPECT_EQ(form->OwnerForm(), owner);
        form->Free();
    }
}

TEST_F(FormsTest, TimersFireFromTheLoopOnceOrRepeatedly) {
    auto* oneShot = TComponent::Create<TTimer>(nullptr);
    oneShot->SetInterval(5);
    oneShot->SetOneShot(true);
    int fired = 0;
    oneShot->OnTimer = [&](TTimer&) { ++fired; };
    // Nobody gives input: the driver lets time pass to the timer.
    Application().HandleMessage();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(oneShot->Enabled());
    // The driver keeps its own clock and moves it straight to the time the timer is due, so the
    // test doesn't really wait and the value is exact.
    EXPECT_EQ(driver_->Now(), 5);
    // Nothing is left to wait for.
    EXPECT_THROW(Application().HandleMessage(), TUIError);

    auto* repeating = TComponent::Create<TTimer>(nullptr);
    repeating->SetInterval(100);
    int ticks = 0;
    // The third tick turns the timer off, which is also what ends RunUntil below.
    repeating->OnTimer = [&](TTimer& t) {
        if (++ticks == 3) {
            t.SetEnabled(false);
        }
    };
    RunUntil([&] { return !repeating->Enabled(); });
    EXPECT_EQ(ticks, 3);
    // The clock stood at 5 when this timer was made, and three intervals of 100 bring it to 305.
    EXPECT_EQ(driver_->Now(), 305);
    EXPECT_EQ(fired, 1);
}

TEST_F(FormsTest, HelpRequestsAreRecorded) {
    auto* form = TComponent::Create<TTestDialog>(nullptr);
    form->SetHelpFile("lexmend.hlp");
    form->Show();
    // The application keeps requests in a growing list, so the test compares with the count before
    // its own call.
    std::size_t before = Application().HelpRequests().size();
    // The call returns false here and yet the request is recorded. The file name comes from the
    // shown form, since the call passes just the context number.
    EXPECT_FALSE(Application().HelpContext(42));
    ASSERT_EQ(Application().HelpRequests().size(), before + 1);
    EXPECT_EQ(Application().HelpRequests().back().HelpFile, "lexmend.hlp");
    EXPECT_EQ(Application().HelpRequests().back().Context, 42);
}

// A fresh process in which the application is made before the screen, as a
// program that creates its forms owned by the application does; the forms
// still alive at exit are destroyed with the application.
TEST(FormsAtExit, FormsTheApplicationOwnsAreDestroyedCleanly) {
    // In this style the child process starts the test program anew instead of going on from a copy
    // of this one, so no application or screen from earlier tests exists in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child. std::exit runs the destructors of static objects, which is the
    // part under test: a crash there would end the process with something other than code 0.
    EXPECT_EXIT(
        {
            TApplication& app = Application();
            auto* form = TComponent::Create<TTestDialog>(&app);
            form->Show();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace lexmend::ui::test
