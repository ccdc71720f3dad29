// The vocabulary of a batch check: the identifiers of every file given, the
// files' names (a unit's name) and the names of people on the author lines
// of two files or more, collected in a first pass over worker processes
// before the check, so that each file's strings and comments may use the
// names of the others. Used by check --write, which must know each file's
// findings before it writes the file; a plain check collects the same
// vocabulary while it checks and decides on it at the end.
#pragma once

#include <memory>
#include <vector>

#include "engine/ProjectVocabulary.h"
#include "host/BatchCheck.h"
#include "host/RunVocabularyBuilder.h"

namespace lexmend::host {

std::shared_ptr<const TProjectVocabulary>
CollectRunVocabulary(const std::vector<TCheckInput>& inputs, int jobs);

} // namespace lexmend::host
