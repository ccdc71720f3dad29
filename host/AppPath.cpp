#include "host/AppPath.h"

#include <exception>

#include "engine/CheckerSetup.h"
#include "platform/Process.h"
#include "platform/Registry.h"

namespace lexmend::host {

void EnsureAppPath() {
    try {
        const std::string ours = HostProgramFolder();
        if (!HoldsMainDictionary(ours)) {
            return; // nothing to point at
        }
        TRegistry reg(HKEY_CURRENT_USER);
        const std::string key = "\\" + std::string(kServiceRegistryKey);
        if (reg.OpenKeyReadOnly(key) && reg.ValueExists("AppPath")) {
            // A value that leads to dictionaries stays; one that leads
            // nowhere (a moved installation, an older default) is replaced.
            const std::string stored = reg.ReadString("AppPath");
            if (stored.empty() || HoldsMainDictionary(stored)) {
                return;
            }
        }
        if (reg.OpenKey(key, true)) {
            reg.WriteString("AppPath", ours);
        }
    } catch (const std::exception&) {
        // Nothing to install into: the library falls back to its own folder.
    }
}

} // namespace lexmend::host
