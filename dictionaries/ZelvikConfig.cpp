/*
 * Keeps the spelling settings in memory and in a store the owner chooses: an INI file, the
 * registry, the owner's callbacks or none. Getters and setters call EnsureLoaded, so the first use
 * loads the values; a change sets dirty_ and tells the owner through NotifyChanged. Load and Save
 * reach the store through InStore, which opens it and locks it where it can, while ReadValue and
 * WriteValue hide which store it is. ready_ means that the values are loaded, and without it no
 * change is reported and nothing is saved.
 */
#include "dictionaries/ZelvikConfig.h"

#include <charconv>
#include <utility>

#include "dictionaries/PathMacros.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/ScopeExit.h"

namespace lexmend {

namespace {

// Stored option values with their bit numbers, in the order they are written.
constexpr std::pair<const char*, int> kOptionValues[] = {
    {"_soUpcase", 2},    {"_soNumbers", 3},       {"_soHTML", 4},        {"_soInternet", 5},
    {"_soQuoted", 6},    {"_soAbbreviations", 7}, {"_soPrimaryOnly", 8}, {"_soRepeated", 9},
    {"_soDUalCaps", 10}, {"_soLiveSpelling", 0},  {"_soLiveCorrect", 1}, {"_soUser1", 11},
    {"_soUser2", 12},    {"_soUser3", 13},        {"_soUser4", 14},
};

constexpr TSpellOptionsWord Bit(int option) {
    return static_cast<TSpellOptionsWord>(1u << option);
}

// The whole text must be a number in range: "12px", "+5", an empty text or a value beyond 32 bits
// gives the fallback.
std::int32_t ToInt(const std::string& text, std::int32_t fallback) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return (ec == std::errc() && ptr == end && !text.empty()) ? value : fallback;
}

} // namespace

TZelvikConfig::TZelvikConfig(IConfigOwner* owner) : owner_(owner) {
    // User names and values are paired by position, so the value list may not drop a duplicate:
    // two names can have the same value.
    for (TStringList* list : {&main_, &custom_, &word_, &userNames_, &userValues_}) {
        list->SetDuplicates(TDuplicates::dupAccept);
    }
    addedFolders_.SetSorted(true);
    addedFolders_.SetDuplicates(TDuplicates::dupIgnore);
    // The two user lists have no handler; SetUserValue reports for them. The handlers hold this,
    // so the object must stay where it is in memory.
    for (TStringList* list : {&main_, &custom_, &word_, &addedFolders_}) {
        list->OnChange = [this](TStringList&) { ListChanged(); };
    }
}

// An exception leaving a destructor ends the program, hence the catch. Save still calls the owner,
// which must therefore outlive this object.
TZelvikConfig::~TZelvikConfig() {
    try {
        Save();
    } catch (...) {
        // Nothing can be reported from here; the store keeps its old values.
    }
}

std::string TZelvikConfig::ExpandOwnerPath(std::string_view path) const {
    return owner_ ? ExpandPath(path, owner_->ConfigID()) : ExpandPathMacros(path);
}

// --- setters ------------------------------------------------------------------

void TZelvikConfig::SetActiveCustom(std::string_view name) {
    EnsureLoaded();
    if (name == activeCustom_) {
        return;
    }
    activeCustom_ = std::string(name);
    // The active dictionary has to be among the custom ones. Its name is stored before the list
    // grows, so an owner told of the list change already finds the new name.
    if (custom_.IndexOf(name) < 0) {
        custom_.Add(activeCustom_);
    }
    NotifyChanged(true);
}

void TZelvikConfig::SetConfigLoaded(bool loaded) {
    if (loaded) {
        EnsureLoaded();
        return;
    }
    // When Save throws, ready_ stays true and the unsaved values stay in use. Once it is false,
    // the next getter loads from the store again.
    Save();
    ready_ = false;
}

void TZelvikConfig::SetOptions(TSpellOptionsWord options) {
    EnsureLoaded();
    if (options == options_) {
        return;
    }
    options_ = options;
    NotifyChanged(false);
}

void TZelvikConfig::SetDialogLeft(std::int32_t left) {
    EnsureLoaded();
    if (left == dialogLeft_) {
        return;
    }
    dialogLeft_ = left;
    NotifyChanged(false);
}

void TZelvikConfig::SetDialogTop(std::int32_t top) {
    EnsureLoaded();
    if (top == dialogTop_) {
        return;
    }
    dialogTop_ = top;
    NotifyChanged(false);
}

// --- getters ------------------------------------------------------------------

TStringList& TZelvikConfig::ConfiguredMainDictionaries() {
    EnsureLoaded();
    return main_;
}

TStringList& TZelvikConfig::ConfiguredCustomDictionaries() {
    EnsureLoaded();
    return custom_;
}

