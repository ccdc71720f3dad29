// The user interface of one call into liblexmend.so. A host that runs the
// window system itself has set its driver, and the call uses it. Otherwise
// LEXMEND_UI names the driver; without it the call takes the terminal when
// standard input and output are one, and fails at once with a message
// otherwise, instead of waiting for input nobody can give. A terminal the
// call took is given back when the call returns, so the host's own output
// never lands on top of an old dialog.
#pragma once

namespace lexmend {

class TExportUi {
public:
    // Throws Exception when there is no way to show a dialog.
    TExportUi();
    ~TExportUi();
    TExportUi(const TExportUi&) = delete;
    TExportUi& operator=(const TExportUi&) = delete;

private:
    bool restore_ = false;
};

} // namespace lexmend
