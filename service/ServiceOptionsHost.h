// The options dialogs' view of the service: the global state's options,
// the data module's skin and message box.
#pragma once

#include "dialogs/OptionsHost.h"

namespace lexmend {

class TDMStoredComp;
class TLexmendGlob;

class TServiceOptionsHost : public IOptionsHost {
public:
    TServiceOptionsHost(TLexmendGlob& glob, TDMStoredComp* dm) : glob_(glob), dm_(dm) {}
    bool CheckComments() const override;
    void SetCheckComments(bool value) override;
    bool CodeProfile() const override;
    void SetCodeProfile(bool value) override;
    std::string SkinFile() const override;
    void SetSkin(const std::string& fileName) override;
    TStringList StringsClasses() const override;
    void SetStringsClasses(const TStringList& classes) override;
    TExcludedPropList& ExcludedProps() override;
    std::string AppPath() const override;
    bool ProjectSelected() const override;
    void Save() override;
    void StoreExclusion(const TExcludeProp& entry) override;
    int MessageDlg(std::string_view text, unsigned flags) override;
    void ApplySkin(ui::TForm& form) override;
    void ShowConfigDialog(ui::TForm& owner) override;

private:
    TLexmendGlob& glob_;
    TDMStoredComp* dm_;
};

// ShowOptions behind the boundary: selects the project, shows the dialog,
// selects no project again; 1 when the user confirmed the dialog.
int ServiceShowOptions(const char* projectFile);

} // namespace lexmend
