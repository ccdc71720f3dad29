// Text form files in the batch check: the string properties the form check
// offers (excluded properties left out), handed to the checker as the string
// literals of a small Pascal text, with the way back from each character of
// that text to its place in the form file.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace lexmend::host {

class TSourceFile;

struct TFormCheckText {
    // "begin", one literal a line, "end."
    std::string Source;
    // For each line of Source, the form file's byte offset of each of its
    // characters; npos where a character has no place (the quotes).
    std::vector<std::vector<std::size_t>> Offsets;
    // The file offset of a checker position (line and column from 0), or
    // npos.
    std::size_t OffsetOf(int line, int column) const;
};

// True for the names the batch check reads as form files (.lfm, .dfm).
bool IsFormFile(std::string_view path);

// Throws Exception (with the line of the fault) for a form file that does
// not read. `excluded`: class or "*", property or "*", letter case ignored.
TFormCheckText FormCheckText(const TSourceFile& file, const std::string& where,
                             const std::vector<std::pair<std::string, std::string>>& excluded);

} // namespace lexmend::host
