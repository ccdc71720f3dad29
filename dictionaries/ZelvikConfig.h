// The user's spelling setup: the main, custom and word-processor
// dictionaries in use, the custom dictionary that receives added words, the
// spelling options, the spell dialog's last position, extra dictionary
// folders and free-form user values. It lives in the registry store, an INI
// file, the host's read and write events, or nowhere, and loads on first use
// with first-run defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/StringList.h"

namespace lexmend {

class TIniFile;
class TRegistry;

// The spelling options travel as their 16-bit word: bit n is option n
// (soLiveSpelling 0 … soUser4 14). The engine's TSpellOptions::FromWord and
// Word() convert; this layer keeps only the word.
using TSpellOptionsWord = std::uint16_t;

// Where the configuration lives.
enum class TConfigStorage { csFile = 0, csRegistry = 1, csCallback = 2, csNone = 3 };

// What the configuration needs from the spell checker that owns it: the
// store settings and first-run defaults, the host events for csCallback, and
// the notifications of loading, saving and change.
class IConfigOwner {
public:
    virtual ~IConfigOwner() = default;

    virtual TConfigStorage ConfigStorage() const = 0;
    virtual std::string ConfigID() const = 0;
    virtual std::string ConfigFilename() const = 0;
    virtual std::string ConfigRegistryKey() const = 0;
    virtual bool ConfigUseMSWordCustom() const = 0;
    virtual bool ConfigDefaultUseMSWordCustom() const = 0;
    virtual const TStringList& ConfigDefaultMain() const = 0;
    virtual const TStringList& ConfigDefaultCustom() const = 0;
    virtual std::string ConfigDefaultActiveCustom() const = 0;
    virtual TSpellOptionsWord ConfigDefaultOptions() const = 0;
    // The word-processor dictionaries found on the machine (first-run list).
    virtual const TStringList& GetMSWordCustomDictionaryFiles() = 0;
    // True while the owner is being edited in a form designer: nothing is saved.
    virtual bool ConfigDesigning() const { return false; }

    // csCallback: `value` comes preset to `defaultValue`.
    virtual void ReadConfigString(const std::string& configId, const std::string& key,
                                  const std::string& defaultValue, std::string& value) = 0;
    virtual void WriteConfigString(const std::string& configId, const std::string& key,
                                   const std::string& value) = 0;

    virtual void ConfigLoaded() = 0;
    virtual void ConfigSaved() = 0;
    // After every change of a loaded configuration; `reload` asks for the
    // dictionaries to be activated again.
    virtual void ConfigChanged(bool reload) = 0;
};

class TZelvikConfig {
public:
    explicit TZelvikConfig(IConfigOwner* owner);
    // Saves pending changes.
    virtual ~TZelvikConfig();
    TZelvikConfig(const TZelvikConfig&) = delete;
    TZelvikConfig& operator=(const TZelvikConfig&) = delete;

    // Makes the active custom dictionary `name` (listing it among the custom
    // dictionaries when absent).
    virtual void SetActiveCustom(std::string_view name);
    // True loads once; false saves and forgets the loaded state.
    virtual void SetConfigLoaded(bool loaded);
    virtual void SetOptions(TSpellOptionsWord options);
    virtual void SetDialogLeft(std::int32_t left);
    virtual void SetDialogTop(std::int32_t top);

    // The live lists; editing them marks the configuration changed.
    virtual TStringList& ConfiguredMainDictionaries();
    virtual TStringList& ConfiguredCustomDictionaries();
    virtual TStringList& ConfiguredWordDictionaries();
    virtual TStringList& AddedDictionaryFolders();
    // The active custom dictionary as entered, and expanded.
    virtual std::string ActiveCustomName();
    virtual std::string ActiveCustomPath();
    virtual TSpellOptionsWord CurrentOptions();
    virtual std::int32_t DialogLeft();
    virtual std::int32_t DialogTop();

    // User values; names match without regard to letter case.
    virtual std::string GetUserValue(std::string_view name);
    virtual void SetUserValue(std::string_view name, std::string_view value);

    virtual void EnsureLoaded();
    virtual void Load();
    // Save, then Load, when loaded.
    virtual void Reload();
    // The next load uses the first-run defaults; reloads now when loaded.
    virtual void ResetToDefaults();
    // Writes everything when there are unsaved changes, in one write under
    // the store's lock. Throws Exception, naming the store and the reason,
    // when it cannot be written; the changes then stay unsaved.
    virtual void Save();

    bool ConfigReady() const { return ready_; }
    bool ConfigDirty() const { return dirty_; }
    IConfigOwner* Owner() const { return owner_; }

protected:
    virtual void ListChanged();
    virtual void NotifyChanged(bool reloadDictionaries);
    virtual void TransferList(const std::string& prefix, TStringList& list, bool reading);
    virtual std::string ReadValue(const std::string& key, const std::string& defaultValue);
    virtual void WriteValue(const std::string& key, const std::string& value);

private:
    void InStore(bool forWriting, const std::function<void()>& body);
    void WriteAll();
    std::string ExpandOwnerPath(std::string_view path) const;

    bool dirty_ = false;
    TStringList main_;
    TStringList custom_;
    TStringList word_;
    std::string activeCustom_;
    TStringList userNames_;
    TStringList userValues_;
    TSpellOptionsWord options_ = 0;
    std::int32_t dialogLeft_ = -1;
    std::int32_t dialogTop_ = -1;
    TStringList addedFolders_;
    std::unique_ptr<TIniFile> ini_;
    std::unique_ptr<TRegistry> reg_;
    bool regOpen_ = false;
    TConfigStorage storage_ = TConfigStorage::csRegistry;
    std::string fileName_;
    std::string registryKey_;
    std::string configId_;
    bool ready_ = false;
    IConfigOwner* owner_;
    bool resetOnLoad_ = false;
    bool loading_ = false; // a host event read during Load does not load again
};

} // namespace lexmend
