#include "host/AppPath.h"

#include <cstdlib>
#include <exception>

#include "engine/CheckerSetup.h"
#include "platform/Process.h"
#include "platform/Registry.h"

namespace lexmend::host {

std::string UserDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data) {
        return std::string(data) + "/lexmend";
    }
    return HomeFolder() + "/.local/share/lexmend";
}

void EnsureAppPath() {
    try {
        TRegistry reg(HKEY_CURRENT_USER);
        const std::string key = "\\" + std::string(kServiceRegistryKey);
        if (reg.OpenKeyReadOnly(key) && reg.ValueExists("AppPath")) {
            return;
        }
        if (reg.OpenKey(key, true)) {
            reg.WriteString("AppPath", UserDataFolder());
        }
    } catch (const std::exception&) {
        // Nothing to install into: the library falls back to its defaults.
    }
}

} // namespace lexmend::host
