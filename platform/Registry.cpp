/*
 * Keeps trees of registry keys and values, one text file per root, and serves reads from shared
 * snapshots that are replaced, not altered. Reads go through Load, which picks the thread's
 * transaction, the memory trees or the cached file; changes go through Modify, which locks the
 * folder, re-reads, alters a copy and hands it to Store. Transaction keeps that lock over many
 * changes and writes once at the end. A TRegistry remembers the path of its open key, not a
 * pointer to it, so every call looks the key up again and notices when it has gone.
 */
#include "platform/Registry.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/RegistryTree.h"
#include "platform/ScopeExit.h"

namespace lexmend {

namespace {

using namespace registry;

// --- the store files -------------------------------------------------------------

std::string StorePath(HKEY root) {
    return JoinPath(TRegistry::StoreFolder(), std::string(RootName(root)) + ".reg");
}

// One root as seen at one moment. The shared pointer keeps the tree alive for its reader even when
// another thread puts a newer one into the cache. Snapshots from a transaction or from memory have
// no stamp.
struct TSnapshot {
    std::string path;
    std::optional<TFileStamp> stamp;
    bool valid = true;
    // Zero together with `valid` false means that the file could not be read at all;
    // WritableSnapshot chooses its error message by this.
    int badLine = 0;
    std::shared_ptr<const TRegKey> tree;
};

// Held just for looking up or replacing map entries; files are read, parsed and written outside
// it, so a slow disk does not block readers of the cache.
std::mutex g_cacheLock;
std::map<HKEY, TSnapshot> g_cache;

// Memory-only mode: each root is a tree in this process, taken from the store
// (or empty) when first used; nothing is written.
bool g_inMemory = false;
bool g_memoryFromStore = false;
std::map<HKEY, std::shared_ptr<const TRegKey>> g_memory;

TSnapshot LoadFromStore(HKEY root);

// A transaction of this thread on one root: the tree read under the folder
// lock when it began, with the changes made since.
struct TTransaction {
    std::string path;
    // A copy of its own, so that a body that throws leaves the cached tree as it was.
    TRegKey tree;
    bool changed = false;
};
// Plain pointers, one per root, to the running transactions of this thread.
thread_local TTransaction* t_transaction[2] = {nullptr, nullptr};

TTransaction*& CurrentTransaction(HKEY root) {
    // Returns a reference to the slot, because Transaction both sets and clears it through the
    // result.
    return t_transaction[root == HKEY_LOCAL_MACHINE ? 1 : 0];
}

TSnapshot Load(HKEY root) {
    // Tested first, so that a read inside a transaction sees the changes made earlier in it,
    // although the file does not hold them yet.
    if (TTransaction* tx = CurrentTransaction(root)) {
        TSnapshot snap;
        snap.path = tx->path;
        // The tree belongs to the transaction, which outlives every read in it.
        snap.tree = std::shared_ptr<const TRegKey>(std::shared_ptr<const TRegKey>(), &tx->tree);
        return snap;
    }
    if (!g_inMemory) {
        return LoadFromStore(root);
    }
    TSnapshot snap;
    {
        std::lock_guard guard(g_cacheLock);
        auto it = g_memory.find(root);
        if (it != g_memory.end()) {
            snap.tree = it->second;
            return snap;
        }
    }
    // Must run between the two guards: LoadFromStore takes g_cacheLock itself, and a std::mutex
    // cannot be locked twice by one thread.
    std::shared_ptr<const TRegKey> tree =
        g_memoryFromStore ? LoadFromStore(root).tree : std::make_shared<const TRegKey>();
    std::lock_guard guard(g_cacheLock);
    // emplace keeps an entry that is already there. When two threads build the first tree at the
    // same time, both end up with the one that was stored first.
    snap.tree = g_memory.emplace(root, std::move(tree)).first->second;
    return snap;
}

// The parsed file as it is now; a file that does not parse reads as empty
// (`valid` false). Parses only when the file's stamp has changed.
TSnapshot LoadFromStore(HKEY root) {
    TSnapshot snap;
    snap.path = StorePath(root);
    snap.stamp = GetFileStamp(snap.path);
    {
        std::lock_guard guard(g_cacheLock);
        auto it = g_cache.find(root);
        // The path is compared too, because the environment variable behind StoreFolder can change
        // while the process runs. Without a stamp there is nothing to compare, so such a result is
        // not taken from the cache.
        if (it != g_cache.end() && it->second.path == snap.path && it->second.stamp == snap.stamp &&
            snap.stamp) {
            return it->second;
        }
    }
    auto tree = std::make_shared<TRegKey>();
    // With no stamp the tree stays empty and `valid` stays true, so a root that has no file yet is
    // simply an empty one and may be written.
    if (snap.stamp) {
        const std::optional<std::string> text = ReadFileToString(snap.path);
        if (!text) {
            snap.valid = false;
        } else if (!Parse(*text, root, *tree, snap.badLine)) {
            snap.valid = false;
            *tree = TRegKey{};
        }
        // The stamp read before the contents: a later change shows as a new stamp.
    }
    snap.tree = std::move(tree);
    // A file that failed to parse is cached as well, so it is not parsed again on each read while
    // its stamp stays the same.
    if (snap.stamp) {
        std::lock_guard guard(g_cacheLock);
        g_cache[root] = snap;
    }
    return snap;
}

// The store's folder, created and locked; throws when that cannot be done.
std::string LockFolder(std::unique_ptr<TFolderLock>& lock) {
    // The lock goes out through `lock`, and the caller must keep that pointer until its writing is
    // done, since destroying it ends the lock. The folder comes first because the lock is made on
    // it.
    const std::string folder = TRegistry::StoreFolder();
    if (!ForceDirectories(folder)) {
        throw Exception("cannot create the registry folder " + folder +
                        ": check that it can be written");
    }
    lock = std::make_unique<TFolderLock>(folder);
    if (!lock->Locked()) {
        throw Exception("cannot lock the registry folder " + folder +
                        ": check that it can be read");
    }
    return folder;
}

// The store as it is now, read under the lock; throws when it may not be
// written over.
TSnapshot WritableSnapshot(HKEY root) {
    TSnapshot snap = LoadFromStore(root);
    // A damaged or unreadable file looks like an empty tree to readers. Writing from that tree
    // would replace all its keys with just the new change, so writers stop here.
    if (!snap.valid && snap.badLine == 0) {
        throw Exception("cannot read the registry file " + snap.path +
                        ": check its permissions, nothing was written");
    }
    if (!snap.valid) {
        throw Exception("the registry file " + snap.path + " is damaged (line " +
                        std::to_string(snap.badLine) +
                        "); repair or remove it, nothing was written");
    }
    return snap;
}

// Call this with the folder lock held. The tree is serialized before it is moved into the cache
// entry, and the cache changes only after the file was written, so an exception from the write
// leaves the old entry. The new stamp goes in with the tree, which spares the next read a parse.
void Store(HKEY root, const std::string& path, TRegKey tree) {
    WriteFileAtomic(path, Serialize(tree, root));
    TSnapshot fresh;
    fresh.path = path;
    fresh.stamp = GetFileStamp(path);
    fresh.tree = std::make_shared<const TRegKey>(std::move(tree));
    std::lock_guard guard(g_cacheLock);
    g_cache[root] = std::move(fresh);
}

// Applies one change to the store under the folder lock: re-read, change,
// replace atomically. `change` returns whether it changed anything. Inside
// a transaction the change waits for its end.
void Modify(HKEY root, const std::function<bool(TRegKey&)>& change) {
    // No lock is taken here, as the running Transaction already holds it. `changed` is only ever
    // raised, so a later call that alters nothing cannot hide an earlier change.
    if (TTransaction* tx = CurrentTransaction(root)) {
        if (change(tx->tree)) {
            tx->changed = true;
        }
        return;
    }
    if (g_inMemory) {
        // The change works on a copy that then replaces the map entry, so snapshots already handed
        // out keep their old contents. Load locks g_cacheLock itself and must come before the
        // guard below.
        TRegKey tree = *Load(root).tree;
        if (change(tree)) {
            std::lock_guard guard(g_cacheLock);
            g_memory[root] = std::make_shared<const TRegKey>(std::move(tree));
        }
        return;
    }
    std::unique_ptr<TFolderLock> lock;
    const std::string folder = LockFolder(lock);
    RemoveStaleTempFiles(folder);
    // Read again after locking: a tree loaded earlier could miss what another process has written
    // since, and storing it would undo that.
    TSnapshot snap = WritableSnapshot(root);
    TRegKey tree = *snap.tree;
    // Nothing changed means no write, so the file keeps its stamp and cached trees stay valid.
    if (!change(tree)) {
        return;
    }
    Store(root, snap.path, std::move(tree));
}

// The result points into the tree of `snap`. Callers that pass a temporary snapshot may only test
// it for null within the same expression.
const TRegKey* KeyIn(const TSnapshot& snap, const std::string& path) {
    return FindKey(*snap.tree, SplitPath(path));
}

} // namespace

TRegistry::TRegistry(HKEY root) : root_(root) {}

TRegistry::~TRegistry() = default;

// The open path belongs to the old root, so it is dropped before the switch.
void TRegistry::SetRootKey(HKEY root) {
    CloseKey();
    root_ = root;
}

// A leading backslash starts at the root, any other key at the open one. With "Software\App" open,
// "View" gives the parts Software, App, View, while "\View" gives View alone. An empty key means
// the open key itself.
std::string TRegistry::Resolve(std::string_view key) const {
    std::vector<std::string> parts;
    if (key.empty() || key.front() != '\\') {
        if (open_) {
            parts = SplitPath(current_);
        }
    }
    for (std::string& p : SplitPath(key)) {
        parts.push_back(std::move(p));
    }
    return JoinKeyPath(parts);
}

bool TRegistry::OpenKey(std::string_view key, bool canCreate) {
    const std::string path = Resolve(key);
    if (KeyIn(Load(root_), path) == nullptr) {
        if (!canCreate) {
            return false;
        }
        const std::vector<std::string> parts = SplitPath(path);
        // Another process may have made the key since the test above. EnsureKey then leaves
        // `created` false and nothing is written.
        Modify(root_, [&](TRegKey& tree) {
            bool created = false;
            EnsureKey(tree, parts, created);
            return created;
        });
    }
    // Set only after everything that can fail, so a refused or throwing call leaves the key opened
    // before still open.
    open_ = true;
    readOnly_ = false;
    current_ = path;
    return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view key) {
    const std::string path = Resolve(key);
    if (KeyIn(Load(root_), path) == nullptr) {
        return false;
    }
    open_ = true;
    // Makes DeleteValue return false and the value writers throw until another key is opened or
    // this one is closed.
    readOnly_ = true;
    current_ = path;
    return true;
}

void TRegistry::CloseKey() {
    open_ = false;
    readOnly_ = false;
    current_.clear();
}

bool TRegistry::KeyExists(std::string_view key) {
    return KeyIn(Load(root_), Resolve(key)) != nullptr;
}

bool TRegistry::CreateKey(std::string_view key) {
    const std::vector<std::string> parts = SplitPath(Resolve(key));
    Modify(root_, [&](TRegKey& tree) {
        bool created = false;
        EnsureKey(tree, parts, created);
        return created;
    });
    // True also for a key that was there already; a failure to write arrives as an exception.
    return true;
}

bool TRegistry::DeleteKey(std::string_view key) {
    std::vector<std::string> parts = SplitPath(Resolve(key));
    if (parts.empty()) {
        return false; // the root itself
    }
    // A first look without the lock, so that deleting a key that is not there neither locks nor
    // creates the store's folder.
    if (KeyIn(Load(root_), JoinKeyPath(parts)) == nullptr) {
        return false;
    }
    const std::string name = parts.back();
    parts.pop_back();
    bool deleted = false;
    // The key is searched again in the tree Modify supplies, as it may have gone since the first
    // look. `deleted` carries out what really happened there.
    Modify(root_, [&](TRegKey& tree) {
        TRegKey* parent = FindKey(tree, parts);
        if (parent == nullptr) {
            return false;
        }
        for (auto it = parent->subkeys.begin(); it != parent->subkeys.end(); ++it) {
            if (SameName(it->name, name)) {
                // Erasing the entry takes all the keys and values below it along. The iterator is
                // invalid afterwards, so the loop has to be left at once.
                parent->subkeys.erase(it);
                deleted = true;
                return true;
            }
        }
        return false;
    });
    return deleted;
}

bool TRegistry::ValueExists(std::string_view name) {
    // The snapshot owns the tree the key points into: keep it alive.
    const TSnapshot snap = Load(root_);
    // After CloseKey the path is empty, and the lookup then ends at the root key itself; the other
    // value readers do the same.
    const TRegKey* key = KeyIn(snap, current_);
    return key != nullptr && FindValue(*key, name) != nullptr;
}

bool TRegistry::DeleteValue(std::string_view name) {
    // Reports a missing or read-only key by false, where WriteValue throws for the same state.
    if (!open_ || readOnly_) {
        return false;
    }
    const std::vector<std::string> parts = SplitPath(current_);
    bool deleted = false;
    Modify(root_, [&](TRegKey& tree) {
        TRegKey* key = FindKey(tree, parts);
        if (key == nullptr) {
            return false;
        }
        for (auto it = key->values.begin(); it != key->values.end(); ++it) {
            if (SameName(it->name, name)) {
                key->values.erase(it);
                deleted = true;
                return true;
            }
        }
        return false;
    });
    return deleted;
}

TRegDataType TRegistry::GetDataType(std::string_view name) {
    const TSnapshot snap = Load(root_);
    const TRegKey* key = KeyIn(snap, current_);
    const TRegValue* value = key != nullptr ? FindValue(*key, name) : nullptr;
    // A missing key, a missing value and a value of unknown type give the same answer here;
    // ValueExists tells them apart.
    return value != nullptr ? value->type : TRegDataType::rdUnknown;
}

std::string TRegistry::ReadString(std::string_view name) {
    const TSnapshot snap = Load(root_);
    const TRegKey* key = KeyIn(snap, current_);
    const TRegValue* value = key != nullptr ? FindValue(*key, name) : nullptr;
    // Only a missing value reads as empty; one of another type throws. ReadInteger differs by
    // throwing in both cases, since no number could stand for "missing".
    if (value == nullptr) {
        return std::string();
    }
    if (value->type != TRegDataType::rdString) {
        throw Exception("Invalid data type for '" + std::string(name) + "'");
    }
    return value->text;
}

std::int32_t TRegistry::ReadInteger(std::string_view name) {
    const TSnapshot snap = Load(root_);
    const TRegKey* key = KeyIn(snap, current_);
    const TRegValue* value = key != nullptr ? FindValue(*key, name) : nullptr;
    if (value == nullptr) {
        throw Exception("Failed to get data for '" + std::string(name) + "'");
    }
    if (value->type != TRegDataType::rdInteger) {
        throw Exception("Invalid data type for '" + std::string(name) + "'");
    }
    return value->number;
}

bool TRegistry::ReadBool(std::string_view name) {
    // Any number but 0 counts as true, and a missing or non-integer value throws as in
    // ReadInteger.
    return ReadInteger(name) != 0;
}

std::optional<std::int32_t> TRegistry::TryReadInteger(std::string_view name) {
    const TSnapshot snap = Load(root_);
    const TRegKey* key = KeyIn(snap, current_);
    const TRegValue* value = key != nullptr ? FindValue(*key, name) : nullptr;
    // Missing and wrongly typed values both give nullopt, for callers that have a default of their
    // own.
    if (value == nullptr || value->type != TRegDataType::rdInteger) {
        return std::nullopt;
    }
    return value->number;
}

namespace {

void WriteValue(HKEY root, bool open, bool readOnly, const std::string& current,
                std::string_view name, TRegValue value) {
    // Tested before Modify, so a misplaced write fails without touching the lock or the folder.
    if (!open || readOnly) {
        throw Exception("Failed to set data for '" + std::string(name) +
                        "': no registry key is open for writing");
    }
    value.name = std::string(name);
    const std::vector<std::string> parts = SplitPath(current);
    // Modify runs a change at most once, which is why the function may alter the captured `value`.
    Modify(root, [&](TRegKey& tree) {
        // A key another process deleted meanwhile is made again: the write
        // must not be lost.
        bool created = false;
        TRegKey& key = EnsureKey(tree, parts, created);
        for (TRegValue& v : key.values) {
            if (SameName(v.name, value.name)) {
                // Writing what is already stored is no change, so repeated saves of the same
                // settings leave the file alone.
                if (v.type == value.type && v.text == value.text && v.number == value.number) {
                    return created;
                }
                value.name = v.name; // keeps its first spelling and place
                v = value;
                return true;
            }
        }
        // New values go to the end, and GetValueNames lists them in that order.
        key.values.push_back(value);
        return true;
    });
}

} // namespace

void TRegistry::WriteString(std::string_view name, std::string_view value) {
    TRegValue v;
    v.type = TRegDataType::rdString;
    v.text = std::string(value);
    WriteValue(root_, open_, readOnly_, current_, name, std::move(v));
}

void TRegistry::WriteInteger(std::string_view name, std::int32_t value) {
    TRegValue v;
    v.type = TRegDataType::rdInteger;
    v.number = value;
    WriteValue(root_, open_, readOnly_, current_, name, std::move(v));
}

void TRegistry::WriteBool(std::string_view name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void TRegistry::GetValueNames(TStringList& names) {
    // Cleared before the lookup, so a key that no longer exists gives an empty list and not the
    // caller's old names.
    names.Clear();
    const TSnapshot snap = Load(root_);
    if (const TRegKey* key = KeyIn(snap, current_)) {
        names.BeginUpdate();
        for (const TRegValue& v : key->values) {
            names.Add(v.name);
        }
        names.EndUpdate();
    }
}

void TRegistry::GetKeyNames(TStringList& names) {
    names.Clear();
    const TSnapshot snap = Load(root_);
    if (const TRegKey* key = KeyIn(snap, current_)) {
        names.BeginUpdate();
        for (const TRegKey& sub : key->subkeys) {
            names.Add(sub.name);
        }
        names.EndUpdate();
    }
}

void TRegistry::Transaction(const std::function<void()>& body) {
    TTransaction*& current = CurrentTransaction(root_);
    // A nested call adds its changes to the outer transaction, which writes them at its end. In
    // memory mode each change takes effect at once and stays even if the body throws.
    if (current != nullptr || g_inMemory) {
        body(); // part of the running transaction, or nothing reaches the store
        return;
    }
    std::unique_ptr<TFolderLock> lock;
    const std::string folder = LockFolder(lock);
    RemoveStaleTempFiles(folder);
    TSnapshot snap = WritableSnapshot(root_);
    // Starts from the tree read under the lock, which is held until this function returns. Other
    // writers that take the lock therefore cannot slip a change in between this read and the final
    // Store.
    TTransaction tx{snap.path, *snap.tree, false};
    current = &tx;
    {
        // Clears the slot when the body throws as well; otherwise it would keep pointing to `tx`
        // on a stack frame that is gone.
        TScopeExit end{[&] { current = nullptr; }};
        body();
    }
    // An exception from the body skips this step, so either all of its changes reach the file or
    // none do.
    if (tx.changed) {
        Store(root_, tx.path, std::move(tx.tree));
    }
}

void TRegistry::KeepInMemory(bool fromStore) {
    std::lock_guard guard(g_cacheLock);
    g_inMemory = true;
    g_memoryFromStore = fromStore;
    // Trees from an earlier memory mode are dropped, so the next use of a root starts afresh from
    // the store or from an empty tree, as `fromStore` says.
    g_memory.clear();
}

std::string TRegistry::StoreFolder() {
    const char* dir = std::getenv("LEXMEND_REGISTRY_DIR");
    // A variable set to nothing counts as unset. It is read on each call, so a new value takes
    // effect at the next load or write.
    if (dir != nullptr && *dir != '\0') {
        return ExcludeTrailingPathDelimiter(dir);
    }
    return JoinPath(AppDataFolder(), "lexmend");
}

} // namespace lexmend
