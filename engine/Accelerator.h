// Menu accelerators in the words of a form's texts: in "E&xit" the "&"
// marks the letter a key chooses, and "&&" stands for one "&". A word is
// checked without its accelerator, and a replacement keeps it at the same
// letter (before the first letter when the replacement is shorter).
#pragma once

#include <string>
#include <string_view>

namespace lexmend {

// The word as it reads: "E&xit" is "Exit", "R&&D" is "R&D".
std::string WithoutAccelerator(std::string_view word);
// `replacement` (for `word`, which may hold an accelerator) with the
// accelerator put back; as it is when it holds one or `word` holds none.
std::string KeepAccelerator(std::string_view word, std::string_view replacement);

} // namespace lexmend
