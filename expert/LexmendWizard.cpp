#include "expert/LexmendWizard.h"

namespace lexmend::expert {

TLexmendWizard::TLexmendWizard(lexmend::ide::IBorlandIDEServices& services)
    : menu_(std::make_unique<TLexmendMenu>(services)) {}

TLexmendWizard::~TLexmendWizard() {
    Destroyed();
}

void TLexmendWizard::Destroyed() {
    // The menu controller removes its menu as it goes; once only.
    menu_.reset();
}

} // namespace lexmend::expert