TStringList& TZelvikConfig::ConfiguredWordDictionaries() {
    EnsureLoaded();
    return word_;
}

TStringList& TZelvikConfig::AddedDictionaryFolders() {
    EnsureLoaded();
    return addedFolders_;
}

std::string TZelvikConfig::ActiveCustomName() {
    EnsureLoaded();
    return activeCustom_;
}

std::string TZelvikConfig::ActiveCustomPath() {
    EnsureLoaded();
    // The stored name may hold macros; they are expanded at each call and the name itself stays as
    // it was.
    return ExpandOwnerPath(activeCustom_);
}

TSpellOptionsWord TZelvikConfig::CurrentOptions() {
    EnsureLoaded();
    return options_;
}

std::int32_t TZelvikConfig::DialogLeft() {
    EnsureLoaded();
    return dialogLeft_;
}

std::int32_t TZelvikConfig::DialogTop() {
    EnsureLoaded();
    return dialogTop_;
}

std::string TZelvikConfig::GetUserValue(std::string_view name) {
    EnsureLoaded();
    const int i = userNames_.IndexOf(name);
    return (i >= 0 && i < userValues_.Count()) ? userValues_[i] : std::string();
}

void TZelvikConfig::SetUserValue(std::string_view name, std::string_view value) {
    EnsureLoaded();
    int i = userNames_.IndexOf(name);
    if (i < 0) {
        i = userNames_.Add(std::string(name));
    }
    // Fills the gap so that index i exists: with three names and one value, setting the third adds
    // two empty values before the last is replaced.
    while (userValues_.Count() <= i) {
        userValues_.Add(std::string());
    }
    userValues_.SetString(i, std::string(value));
    dirty_ = true;
    NotifyChanged(false);
}

// --- change notification ------------------------------------------------------

void TZelvikConfig::ListChanged() {
    NotifyChanged(true);
}

void TZelvikConfig::NotifyChanged(bool reloadDictionaries) {
    // Load clears ready_ before it fills the lists, so handlers that fire meanwhile neither mark
    // the settings dirty nor call the owner.
    if (!ready_ || !owner_) {
        return;
    }
    dirty_ = true;
    owner_->ConfigChanged(reloadDictionaries);
}

// --- the store ----------------------------------------------------------------

// Runs `body` with the store open: the registry key or INI file locked
// against other writers from the first read to the last write, so that what
// is read is one state of the store and what is written lands together.
// With `forWriting` a store that cannot be reached or written throws
// Exception; for reading it reads as empty and takes no writes.
void TZelvikConfig::InStore(bool forWriting, const std::function<void()>& body) {
    TScopeExit close{[this] {
        ini_.reset();
        reg_.reset();
        regOpen_ = false;
    }};
    // For reading, the body still runs, but with no store open: ReadValue then gives back the
    // defaults and WriteValue drops what it gets. The resets clear what a failed registry attempt
    // left behind.
    auto unreachable = [&](const std::string& why) {
        if (forWriting) {
            throw Exception("cannot save the spelling settings: " + why +
                            "; they are kept and saved again next time");
        }
        ini_.reset();
        reg_.reset();
        regOpen_ = false;
        body();
    };
    if (storage_ == TConfigStorage::csFile) {
        const std::string folder =
            ExtractFileDir(fileName_).empty() ? std::string(".") : ExtractFileDir(fileName_);
        TFolderLock lock(folder);
        if (!lock.Locked()) {
            unreachable("the folder of " + fileName_ + " cannot be locked");
            return;
        }
        ini_ = std::make_unique<TIniFile>(fileName_);
        body();
        // A failed write matters only when saving; a load from a file that cannot be written still
        // keeps what it read.
        try {
            if (ini_) {
                ini_->UpdateFile();
            }
        } catch (const Exception& e) {
            if (forWriting) {
                throw Exception("cannot save the spelling settings: " + std::string(e.what()) +
                                "; they are kept and saved again next time");
            }
        }
        return;
    }
    if (storage_ != TConfigStorage::csRegistry) {
        body();
        return;
    }
    reg_ = std::make_unique<TRegistry>(HKEY_CURRENT_USER);
    const std::string key = "\\" + registryKey_;
    // An id gives a configuration its own subkey: the key "Software\Demo" with the id "Ann" gives
    // "\Software\Demo\Ann".
    const std::string path = configId_.empty() ? key : key + "\\" + configId_;
    // Tells a transaction that never started, after which the body can still run against an empty
    // store, from one that failed later, after which running the body again would repeat its work.
    bool ran = false;
    try {
        reg_->Transaction([&] {
            ran = true;
            // Opened for writing in both cases: a first run writes its
            // defaults while it reads.
            regOpen_ = reg_->OpenKey(path, true);
            body();
        });
    } catch (const Exception& e) {
        if (ran) {
            if (forWriting) {
                throw Exception("cannot save the spelling settings: " + std::string(e.what()) +
                                "; they are kept and saved again next time");
            }
            return; // what was read stands; the first-run values are written next time
        }
        unreachable(e.what());
    }
}

