// The about box: the product name, the expert's and the library's
// versions, the maker's notice.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Form.h"

namespace lexmend::ui {
class TButton;
class TLabel;
} // namespace lexmend::ui

namespace lexmend::expert {

class TGlyphImage;

class TlexmendAbout : public ui::TForm {
public:
    TlexmendAbout();
    std::string ClassName() const override { return "TlexmendAbout"; }

    TGlyphImage* Image1;
    ui::TLabel* lbName;
    ui::TLabel* lbIDE;
    ui::TLabel* lbDll;
    ui::TLabel* lbCR;
    ui::TButton* Button1;
};

// "%d.%d.%d" from bytes 3, 2 and 1 of a version number.
std::string FormatVersion(std::uint32_t version);
// Shows the about box modally and frees it.
void ShowAbout(const std::string& productName, const std::string& expertVersion,
               const std::string& libraryVersion);

} // namespace lexmend::expert
