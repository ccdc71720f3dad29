/*
 * Passes what a dialog asks for or orders on to the spell checker that SpellChecker() returns, and
 * keeps no state of its own here. Every method tests that pointer first, so a control without a
 * checker can still be used: queries return a neutral value and commands do nothing. Queries read
 * the checker at each call, so a dialog sees its present settings. Methods that open another
 * dialog also hand over this control. The help methods combine a context number from the checker
 * with its help file.
 */
#include "dialogs/ConfigurationDialogCtrl.h"

#include "platform/ui/Application.h"

namespace lexmend {

// Without a checker the three file lists are empty, so a caller can loop over them without a test
// of its own.
TStringList TConfigurationDialogCtrl::MainDictionaryFiles() const {
    return SpellChecker() ? SpellChecker()->GetMainDictionaryFiles() : TStringList{};
}
TStringList TConfigurationDialogCtrl::CustomDictionaryFiles() const {
    return SpellChecker() ? SpellChecker()->GetCustomDictionaryFiles() : TStringList{};
}
TStringList TConfigurationDialogCtrl::MSWordCustomDictionaryFiles() const {
    return SpellChecker() ? SpellChecker()->GetMSWordCustomDictionaryFiles() : TStringList{};
}
// The one query whose answer without a checker is true rather than empty, null, zero or false. The
// checker's field is read through load(), as one atomic read.
bool TConfigurationDialogCtrl::UseExcludeWords() const {
    return SpellChecker() ? SpellChecker()->UseExcludeWords.load() : true;
}
bool TConfigurationDialogCtrl::CanUndo() const {
    return SpellChecker() && SpellChecker()->CanUndo();
}
// Points at the dictionary of the checker itself, so the caller must not delete it or keep it
// longer than the checker. Null without a checker, unlike the list queries, so the result has to
// be tested.
TCustomDictionary* TConfigurationDialogCtrl::InternalDictionary() const {
    return SpellChecker() ? &SpellChecker()->InternalDictionary() : nullptr;
}
TCustomDictionary* TConfigurationDialogCtrl::CustomDictionary() const {
    return SpellChecker() ? SpellChecker()->ActiveCustomDictionary() : nullptr;
}
// Returned by value: changing the result does not change which commands the checker shows. Without
// a checker the set is a default-constructed one. CommandsEnabled works the same way.
TSpellDialogCommands TConfigurationDialogCtrl::CommandsVisible() const {
    return SpellChecker() ? SpellChecker()->CommandsVisible : TSpellDialogCommands{};
}
TSpellDialogCommands TConfigurationDialogCtrl::CommandsEnabled() const {
    return SpellChecker() ? SpellChecker()->CommandsEnabled : TSpellDialogCommands{};
}
// This and the three context queries below return 0 without a checker.
int TConfigurationDialogCtrl::HelpCtxSpellDialog() const {
    return SpellChecker() ? SpellChecker()->HelpCtxSpellDialog : 0;
}
int TConfigurationDialogCtrl::HelpCtxConfigDialog() const {
    return SpellChecker() ? SpellChecker()->HelpCtxConfigDialog : 0;
}
int TConfigurationDialogCtrl::HelpCtxDictionariesDialog() const {
    return SpellChecker() ? SpellChecker()->HelpCtxDictionariesDialog : 0;
}
int TConfigurationDialogCtrl::HelpCtxDictionaryEditDialog() const {
    return SpellChecker() ? SpellChecker()->HelpCtxDictionaryEditDialog : 0;
}

// The caller owns the opened dictionary, which is closed to the checker's own lists as far as this
// call is concerned; null without a checker.
std::unique_ptr<TMainDictionary>
TConfigurationDialogCtrl::OpenMainDictionary(const std::string& FileName) const {
    return SpellChecker() ? SpellChecker()->OpenMainDictionary(FileName) : nullptr;
}
std::unique_ptr<TCustomDictionary>
TConfigurationDialogCtrl::OpenCustomDictionary(const std::string& FileName) const {
    return SpellChecker() ? SpellChecker()->OpenCustomDictionary(FileName) : nullptr;
}

// Gives the text for an option. The four user options take theirs from fields of the checker,
// which the program can set; every other option uses its number as the number of a language
// string.
std::string TConfigurationDialogCtrl::OptionCaption(int Id) const {
    TZelvikSpell3Base* spell = SpellChecker();
    if (!spell) {
        return {};
    }
    switch (Id) {
    case soUser1:
        return spell->ConfigUserOption1;
    case soUser2:
        return spell->ConfigUserOption2;
    case soUser3:
        return spell->ConfigUserOption3;
    case soUser4:
        return spell->ConfigUserOption4;
    default:
        // The cast requires that option numbers and TSpellLanguageString values agree. An option
        // added without a matching string would ask for the wrong text.
        return spell->GetString(static_cast<TSpellLanguageString>(Id));
    }
}

std::string TConfigurationDialogCtrl::GetString(TSpellLanguageString Id) const {
    return SpellChecker() ? SpellChecker()->GetString(Id) : std::string{};
}

// The checker gets this control along with the request, as it does in the three methods that
// follow. Nothing is opened without a checker.
void TConfigurationDialogCtrl::ShowConfigDialog() {
    if (SpellChecker()) {
        SpellChecker()->ShowConfigDialog(this);
    }
}
void TConfigurationDialogCtrl::ShowCustomDictionariesDialog() {
    if (SpellChecker()) {
        SpellChecker()->ShowCustomDictionariesDialog(this);
    }
}
void TConfigurationDialogCtrl::ShowEditCustomDictionaryDialog(TCustomDictionary* Dictionary) {
    if (SpellChecker()) {
        SpellChecker()->ShowEditCustomDictionaryDialog(this, Dictionary);
    }
}
void TConfigurationDialogCtrl::ShowAddDictionaryDir() {
    if (SpellChecker()) {
        SpellChecker()->ShowAddDictionaryDir(this);
    }
}

// Makes no report when there is no checker, and neither do the other void methods here; a caller
// that must know has to test SpellChecker() itself.
void TConfigurationDialogCtrl::SetCustomDictionaryListed(const std::string& Name, bool InUse) {
    if (SpellChecker()) {
        SpellChecker()->SetCustomDictionaryListed(Name, InUse);
    }
}
void TConfigurationDialogCtrl::SetMSWordCustomListed(const std::string& Name, bool InUse) {
    if (SpellChecker()) {
        SpellChecker()->SetMSWordCustomListed(Name, InUse);
    }
}
void TConfigurationDialogCtrl::DeleteCustomDictionary(const std::string& Name) {
    if (SpellChecker()) {
        SpellChecker()->DeleteCustomDictionary(Name);
    }
}
void TConfigurationDialogCtrl::NewCustomDictionary(const std::string& Name) {
    if (SpellChecker()) {
        SpellChecker()->NewCustomDictionary(Name);
    }
}
// False covers two cases the caller cannot tell apart: no checker, or a checker that returned
// false.
bool TConfigurationDialogCtrl::RenameCustomDictionary(const std::string& OldName,
                                                      const std::string& NewName) {
    return SpellChecker() && SpellChecker()->RenameCustomDictionary(OldName, NewName);
}

// From here to Cancel come the dialog's commands, each passed to the checker's method of the same
// name. The word in question is not a parameter, so the checker has to know it already; only a
// replacement is handed over.
void TConfigurationDialogCtrl::Ignore() {
    if (SpellChecker()) {
        SpellChecker()->Ignore();
    }
}
void TConfigurationDialogCtrl::IgnoreAll() {
    if (SpellChecker()) {
        SpellChecker()->IgnoreAll();
    }
}
void TConfigurationDialogCtrl::Change(const std::string& NewWord) {
    if (SpellChecker()) {
        SpellChecker()->Change(NewWord);
    }
}
void TConfigurationDialogCtrl::ChangeAll(const std::string& NewWord) {
    if (SpellChecker()) {
        SpellChecker()->ChangeAll(NewWord);
    }
}
void TConfigurationDialogCtrl::AutoCorrect(const std::string& NewWord) {
    if (SpellChecker()) {
        SpellChecker()->AutoCorrect(NewWord);
    }
}
void TConfigurationDialogCtrl::Add() {
    if (SpellChecker()) {
        SpellChecker()->Add();
    }
}
void TConfigurationDialogCtrl::Undo() {
    if (SpellChecker()) {
        SpellChecker()->Undo();
    }
}
void TConfigurationDialogCtrl::IgnoreRepeated() {
    if (SpellChecker()) {
        SpellChecker()->IgnoreRepeated();
    }
}
void TConfigurationDialogCtrl::DeleteRepeated() {
    if (SpellChecker()) {
        SpellChecker()->DeleteRepeated();
    }
}
void TConfigurationDialogCtrl::Cancel() {
    if (SpellChecker()) {
        SpellChecker()->Cancel();
    }
}
// Without a checker List is left exactly as it was, not emptied, so a caller reusing a list could
// still see the suggestions for an earlier word.
void TConfigurationDialogCtrl::GetSuggestions(const std::string& Word, TStringList& List) {
    if (SpellChecker()) {
        SpellChecker()->GetSuggestions(Word, List);
    }
}

// All four help methods end here. Their context is 0 without a checker, but that 0 goes no
// further, since this test fails too. HelpFile is read at the time of the call, so a later change
// of it takes effect.
void TConfigurationDialogCtrl::ShowHelp(int context) const {
    if (SpellChecker()) {
        ui::Application().HelpShowContext(SpellChecker()->HelpFile, context);
    }
}
void TConfigurationDialogCtrl::ShowSpellDialogHelp() const {
    ShowHelp(HelpCtxSpellDialog());
}
void TConfigurationDialogCtrl::ShowConfigDialogHelp() const {
    ShowHelp(HelpCtxConfigDialog());
}
void TConfigurationDialogCtrl::ShowDictionariesDialogHelp() const {
    ShowHelp(HelpCtxDictionariesDialog());
}
void TConfigurationDialogCtrl::ShowDictionaryEditDialogHelp() const {
    ShowHelp(HelpCtxDictionaryEditDialog());
}

} // namespace lexmend
