/*
 * Starts the service inside a host process by making the data module and then the global state,
 * through which the option calls go.
 */
#include "service/ServiceSession.h"

#include <string>

#include "service/CodeProfileOption.h"
#include "service/DMStoredComp.h"
#include "service/LexmendGlob.h"

namespace lexmend {

TServiceSession::TServiceSession(std::string_view key)
    : dataModule_(std::make_unique<TDMStoredComp>()) {
    InitLexmendGlob(std::string(key));
}

// Defaulted here, where TDMStoredComp is a complete type; unique_ptr needs that to delete it.
TServiceSession::~TServiceSession() = default;

TZelvikSpell3Base& TServiceSession::Spell() {
    return dataModule_->ZelvikSpell();
}

void TServiceSession::CheckComments(bool on) {
    RequireLexmendGlob().Options().CheckComments = on;
}

bool TServiceSession::ChecksComments() const {
    return RequireLexmendGlob().Options().CheckComments;
}

void TServiceSession::SetCodeProfile(bool on) {
    RequireLexmendGlob().Options().CodeProfile = on;
    ApplyCodeProfile(Spell(), on);
}

} // namespace lexmend
