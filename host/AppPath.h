// The host's side of installing: the checking library reads its
// installation folder from the value "AppPath" of the service's key.
#pragma once

#include <string>

namespace lexmend::host {

// The per-user data folder: $XDG_DATA_HOME/lexmend, else ~/.local/share/lexmend.
std::string UserDataFolder();

// Writes "AppPath" (the per-user data folder) under the service's key in the
// registry store unless the key already holds the value. Never throws: a
// store that cannot be written leaves the library to its defaults.
void EnsureAppPath();

} // namespace lexmend::host
