// The registry store: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, each a tree
// of keys with string and 32-bit integer values whose names are listed in
// creation order. Key and value names compare without regard to letter case;
// key paths use "\". Each root is one REGEDIT4 text file in
// $LEXMEND_REGISTRY_DIR, else $XDG_CONFIG_HOME/lexmend, else ~/.config/lexmend.
// Every write re-reads the file under an advisory lock and replaces it
// atomically, so concurrent writers of different values lose neither.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/StringList.h"

namespace lexmend {

enum class HKEY { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };
inline constexpr HKEY HKEY_CURRENT_USER = HKEY::HKEY_CURRENT_USER;
inline constexpr HKEY HKEY_LOCAL_MACHINE = HKEY::HKEY_LOCAL_MACHINE;

enum class TRegDataType { rdUnknown, rdString, rdInteger };

class TRegistry {
public:
    explicit TRegistry(HKEY root = HKEY_CURRENT_USER);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return root_; }
    void SetRootKey(HKEY root); // closes the current key

    // Opens `key`: relative to the current key, or from the root when it
    // starts with "\". With canCreate missing keys are created (written at
    // once). Returns false when the key does not exist and may not be created.
    bool OpenKey(std::string_view key, bool canCreate);
    bool OpenKeyReadOnly(std::string_view key);
    void CloseKey();
    bool HasCurrentKey() const { return open_; }
    std::string CurrentPath() const { return current_; }

    bool KeyExists(std::string_view key);
    bool CreateKey(std::string_view key);
    // Deletes the key with its values and subkeys.
    bool DeleteKey(std::string_view key);

    bool ValueExists(std::string_view name);
    bool DeleteValue(std::string_view name);
    TRegDataType GetDataType(std::string_view name);

    // Missing value: empty string.
    std::string ReadString(std::string_view name);
    // Missing value or not an integer: throws Exception, as the class library does.
    std::int32_t ReadInteger(std::string_view name);
    bool ReadBool(std::string_view name);
    std::optional<std::int32_t> TryReadInteger(std::string_view name);

    // Write to the current key; throw Exception when no key is open for
    // writing or the store cannot be saved.
    void WriteString(std::string_view name, std::string_view value);
    void WriteInteger(std::string_view name, std::int32_t value);
    void WriteBool(std::string_view name, bool value);

    // Value names of the current key in creation order; subkey names.
    void GetValueNames(TStringList& names);
    void GetKeyNames(TStringList& names);

    // Runs `body` with the store of this root locked against other writers
    // (other processes too): its reads, through any TRegistry of this thread,
    // see one state of the store, and its writes are stored together, in one
    // replace, when it returns. When it throws nothing is written. Throws
    // Exception, before running `body`, when the store cannot be locked or is
    // damaged, and after it when the store cannot be written.
    void Transaction(const std::function<void()>& body);

    // From now on this process keeps the registry in memory only: each root
    // starts as the store holds it (fromStore) or empty, and no write ever
    // reaches the store files. For runs that must not depend on, or change,
    // the user's settings.
    static void KeepInMemory(bool fromStore);

    // Folder that holds the store files (for tests and diagnostics).
    static std::string StoreFolder();

private:
    std::string Resolve(std::string_view key) const;

    HKEY root_;
    bool open_ = false;
    bool readOnly_ = false;
    std::string current_; // full key path below the root, without leading "\"
};

} // namespace lexmend
