// The host's side of installing: the checking library reads its
// installation folder from the value "AppPath" of the service's key.
#pragma once

namespace lexmend::host {

// Writes "AppPath" (the program's folder, which holds its main dictionaries)
// under the service's key in the registry store, unless the key holds a
// value that is empty or leads to main dictionaries. Never throws: a store
// that cannot be written leaves the library to its own folder.
void EnsureAppPath();

} // namespace lexmend::host
