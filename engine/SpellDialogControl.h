// The link a dialog form carries to the spell checker that shows it: the
// checker binds itself once (taking note of its configuration and of the
// options the dialog may offer), hands over the custom dictionary the
// dialog works on, and tells the dialog each word a run stops at.
#pragma once

#include <functional>
#include <string>

#include "engine/SpellTypes.h"
#include "platform/ui/Component.h"

namespace lexmend {

class TCustomDictionary;
class TZelvikConfig;
class TZelvikSpell3Base;

class TSpellDialogControl : public ui::TComponent {
public:
    // Only the first binding counts; binding raises OnConfigurationAvailable.
    void BindSpellChecker(TZelvikSpell3Base* spell);
    // Raises OnCustomDictionaryAvailable for a dictionary.
    void SetDictionary(TCustomDictionary* dictionary);
    // The checker forgets the control (it is going away before the form).
    void Unbind();

    TZelvikSpell3Base* SpellChecker() const { return spell_; }
    TCustomDictionary* Dictionary() const { return dictionary_; }
    TZelvikConfig* Configuration() const { return config_; }
    TSpellOptions AvailableOptions() const { return availableOptions_; }

    std::function<void(TSpellDialogControl&)> OnConfigurationAvailable;
    std::function<void(TSpellDialogControl&)> OnCustomDictionaryAvailable;
    std::function<void(TSpellDialogControl&, const std::string& Word, bool Repeated)> OnPromptWord;

private:
    TZelvikSpell3Base* spell_ = nullptr;
    TCustomDictionary* dictionary_ = nullptr;
    TZelvikConfig* config_ = nullptr;
    TSpellOptions availableOptions_;
};

} // namespace lexmend
