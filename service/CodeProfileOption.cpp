#include "service/CodeProfileOption.h"

#include <memory>

#include "engine/ZelvikSpell3Base.h"
#include "service/IdentifierScanner.h"

namespace lexmend {

void ApplyCodeProfile(TZelvikSpell3Base& spell, bool on) {
    if (on && !spell.CodeProfile() && !spell.ResumeCodeProfile()) {
        spell.SetCodeProfile(std::make_shared<TCodeProfile>());
    } else if (!on && spell.CodeProfile()) {
        // A unit checked as prose; the units after it get the profile back
        // with the run's vocabulary.
        spell.ParkCodeProfile();
    }
}

void TakeUnitVocabulary(TZelvikSpell3Base& spell, std::string_view source, int language) {
    TCodeProfile* profile = spell.CodeProfile();
    if (!profile || profile->HasRunVocabulary()) {
        return;
    }
    if (profile->VocabularyDeferred()) {
        // The source run's lexer collects the identifiers as it goes.
        profile->Collected().Clear();
        return;
    }
    TProjectVocabulary vocabulary = UnitIdentifiers(source, language);
    for (const std::string& name : AuthorNames(source)) {
        vocabulary.AddName(name);
    }
    spell.SetUnitVocabulary(std::move(vocabulary));
}

} // namespace lexmend
