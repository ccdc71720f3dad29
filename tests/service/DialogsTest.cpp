// The options and exclusion dialogs, driven by scripts over the service's
// real options in a temporary registry store.
#include <gtest/gtest.h>

#include "dialogs/Exclude.h"
#include "dialogs/Options.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptDriver.h"
#include "platform/ui/TreeView.h"
#include "service/LexmendGlob.h"
#include "service/ServiceOptionsHost.h"
#include "tests/common/TestUtil.h"

namespace lexmend::test {
namespace {

// Has no leading backslash because glob_ takes it in this form; the registry helpers below put one
// in front when they open a key.
constexpr const char* kKey = "Software\\Vantorel\\LexmendForDelphi";

// The members build a private store, the options over it and the host the dialogs talk to. Tests
// either show a dialog under a script or call the form's handlers directly, then compare the
// options in memory with what reached the registry or the project file.
class ServiceDialogs : public ::testing::Test {
protected:
    // The application owns the driver that script_ points to, so the script must be questioned
    // before SetDriver replaces it. The headless driver then leaves nothing of this test's script
    // for the next one.
    void TearDown() override {
        if (script_) {
            EXPECT_TRUE(script_->Exhausted())
                << "script stopped at line " << script_->CurrentLine();
        }
        ui::Application().SetDriver(std::make_unique<ui::THeadlessDriver>());
    }
    void UseScript(std::string_view text) {
        auto script = std::make_unique<ui::TScriptDriver>("dialogs.ui", text);
        // The raw pointer is taken before ownership moves to the application. A second call
        // replaces the driver and repoints script_, so TearDown asks only about the latest script.
        script_ = script.get();
        ui::Application().SetDriver(std::move(script));
    }
    // Lists the exclusions held in memory, in list order, as "G TButton.Caption" for a global one
    // and "P TForm.Hint" for one of the project.
    std::vector<std::string> Entries() {
        std::vector<std::string> out;
        const TExcludedPropList& list = glob_.Options().ExcludedProps;
        for (int i = 0; i < list.Count(); ++i) {
            const TExcludeProp& e = list.Items(i);
            out.push_back(std::string(e.IsGlobal ? "G " : "P ") + e.ClassName + "." + e.PropName);
        }
        return out;
    }
    // Returns the value names under a subkey of kKey. A key that cannot be opened and a key
    // without values both give an empty list.
    std::vector<std::string> RegistryNames(const std::string& sub) {
        TRegistry reg;
        TStringList names;
        if (reg.OpenKeyReadOnly("\\" + std::string(kKey) + sub)) {
            reg.GetValueNames(names);
        }
        return {names.begin(), names.end()};
    }

    // A store whose user deleted the default exclusions.
    static bool WithoutDefaults() {
        // Creating the key is enough: it exists but holds no values, which keeps the default
        // exclusions out of Entries().
        TRegistry reg;
        return reg.OpenKey("\\" + std::string(kKey) + "\\ExcludeProps", true);
    }

    // Declaration order is initialization order and matters here: the temporary registry comes
    // first, then the empty ExcludeProps key is made in it, and only then is glob_ built on kKey.
    // host_ refers to glob_ and so follows it.
    TTempRegistry registry_;
    TTempDir dir_;
    bool withoutDefaults_ = WithoutDefaults();
    TLexmendGlob glob_{kKey};
    TServiceOptionsHost host_{glob_, nullptr};
    ui::TScriptDriver* script_ = nullptr;
};

TEST_F(ServiceDialogs, WithoutAProjectEveryNewExclusionIsGlobal) {
    // No project was set, so the Project choice is off. The class name arrives filled in from the
    // call, while typing replaces the property name Caption; the 300 letters are cut to 255.
    UseScript("expect TfrmExclude.rbProject.enabled off\n"
              "expect TfrmExclude.edtClassName TButton\n"
              "type TfrmExclude.edtPropName " +
              std::string(300, 'p') +
              "\n"
              "click TfrmExclude.btnOK\n");
    EXPECT_TRUE(ShowExcludeDialog(host_, "TButton", "Caption"));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"G TButton." + std::string(255, 'p')}));
    // Nothing is written until the options are saved.
    EXPECT_TRUE(RegistryNames("\\ExcludeProps").empty());
}

TEST_F(ServiceDialogs, ProjectExclusionsGoToTheProjectFileOnOk) {
    // Setting App.dpr makes project exclusions possible and decides their file: App.xelp in the
    // same folder.
    glob_.SetProject(dir_.File("App.dpr"));
    UseScript("select frmOptions.PageControl1 1\n"
              "click frmOptions.btnAddExclusion\n"
              "type TfrmExclude.edtClassName TForm\n"
              "type TfrmExclude.edtPropName Hint\n"
              "click TfrmExclude.Project\n"
              "click TfrmExclude.btnOK\n"
              "click frmOptions.btnOk\n");
    EXPECT_TRUE(ShowOptionsDialog(host_));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"P TForm.Hint"}));
    // The file holds one CR LF ended line per exclusion, without the P that Entries() adds. The
    // "?" makes a missing file fail visibly instead of passing for an empty one.
    EXPECT_EQ(ReadFileToString(dir_.File("App.xelp")).value_or("?"), "TForm.Hint\r\n");
    EXPECT_TRUE(RegistryNames("\\ExcludeProps").empty());
}

