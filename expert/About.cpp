/*
 * Builds the about box in code and shows it. The constructor creates the picture, the labels and
 * the OK button at fixed bounds; ShowAbout makes a form on the stack, fills in the captions that
 * vary and runs it modally. FormatVersion does not touch the form and turns a packed version
 * number into text.
 */
#include "expert/About.h"

#include <cstdio>

#include "platform/ui/Button.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"

namespace lexmend::expert {

// A picture on a form: a bitmap drawn with one colour see-through.
class TGlyphImage : public ui::TControl {
public:
    bool LoadFromResourceName(const char* name) { return bitmap_.LoadFromResourceName(name); }
    const ui::TBitmap& Picture() const { return bitmap_; }
    bool Transparent() const { return true; }
    std::string ClassName() const override { return "TImage"; }

private:
    ui::TBitmap bitmap_;
};

TlexmendAbout::TlexmendAbout() {
    SetName("lexmendAbout");
    SetCaption("About");
    SetBorderStyle(ui::TFormBorderStyle::bsDialog);
    SetPosition(ui::TPosition::poScreenCenter);
    SetClientWidth(323);
    SetClientHeight(170);
    Image1 = CreateNamed<TGlyphImage>(this, "Image1");
    Image1->SetParent(this);
    Image1->SetBounds(16, 16, 24, 24);
    Image1->LoadFromResourceName("LXMDICO");
    // The labels share left edge, width and height, so only name and top differ. The first three
    // get their captions from ShowAbout.
    auto label = [&](const char* name, int top) {
        auto* l = CreateNamed<ui::TLabel>(this, name);
        l->SetParent(this);
        l->SetBounds(56, top, 250, 16);
        return l;
    };
    lbName = label("lbName", 16);
    lbIDE = label("lbIDE", 48);
    lbDll = label("lbDll", 72);
    lbCR = label("lbCR", 104);
    lbCR->SetCaption("Copyright (c) the lexmend developers");
    Button1 = CreateNamed<ui::TButton>(this, "Button1");
    Button1->SetParent(this);
    Button1->SetCaption("OK");
    Button1->SetModalResult(ui::mrOk);
    Button1->SetDefault(true);
    Button1->SetCancel(true);
    // Centred by hand: (323 - 75) / 2 = 124, so a new form or button width needs a new left value.
    Button1->SetBounds(124, 134, 75, 25);
}

// The lowest byte is dropped: 0x01020304 gives 1.2.3.
std::string FormatVersion(std::uint32_t version) {
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u", (version >> 24) & 0xFF, (version >> 16) & 0xFF,
                  (version >> 8) & 0xFF);
    return text;
}

void ShowAbout(const std::string& productName, const std::string& expertVersion,
               const std::string& libraryVersion) {
    TlexmendAbout form;
    form.lbName->SetCaption(productName);
    form.lbIDE->SetCaption("Lexmend Expert Version " + expertVersion);
    form.lbDll->SetCaption("Lexmend DLL Version " + libraryVersion);
    form.ShowModal();
}

} // namespace lexmend::expert
