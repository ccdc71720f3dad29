// The expert's unit-level state: the bound library, the IDE's services,
// and the switches of the two property editors.
#pragma once

#include "expert/LexmendLibrary.h"
#include "ideapi/IdeClassic.h"
#include "ideapi/IdeServices.h"

namespace lexmend::expert {

struct TExpertState {
    TLexmendLibrary Library;
    lexmend::ide::IBorlandIDEServices* BorlandIDEServices = nullptr;
    bool FStringsEditor = false;
    bool FTStringsEditor = false;
};

TExpertState& Expert();

// Trims blanks and control characters at both ends.
std::string TrimText(std::string_view text);

} // namespace lexmend::expert
