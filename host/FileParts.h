// A large file checked as several parts at once, each by another worker,
// and the parts joined into what a check of the whole file gives. Each
// part's run begins as if outside everything; a join holds where the run
// of the part before ends outside everything, so that the next part's run
// reads its lines exactly as the whole file's run would. A file that may
// hold inline directives (which the run reads from the whole text), a form
// file and a text with a NUL byte are checked whole by part 0.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "host/BatchCheck.h"

namespace lexmend::host {

// One part's check.
struct TFilePart {
    // The file is checked whole: by part 0 (Report is the whole file's),
    // the other parts leave it to part 0 and report nothing.
    bool Whole = false;
    // The run stood outside everything at the part's end (always true for
    // the last part).
    bool EndsFresh = false;
    // The size of the text checked, alike for every part of one file read
    // alike.
    std::size_t TextSize = 0;
    // The part's findings, their lines those of the whole file.
    TFileReport Report;
};

// Where the `parts` parts of `text` begin, and its size at the end: each
// part begins at the first line start after its share of the bytes, a line
// start that follows a line feed. Empty when the text cannot give so many
// parts.
std::vector<std::size_t> PartStarts(std::string_view text, int parts);

// Checks part `part` (from 0) of `parts` of the file.
TFilePart CheckFilePart(const TCheckInput& input, TSourceChecker& checker,
                        const TCheckSettings& settings, int part, int parts);

// The parts (in order) joined into the report of the whole file; nothing
// when a join cannot be shown to hold, or a part was checked whole or
// failed: the file is then checked whole.
std::optional<TFileReport> JoinParts(std::vector<TFilePart>& parts);

} // namespace lexmend::host