std::string TZelvikConfig::ReadValue(const std::string& key, const std::string& defaultValue) {
    switch (storage_) {
    case TConfigStorage::csFile:
        return ini_ ? ini_->ReadString(configId_, key, defaultValue) : defaultValue;
    case TConfigStorage::csRegistry:
        try {
            if (regOpen_ && reg_->ValueExists(key)) {
                if (reg_->GetDataType(key) == TRegDataType::rdInteger) {
                    return std::to_string(reg_->ReadInteger(key));
                }
                return reg_->ReadString(key);
            }
        } catch (const Exception&) {
        }
        return defaultValue;
    case TConfigStorage::csCallback: {
        std::string value = defaultValue;
        if (owner_) {
            owner_->ReadConfigString(configId_, key, defaultValue, value);
        }
        return value;
    }
    case TConfigStorage::csNone:
        break;
    }
    return defaultValue;
}

void TZelvikConfig::WriteValue(const std::string& key, const std::string& value) {
    // Errors reach the caller: a save that fails keeps the configuration dirty.
    switch (storage_) {
    case TConfigStorage::csFile:
        if (ini_) {
            ini_->WriteString(configId_, key, value);
        }
        break;
    case TConfigStorage::csRegistry:
        if (regOpen_) {
            reg_->WriteString(key, value);
        }
        break;
    case TConfigStorage::csCallback:
        if (owner_) {
            owner_->WriteConfigString(configId_, key, value);
        }
        break;
    case TConfigStorage::csNone:
        break;
    }
}

