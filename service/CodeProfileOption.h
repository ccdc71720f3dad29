// The service's side of the code profile: the stored option turns the spell
// checker's profile on or off, and a unit's identifiers become its
// vocabulary before the unit is checked.
#pragma once

#include <string_view>

namespace lexmend {

class TZelvikSpell3Base;

// Checks as code when `on`, as prose otherwise; a profile already on is
// kept (with the run vocabulary a batch check gave it).
void ApplyCodeProfile(TZelvikSpell3Base& spell, bool on);

// With the profile on and no run vocabulary: the identifiers of `source`
// (`language` 0 Pascal, 1 C++) are the vocabulary of the unit's check.
void TakeUnitVocabulary(TZelvikSpell3Base& spell, std::string_view source, int language);

} // namespace lexmend