TEST_F(ServiceDialogs, AddingKeepsTheTreeInStepAndRootsExpanded) {
    glob_.Options().ExcludedProps.AddExclusion(std::make_unique<TExcludeProp>("TA", "B"));
    glob_.SetProject(dir_.File("App.dpr"));
    auto* form = ui::TComponent::Create<TfrmOptions>(nullptr, host_);
    form->FillFromOptions();
    // Only the project root is opened, so the checks below can tell a kept state from one where
    // adding opens or closes both roots.
    form->ProjectNode()->SetExpanded(true);
    UseScript("type TfrmExclude.edtClassName TA\n"
              "type TfrmExclude.edtPropName B\n"
              "click TfrmExclude.btnOK\n");
    form->btnAddExclusionClick();
    // TA.B is already in the list, so adding it again must not give the global root a second node.
    EXPECT_EQ(form->GlobalNode()->Count(), 1);
    EXPECT_TRUE(form->ProjectNode()->Expanded());
    EXPECT_FALSE(form->GlobalNode()->Expanded());

    UseScript("type TfrmExclude.edtClassName TP\n"
              "type TfrmExclude.edtPropName Q\n"
              "click TfrmExclude.Project\n"
              "click TfrmExclude.btnOK\n");
    form->btnAddExclusionClick();
    // The new node appears under the project root at once, without another FillFromOptions. The
    // ASSERT guards the Item(0) access that follows.
    ASSERT_EQ(form->ProjectNode()->Count(), 1);
    EXPECT_EQ(form->ProjectNode()->Item(0)->Text(), "TP.Q");
    EXPECT_TRUE(form->ProjectNode()->Expanded());
    form->Free();
}

TEST_F(ServiceDialogs, DeleteAsksAndNeverRemovesARoot) {
    glob_.Options().ExcludedProps.AddExclusion(std::make_unique<TExcludeProp>("TA", "B"));
    glob_.Options().ExcludedProps.AddExclusion(std::make_unique<TExcludeProp>("TC", "D"));
    auto* form = ui::TComponent::Create<TfrmOptions>(nullptr, host_);
    form->FillFromOptions();
    form->Tree->SetSelected(form->GlobalNode());
    form->btnDeleteExclusionClick(); // no question for a root
    // Four nodes are the two roots plus TA.B and TC.D, so nothing was removed.
    EXPECT_EQ(form->Tree->Count(), 4);

    form->Tree->SetSelected(form->GlobalNode()->Item(0));
    // The script answers the confirmation: after "no" both entries stay. The node is then selected
    // again, and "yes" removes TA.B from the options and from the tree alike.
    UseScript("answer no\n");
    form->btnDeleteExclusionClick();
    EXPECT_EQ(Entries().size(), 2u);
    form->Tree->SetSelected(form->GlobalNode()->Item(0));
    UseScript("answer yes\n");
    form->btnDeleteExclusionClick();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"G TC.D"}));
    EXPECT_EQ(form->GlobalNode()->Count(), 1);
    form->Free();
}

TEST_F(ServiceDialogs, CancelKeepsExclusionsInMemoryForTheNextOk) {
    // Cancel treats the two changes differently: the ticked box is dropped, but the exclusion was
    // added to the options when its own dialog closed and stays in memory, unsaved.
    UseScript("select frmOptions.PageControl1 1\n"
              "click frmOptions.btnAddExclusion\n"
              "type TfrmExclude.edtClassName TForm\n"
              "type TfrmExclude.edtPropName Caption\n"
              "click TfrmExclude.btnOK\n"
              "select frmOptions.PageControl1 0\n"
              "check frmOptions.cbComments on\n"
              "click frmOptions.btnCancel\n");
    EXPECT_FALSE(ShowOptionsDialog(host_));
    EXPECT_FALSE(glob_.Options().CheckComments);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"G TForm.Caption"}));
    EXPECT_TRUE(RegistryNames("\\ExcludeProps").empty());

    // The second dialog adds no exclusion, yet its OK writes TForm.Caption left from the first.
    // The same class is added twice and the list counts 2, while the TStrings key ends with the
    // single name TMyStrings.
    UseScript("select frmOptions.PageControl1 2\n"
              "type frmOptions.edtClass TMyStrings\n"
              "click frmOptions.btnAddClass\n"
              "click frmOptions.btnAddClass\n"
              "expect frmOptions.lstClasses.count 2\n"
              "click frmOptions.btnOk\n");
    EXPECT_TRUE(ShowOptionsDialog(host_));
    EXPECT_EQ(RegistryNames("\\ExcludeProps"), (std::vector<std::string>{"TForm.Caption"}));
    EXPECT_EQ(RegistryNames("\\TStrings"), (std::vector<std::string>{"TMyStrings"}));
}

TEST_F(ServiceDialogs, CheckAsCodeIsOffInAFreshStoreAndKeptWhenTicked) {
    EXPECT_FALSE(glob_.Options().CodeProfile);
    UseScript("expect frmOptions.cbCodeProfile.checked off\n"
              "check frmOptions.cbCodeProfile on\n"
              "click frmOptions.btnOk\n");
    EXPECT_TRUE(ShowOptionsDialog(host_));
    EXPECT_TRUE(glob_.Options().CodeProfile);
    // Clearing the value in memory first means that the true read back by Load can come only from
    // the store.
    glob_.Options().CodeProfile = false;
    glob_.Options().Load(); // what the next start reads
    EXPECT_TRUE(glob_.Options().CodeProfile);
}

} // namespace
} // namespace lexmend::test