void TZelvikConfig::TransferList(const std::string& prefix, TStringList& list, bool reading) {
    // Entries are appended, so the caller clears the list first. A "-" marks a missing count and
    // nothing is read, a count that is no number reads as 0, and empty entries are skipped, so the
    // list can end up shorter than its count.
    if (reading) {
        const std::string count = ReadValue(prefix + "_count", "-");
        if (count == "-") {
            return;
        }
        const std::int32_t n = ToInt(count, 0);
        for (std::int32_t i = 0; i < n; ++i) {
            std::string entry = ReadValue(prefix + "_" + std::to_string(i), "");
            if (!entry.empty()) {
                list.Add(std::move(entry));
            }
        }
        return;
    }
    // Entries left over from a longer earlier list stay in the store; the
    // count tells how many are read back.
    WriteValue(prefix + "_count", std::to_string(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        WriteValue(prefix + "_" + std::to_string(i), list[i]);
    }
}

// --- load and save ------------------------------------------------------------

void TZelvikConfig::EnsureLoaded() {
    if (!ready_) {
        Load();
    }
}

void TZelvikConfig::Load() {
    ready_ = false;
    // The owner's methods called below may use a getter, which leads back here; loading_ turns
    // that into a plain return with the values as they stand.
    if (!owner_ || loading_) {
        return;
    }
    loading_ = true;
    try {
        storage_ = owner_->ConfigStorage();
        // InStore and ReadValue use the id, the file name and the registry key, so these are
        // settled before the store is opened.
        configId_ = ExpandOwnerPath(owner_->ConfigID());
        fileName_.clear();
        registryKey_.clear();
        if (storage_ == TConfigStorage::csFile) {
            fileName_ = ExpandOwnerPath(owner_->ConfigFilename());
            ForceFolder(ExtractFileDir(fileName_));
        } else if (storage_ == TConfigStorage::csRegistry) {
            registryKey_ = ExpandOwnerPath(owner_->ConfigRegistryKey());
        }

        const bool reset = resetOnLoad_;
        resetOnLoad_ = false;
        InStore(false, [&] {
            // WriteAll writes "+" under this key, so reading "-" means that the store holds no
            // settings yet.
            const bool firstRun = reset || ReadValue("_FirstRun", "-") == "-";
            if (firstRun) {
                main_ = owner_->ConfigDefaultMain();
                custom_ = owner_->ConfigDefaultCustom();
                if (owner_->ConfigUseMSWordCustom() && owner_->ConfigDefaultUseMSWordCustom()) {
                    word_ = owner_->GetMSWordCustomDictionaryFiles();
                } else {
                    word_.Clear();
                }
                options_ = owner_->ConfigDefaultOptions();
                dialogLeft_ = -1;
                dialogTop_ = -1;
                addedFolders_.Clear();
                // "%ConfigID%.zvu" becomes the user's name with ".zvu"; other
                // macros stay for ActiveCustomPath to expand.
                std::string active =
                    ExpandConfigID(owner_->ConfigDefaultActiveCustom(), owner_->ConfigID());
                active = ReplaceFirst(active, "%AppName%", HostProgramName());
                if (active.find("%UserName%") != std::string::npos) {
                    active = ReplaceFirst(active, "%UserName%", MacroUserName());
                }
                activeCustom_ = std::move(active);
                // A fresh store takes the defaults now, under its lock: another
                // process starting at the same time then reads them, complete,
                // instead of making its own.
                if (!reset && storage_ != TConfigStorage::csCallback &&
                    !owner_->ConfigDesigning()) {
                    // Save would return at once here, as ready_ is still false; WriteAll uses the
                    // store that InStore already has open.
                    WriteAll();
                }
            } else {
                // TransferList adds to what is there and leaves a list alone when its count is
                // missing, so old entries have to go first.
                main_.Clear();
                custom_.Clear();
                word_.Clear();
                TransferList("_Main", main_, true);
                TransferList("_Custom", custom_, true);
                TransferList("_MSWordCustom", word_, true);
                activeCustom_ = ReadValue("_ActiveCustom", "");
                options_ = 0;
                for (const auto& [name, option] : kOptionValues) {
                    // Only "+" sets a bit, so a missing option is off. With just _soUpcase and
                    // _soHTML on, bits 2 and 4 give 4 + 16 = 20.
                    if (ReadValue(name, "-") == "+") {
                        options_ |= Bit(option);
                    }
                }
                dialogLeft_ = ToInt(ReadValue("_DialogX", "-1"), -1);
                dialogTop_ = ToInt(ReadValue("_DialogY", "-1"), -1);
                addedFolders_.Clear();
                TransferList("_NewPaths", addedFolders_, true);
                userNames_.Clear();
                userValues_.Clear();
                TransferList("_UserData", userNames_, true);
                for (const auto& name : userNames_) {
                    userValues_.Add(ReadValue("User_" + std::string(name), ""));
                }
            }
        });
    } catch (...) {
        // Without this, later calls would return at the loading_ check and the settings could not
        // be loaded any more.
        loading_ = false;
        throw;
    }
    loading_ = false;
    // Set before ConfigLoaded, so that the owner can use the getters there without starting a
    // second load. dirty_ is cleared before the notification below, which sets it again.
    ready_ = true;
    dirty_ = false;
    owner_->ConfigLoaded();
    // Marks the configuration dirty again, so the next save writes it all.
    NotifyChanged(true);
}

void TZelvikConfig::Reload() {
    if (!ready_) {
        return;
    }
    // Saving first keeps changes that are still only in memory; if it throws, Load does not run
    // and they are not overwritten.
    Save();
    Load();
}

void TZelvikConfig::ResetToDefaults() {
    // The flag outlasts a Reload that does nothing, so settings not loaded yet are reset by the
    // next Load. Otherwise the defaults replace the values in memory at once and reach the store
    // with a later Save.
    resetOnLoad_ = true;
    Reload();
}

// Has to run inside InStore: with no INI file or registry key open, WriteValue writes nothing for
// those stores.
void TZelvikConfig::WriteAll() {
    if (storage_ == TConfigStorage::csNone) {
        return;
    }
    WriteValue("_FirstRun", "+");
    TransferList("_Main", main_, false);
    TransferList("_Custom", custom_, false);
    TransferList("_MSWordCustom", word_, false);
    WriteValue("_ActiveCustom", activeCustom_);
    for (const auto& [name, option] : kOptionValues) {
        // Options that are off are written too, so that "-" replaces an earlier "+".
        WriteValue(name, (options_ & Bit(option)) != 0 ? "+" : "-");
    }
    WriteValue("_DialogX", std::to_string(dialogLeft_));
    WriteValue("_DialogY", std::to_string(dialogTop_));
    TransferList("_NewPaths", addedFolders_, false);
    TransferList("_UserData", userNames_, false);
    for (int i = 0; i < userNames_.Count() && i < userValues_.Count(); ++i) {
        WriteValue("User_" + userNames_[i], userValues_[i]);
    }
}

void TZelvikConfig::Save() {
    if (!dirty_ || !ready_ || !owner_ || owner_->ConfigDesigning()) {
        return;
    }
    // All values in one write; when it fails the configuration stays dirty.
    InStore(true, [this] { WriteAll(); });
    // Reached only when InStore did not throw. The flag is cleared before ConfigSaved, so a
    // setting the owner changes there is marked for the next save.
    dirty_ = false;
    owner_->ConfigSaved();
}

} // namespace lexmend
