// What the options and exclusion dialogs need of the service that shows
// them: the options they edit, the shared skin, the message box and the
// spelling configuration dialog.
#pragma once

#include <string>
#include <string_view>

#include "dialogs/ExcludeProp.h"
#include "platform/StringList.h"

namespace lexmend::ui {
class TForm;
} // namespace lexmend::ui

namespace lexmend {

class IOptionsHost {
public:
    virtual ~IOptionsHost() = default;
    virtual bool CheckComments() const = 0;
    virtual void SetCheckComments(bool value) = 0;
    // Check as code (the code profile); off in a fresh store.
    virtual bool CodeProfile() const = 0;
    virtual void SetCodeProfile(bool value) = 0;
    virtual std::string SkinFile() const = 0;
    // Selects and loads a skin at once (a missing file changes nothing).
    virtual void SetSkin(const std::string& fileName) = 0;
    virtual TStringList StringsClasses() const = 0;
    virtual void SetStringsClasses(const TStringList& classes) = 0;
    virtual TExcludedPropList& ExcludedProps() = 0;
    // The installation folder ending in "/", or empty.
    virtual std::string AppPath() const = 0;
    virtual bool ProjectSelected() const = 0;
    // Writes the options; throws Exception when it cannot.
    virtual void Save() = 0;
    // Writes one exclusion to where its scope keeps it (the registry, or the
    // selected project's exclusion file), leaving the other stored entries
    // as they are; throws Exception when it cannot.
    virtual void StoreExclusion(const TExcludeProp& entry) = 0;
    // The skinned message box; returns the button's result.
    virtual int MessageDlg(std::string_view text, unsigned flags) = 0;
    virtual void ApplySkin(ui::TForm& form) = 0;
    // The spelling configuration dialog, over `owner`.
    virtual void ShowConfigDialog(ui::TForm& owner) = 0;
};

} // namespace lexmend
