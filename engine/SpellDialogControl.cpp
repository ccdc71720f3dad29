/*
 * Links a dialog to its checker through pointers it does not own, raising each event only after
 * the fields its handler may read are set.
 */
#include "engine/SpellDialogControl.h"

#include "engine/ZelvikSpell3Base.h"

namespace lexmend {

void TSpellDialogControl::BindSpellChecker(TZelvikSpell3Base* spell) {
    if (spell_ != nullptr) {
        return;
    }
    spell_ = spell;
    if (spell_ != nullptr) {
        config_ = &spell_->Config();
        // Held by value, unlike config_, so later changes to the checker's options do not show
        // here.
        availableOptions_ = spell_->ConfigAvailableOptions;
        if (OnConfigurationAvailable) {
            OnConfigurationAvailable(*this);
        }
    }
}

void TSpellDialogControl::SetDictionary(TCustomDictionary* dictionary) {
    dictionary_ = dictionary;
    if (dictionary_ != nullptr && OnCustomDictionaryAvailable) {
        OnCustomDictionaryAvailable(*this);
    }
}

void TSpellDialogControl::Unbind() {
    spell_ = nullptr;
    config_ = nullptr;
    dictionary_ = nullptr;
}

} // namespace lexmend
