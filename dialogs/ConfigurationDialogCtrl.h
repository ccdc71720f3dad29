// The dialog-control component every spelling dialog carries: the dialog
// talks to the spell checker only through it. Each operation does nothing
// (and answers none, empty, 0 or false) while no spell checker is bound;
// UseExcludeWords then answers true.
#pragma once

#include <memory>
#include <string>

#include "engine/SpellDialogControl.h"
#include "engine/SpellStrings.h"
#include "engine/ZelvikSpell3Base.h"
#include "platform/StringList.h"

namespace lexmend {

class TConfigurationDialogCtrl : public TSpellDialogControl {
public:
    TStringList MainDictionaryFiles() const;
    TStringList CustomDictionaryFiles() const;
    TStringList MSWordCustomDictionaryFiles() const;
    bool UseExcludeWords() const;
    bool CanUndo() const;
    TCustomDictionary* InternalDictionary() const;
    TCustomDictionary* CustomDictionary() const;
    TSpellDialogCommands CommandsVisible() const;
    TSpellDialogCommands CommandsEnabled() const;
    int HelpCtxSpellDialog() const;
    int HelpCtxConfigDialog() const;
    int HelpCtxDictionariesDialog() const;
    int HelpCtxDictionaryEditDialog() const;
    // A new dictionary object for the caller, or none.
    std::unique_ptr<TMainDictionary> OpenMainDictionary(const std::string& FileName) const;
    std::unique_ptr<TCustomDictionary> OpenCustomDictionary(const std::string& FileName) const;
    // Ids 11 to 14 are the user options' own captions.
    std::string OptionCaption(int Id) const;
    std::string GetString(TSpellLanguageString Id) const;

    // The dialogs, with this control as owner.
    void ShowConfigDialog();
    void ShowCustomDictionariesDialog();
    void ShowEditCustomDictionaryDialog(TCustomDictionary* Dictionary);
    void ShowAddDictionaryDir();

    void SetCustomDictionaryListed(const std::string& Name, bool InUse);
    void SetMSWordCustomListed(const std::string& Name, bool InUse);
    void DeleteCustomDictionary(const std::string& Name);
    void NewCustomDictionary(const std::string& Name);
    bool RenameCustomDictionary(const std::string& OldName, const std::string& NewName);

    // The word commands of a check run.
    void Ignore();
    void IgnoreAll();
    void Change(const std::string& NewWord);
    void ChangeAll(const std::string& NewWord);
    void AutoCorrect(const std::string& NewWord);
    void Add();
    void Undo();
    void IgnoreRepeated();
    void DeleteRepeated();
    void Cancel();
    void GetSuggestions(const std::string& Word, TStringList& List);

    // Help for each dialog's help context.
    void ShowSpellDialogHelp() const;
    void ShowConfigDialogHelp() const;
    void ShowDictionariesDialogHelp() const;
    void ShowDictionaryEditDialogHelp() const;

private:
    void ShowHelp(int context) const;
};

} // namespace lexmend
