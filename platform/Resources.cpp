#include "platform/Resources.h"

#include <map>
#include <mutex>
#include <string>

namespace lexmend {

namespace {
struct TResourceTable {
    std::mutex lock;
    // Copies: a library that registered resources may be unloaded while the
    // process goes on looking them up.
    std::map<std::string, std::string, std::less<>> items;
};
TResourceTable& Table() {
    static TResourceTable table;
    return table;
}
} // namespace

TResourceRegistrar::TResourceRegistrar(const char* name, const unsigned char* data,
                                       std::size_t size) {
    TResourceTable& t = Table();
    std::lock_guard guard(t.lock);
    // The same module may be linked into several binaries of one process;
    // the first copy wins, they are identical.
    if (t.items.find(std::string_view(name)) == t.items.end()) {
        t.items.emplace(name, std::string(reinterpret_cast<const char*>(data), size));
    }
}

std::optional<std::string_view> FindResource(std::string_view name) {
    TResourceTable& t = Table();
    std::lock_guard guard(t.lock);
    auto it = t.items.find(name);
    if (it == t.items.end()) {
        return std::nullopt;
    }
    return std::string_view(it->second);
}

} // namespace lexmend
