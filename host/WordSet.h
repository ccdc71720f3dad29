// The project's accepted words live with the service; the host's commands
// use them under their own name.
#pragma once

#include "service/WordSet.h"

namespace lexmend::host {
using lexmend::TWordSet;
} // namespace lexmend::host
