// The property checker: a rich-text editor with live spelling that holds a
// property's value, shown only when a quick pass over the value's words
// finds one that needs attention; Accept hands the edited text back.
#pragma once

#include <string>

#include "lexmend.h"
#include "platform/ui/Form.h"

namespace lexmend::ui {
class TButton;
class TCheckBox;
class TLabel;
class TRichTextEdit;
} // namespace lexmend::ui

namespace lexmend {

class TZelvikSpell3Base;

class TfrmSpellChecker : public ui::TForm {
public:
    TfrmSpellChecker();
    ~TfrmSpellChecker() override;

    ui::TLabel* classNameText = nullptr;
    ui::TLabel* propNameText = nullptr;
    ui::TRichTextEdit* RichViewEdit1 = nullptr;
    ui::TButton* btnAccept = nullptr;
    ui::TButton* btnCancel = nullptr;
    ui::TButton* btnFilter = nullptr;
    ui::TButton* btnIgnore = nullptr;
    ui::TButton* btnCheck = nullptr;
    ui::TCheckBox* cbWordWrap = nullptr;

    // Kept from one call to the next.
    std::string CurrentClassName;
    std::string CurrentPropName;

    // Checks one property (the work of CheckProperty); returns the length
    // of the accepted text or 0.
    std::int32_t CheckProperty(TPropertyCheckRequest& request);
    // False when the property is excluded.
    bool IsPropertyChecked(const std::string& className, const std::string& propName) const;

    void FormCreate();
    void FormShow();
    void btnFilterClick();
    void btnCheckClick();
    void EasyEdit1ContextPopup(ui::TPoint mousePos, bool& handled);
    void RichViewEdit1SpellingCheck(const std::string& word, bool& misspelled);

    std::string ClassName() const override { return "TfrmSpellChecker"; }
};

// The one property checker, made when the library loads; none before.
TfrmSpellChecker* frmSpellChecker();
void SetfrmSpellChecker(TfrmSpellChecker* form);

// CheckProperty behind the boundary.
std::int32_t ServiceCheckProperty(TPropertyCheckRequest* request);

// One step of the word pass's split: the text from the 1-based `index` up
// to the next blank outside double quotes; `index` moves past that blank,
// or becomes 0 when the text is used up.
std::string NextPropertySegment(const std::string& value, int& index);

} // namespace lexmend
