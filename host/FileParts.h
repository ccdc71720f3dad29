// A large file checked as several parts at once, each by another worker,
// and the parts joined into what a check of the whole file gives. Each
// part reads only its own lines; its run begins as if outside everything.
// A join holds where the run of the part before ends outside everything,
// so that the next part's run reads its lines exactly as the whole file's
// run would, and where every part was read alike (all UTF-8 or none). A
// part that may hold inline directives (which the run reads from the whole
// text) or holds a NUL byte refuses, and the file is checked whole; a form
// file, a binary file and text from standard input are checked whole by
// part 0.
#pragma once

#include <cstddef>
#include <functional>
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
    // The part's text is valid UTF-8 (else it is read as the code page).
    bool Utf8 = false;
    // The part may hold directives or holds a NUL byte: it is not checked.
    bool Refused = false;
    // The size of the file, alike for every part of one file read alike.
    std::size_t TextSize = 0;
    // The part's lines, and its findings with lines counted from the
    // part's first line.
    int Lines = 0;
    TFileReport Report;
};

// Where the `parts` parts of a text of `size` bytes begin, and its size at
// the end: each part begins at the first line start after its share of the
// bytes, a line start that follows a line feed. `feedFrom(at)` is the place
// of the first line feed at or after `at` (npos: none). Empty when the text
// cannot give so many parts.
std::vector<std::size_t> PartStarts(std::size_t size, int parts,
                                    const std::function<std::size_t(std::size_t)>& feedFrom);
std::vector<std::size_t> PartStarts(std::string_view text, int parts);

// Checks part `part` (from 0) of `parts` of the file. With `list`, the
// findings are put there instead of the report.
TFilePart CheckFilePart(const TCheckInput& input, TSourceChecker& checker,
                        const TCheckSettings& settings, int part, int parts,
                        TFindingList* list = nullptr);

// The parts (in order) joined into the report of the whole file, their
// findings' lines those of the file; nothing when a join cannot be shown
// to hold, or a part was checked whole, refused or failed: the file is then
// checked whole.
std::optional<TFileReport> JoinParts(std::vector<TFilePart>& parts);

} // namespace lexmend::host
