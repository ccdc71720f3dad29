// The names of the main dictionaries live with the service, which takes a
// project's language too; the host's commands use them under their own names.
#pragma once

#include "service/Languages.h"

namespace lexmend::host {
using lexmend::LanguageDictionary;
using lexmend::LanguageNames;
} // namespace lexmend::host
