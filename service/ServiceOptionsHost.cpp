/*
 * Passes the options dialogs' reads and writes on to the options object inside the global state,
 * so both sides work on one shared set of values and no copy has to be merged back. Skin, message
 * box and spell dialog calls go through the data module pointer, which may be null.
 * ServiceShowOptions ties it together: it selects the project, runs the dialog on a host of this
 * class and deselects the project again.
 */
#include "service/ServiceOptionsHost.h"

#include "dialogs/Options.h"
#include "platform/ui/Application.h"
#include "service/DMStoredComp.h"
#include "service/LexmendGlob.h"

namespace lexmend {

bool TServiceOptionsHost::CheckComments() const {
    return glob_.Options().CheckComments;
}
void TServiceOptionsHost::SetCheckComments(bool value) {
    glob_.Options().CheckComments = value;
}
bool TServiceOptionsHost::CodeProfile() const {
    return glob_.Options().CodeProfile;
}
void TServiceOptionsHost::SetCodeProfile(bool value) {
    glob_.Options().CodeProfile = value;
}
std::string TServiceOptionsHost::SkinFile() const {
    return glob_.Options().SkinFile();
}
void TServiceOptionsHost::SetSkin(const std::string& fileName) {
    glob_.Options().SetSkin(fileName);
}
TStringList TServiceOptionsHost::StringsClasses() const {
    return glob_.Options().StringsClasses;
}
void TServiceOptionsHost::SetStringsClasses(const TStringList& classes) {
    glob_.Options().StringsClasses.Assign(classes);
}
TExcludedPropList& TServiceOptionsHost::ExcludedProps() {
    return glob_.Options().ExcludedProps;
}
std::string TServiceOptionsHost::AppPath() const {
    return glob_.AppPath();
}
bool TServiceOptionsHost::ProjectSelected() const {
    return !glob_.ProjectFile().empty();
}
void TServiceOptionsHost::Save() {
    glob_.SaveOptions();
}
void TServiceOptionsHost::StoreExclusion(const TExcludeProp& entry) {
    glob_.Options().StoreExclusion(entry, glob_.ProjectFile());
}

int TServiceOptionsHost::MessageDlg(std::string_view text, unsigned flags) {
    // Without a data module the plain application message box asks instead, so the caller still
    // gets an answer.
    if (dm_) {
        return dm_->MessageBox->MessageDlg(text, ui::Application().Title(), flags);
    }
    return ui::Application().MessageBox(text, ui::Application().Title(), flags);
}

void TServiceOptionsHost::ApplySkin(ui::TForm& form) {
    if (dm_) {
        dm_->ApplySkin(form);
    }
}

void TServiceOptionsHost::ShowConfigDialog(ui::TForm& owner) {
    if (dm_) {
        dm_->ZelvikSpell().ShowConfigDialog(&owner);
    }
}

int ServiceShowOptions(const char* projectFile) {
    TLexmendGlob& glob = RequireLexmendGlob();
    TServiceOptionsHost host(glob, DMStoredComp());
    // The host holds a reference to glob, so ProjectSelected and StoreExclusion see this project
    // although the host was made first. A null name counts as no project.
    glob.SetProject(projectFile ? projectFile : "");
    bool ok = false;
    try {
        ok = ShowOptionsDialog(host);
    } catch (...) {
        // The selection must not outlive the dialog, even when it fails.
        glob.SetProject("");
        throw;
    }
    glob.SetProject("");
    return ok ? 1 : 0;
}

} // namespace lexmend
