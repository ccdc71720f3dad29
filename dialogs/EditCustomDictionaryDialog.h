// The custom dictionary editor: one dictionary's added (ignored) words,
// auto-correct pairs and excluded words on three pages, each edited in
// place. Every change goes to the dictionary at once; OK only closes.
#pragma once

#include "dialogs/ConfigurationDialogCtrl.h"
#include "dialogs/DialogForm.h"
#include "platform/ui/Form.h"

namespace lexmend::ui {
// Forward declarations are enough here because the class holds only pointers to these controls.
class TButton;
class TEdit;
class TLabel;
class TListBox;
class TListView;
class TPageControl;
class TTabSheet;
class TTimer;
} // namespace lexmend::ui

namespace lexmend {

// The two word pages share one set of methods that take a TWordPage. The auto-correct page has
// methods of its own, because a pair needs two edits and a list view with columns. The control
// pointers have no initial value here, so none may be read before the constructor has set it.
class TCustomDictionaryEditDialog : public TDialogForm {
public:
    TCustomDictionaryEditDialog();

    ui::TPageControl* PageControl;
    ui::TTabSheet* AddedWordsSheet;
    ui::TLabel* AddedWordsExplain;
    ui::TLabel* IgnoreEditLabel;
    ui::TEdit* IgnoreEdit;
    ui::TListBox* IgnoreList;
    ui::TButton* AddIgnoreButton;
    ui::TButton* DeleteIgnoreButton;
    ui::TTabSheet* AutoCorrectWordsSheet;
    ui::TLabel* AutoCorrectWordsExplain;
    ui::TLabel* ReplaceEditLabel;
    ui::TEdit* ReplaceEdit;
    ui::TLabel* WithEditLabel;
    ui::TEdit* WithEdit;
    ui::TListView* AutoCorrectList;
    ui::TButton* AddAutoCorrectButton;
    ui::TButton* DeleteAutoCorrectButton;
    ui::TTabSheet* ExcludedWordsSheet;
    ui::TLabel* ExcludeWordsExplanation;
    ui::TLabel* ExcludeEditLabel;
    ui::TEdit* ExcludeEdit;
    ui::TListBox* ExcludeList;
    ui::TButton* AddExcludeButton;
    ui::TButton* DeleteExcludeButton;
    ui::TButton* HelpButton;
    ui::TButton* OK;
    ui::TTimer* Timer;
    TConfigurationDialogCtrl* DialogControl;

    bool InternalDictionary() const { return internal_; }

private:
    // The word pages (added and excluded words) work alike.
    struct TWordPage {
        // The struct only borrows the controls: a copy refers to the same edit, list and buttons.
        ui::TEdit* Edit;
        ui::TListBox* List;
        ui::TButton* Add;
        ui::TButton* Delete;
        // Tells the shared methods which of the two word lists they work on.
        bool Excluded;
    };
    // Both page getters return a temporary, so a handler that outlives the call must keep its own
    // copy of the page, not a reference.
    TWordPage AddedPage() const;
    TWordPage ExcludedPage() const;
    bool Has(const TWordPage& page, const std::string& word) const;
    void WordChanged(const TWordPage& page);
    void WordListClick(const TWordPage& page);
    void AddWord(const TWordPage& page);
    void DeleteWord(const TWordPage& page);
    void FillWords(const TWordPage& page);
    void WireWordPage(const TWordPage& page);

    void SetCaptions();
    void DictionaryAvailable();
    void FillAutoCorrect();
    void FitAutoCorrectColumn();
    void ReplaceChanged();
    void WithChanged();
    void AddPair();
    void DeletePair();

    // Asks the dialog control on each call and keeps no copy, so DialogControl must be set before
    // any method uses this.
    TCustomDictionary* Dictionary() const { return DialogControl->Dictionary(); }
    bool internal_ = false;
};

} // namespace lexmend
