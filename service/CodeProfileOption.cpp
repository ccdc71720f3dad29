#include "service/CodeProfileOption.h"

#include <memory>

#include "engine/ZelvikSpell3Base.h"
#include "service/IdentifierScanner.h"

namespace lexmend {

void ApplyCodeProfile(TZelvikSpell3Base& spell, bool on) {
    if (on && !spell.CodeProfile()) {
        spell.SetCodeProfile(std::make_shared<TCodeProfile>());
    } else if (!on && spell.CodeProfile()) {
        spell.SetCodeProfile(nullptr);
    }
}

void TakeUnitVocabulary(TZelvikSpell3Base& spell, std::string_view source, int language) {
    TCodeProfile* profile = spell.CodeProfile();
    if (!profile || profile->HasRunVocabulary()) {
        return;
    }
    TProjectVocabulary vocabulary = UnitIdentifiers(source, language);
    for (const std::string& name : AuthorNames(source)) {
        vocabulary.AddName(name);
    }
    spell.SetUnitVocabulary(std::move(vocabulary));
}

} // namespace lexmend
