// The languages of the units the service checks, by the values of the
// source request's Language field.
#pragma once

#include "lexmend.h"

namespace lexmend {

enum class TSourceLanguage { Pascal = LEXMEND_LANGUAGE_PASCAL, Cpp = LEXMEND_LANGUAGE_CPP };

} // namespace lexmend
