// The inline directives live with the service, whose source run honours
// them too; the host's commands use them under their own names.
#pragma once

#include "service/InlineDirectives.h"

namespace lexmend::host {
using lexmend::TInlineDirectives;
} // namespace lexmend::host
