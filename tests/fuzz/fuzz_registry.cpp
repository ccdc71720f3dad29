// Registry store file reader on arbitrary text: a file that parses is written
// back and read again, and must come out the same, so that a store the user
// edited by hand survives every later write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/RegistryTree.h"

namespace {

using namespace lexmend;
using namespace lexmend::registry;

// Every key and value is found again by its own name.
void Lookup(const TRegKey& root, const TRegKey& key, std::vector<std::string>& path) {
    if (FindKey(root, path) != &key) {
        std::abort();
    }
    for (const TRegValue& v : key.values) {
        if (FindValue(key, v.name) != &v) {
            std::abort();
        }
    }
    for (const TRegKey& sub : key.subkeys) {
        path.push_back(sub.name);
        Lookup(root, sub, path);
        path.pop_back();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the root, so both names are exercised.
    const HKEY rootKey = (data[0] & 1) != 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    TRegKey tree;
    int badLine = 0;
    if (!Parse(text, rootKey, tree, badLine)) {
        if (badLine < 1) {
            std::abort(); // a failure always names its line
        }
        return 0;
    }
    std::vector<std::string> path;
    Lookup(tree, tree, path);

    const std::string written = Serialize(tree, rootKey);
    TRegKey again;
    if (!Parse(written, rootKey, again, badLine) || Serialize(again, rootKey) != written) {
        std::abort();
    }
    return 0;
}
