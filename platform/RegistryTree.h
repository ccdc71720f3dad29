// The tree of one registry root in memory and its REGEDIT4 text form, as the
// store files hold it. Key and value names compare without regard to letter
// case; key paths use "\".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace lexmend::registry {

struct TRegValue {
    std::string name;
    TRegDataType type = TRegDataType::rdString;
    std::string text;        // rdString: the value; rdUnknown: the raw data after "="
    std::int32_t number = 0; // rdInteger
};

struct TRegKey {
    std::string name;
    std::vector<TRegValue> values;
    std::vector<TRegKey> subkeys;
};

bool SameName(std::string_view a, std::string_view b);
// "A\\B\\C" into its parts; empty parts are dropped.
std::vector<std::string> SplitPath(std::string_view path);
std::string JoinKeyPath(const std::vector<std::string>& parts);

TRegKey* FindSubkey(TRegKey& key, std::string_view name);
TRegKey* FindKey(TRegKey& root, const std::vector<std::string>& parts);
const TRegKey* FindKey(const TRegKey& root, const std::vector<std::string>& parts);
// The key at `parts`, created with its missing parents; sets `created` when
// it made one.
TRegKey& EnsureKey(TRegKey& root, const std::vector<std::string>& parts, bool& created);
const TRegValue* FindValue(const TRegKey& key, std::string_view name);

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
const char* RootName(HKEY root);
// The store file text of a tree.
std::string Serialize(const TRegKey& root, HKEY rootKey);
// Parses a store file; on failure returns false and the failing line number.
bool Parse(std::string_view text, HKEY rootKey, TRegKey& root, int& badLine);

} // namespace lexmend::registry
