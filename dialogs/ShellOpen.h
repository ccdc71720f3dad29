// Opens a document with the program the desktop associates with its type,
// through xdg-open when it is installed. The path is handed over as one
// argument of a program started directly (no shell ever sees it), in the
// document's own folder; the call does not wait for the program.
#pragma once

#include <string>

namespace lexmend {

// False, with a one-line message for the user in `error`, when nothing
// could be started.
bool OpenWithAssociatedProgram(const std::string& path, std::string& error);

} // namespace lexmend
