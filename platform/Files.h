// Files and folders: existence, folder creation, file search, path parts,
// whole-file reads, atomic replace, file stamps, advisory locks and
// read-only memory mapping. The folder separator is "/".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "platform/UniqueFd.h"

namespace lexmend {

bool FileExists(const std::string& path);      // a regular file
bool DirectoryExists(const std::string& path); // a folder
// Creates the folder with all missing parents; true when it exists afterwards.
bool ForceDirectories(const std::string& path);
bool DeleteFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
// True when a file could be created in the folder.
bool IsFolderWritable(const std::string& folder);

// Path parts, as the class library names them.
std::string ExtractFilePath(std::string_view path); // folder with trailing "/"
std::string ExtractFileDir(std::string_view path);  // folder without trailing "/"
std::string ExtractFileName(std::string_view path);
std::string ExtractFileExt(std::string_view path); // ".ext" or empty
std::string ChangeFileExt(std::string_view path, std::string_view ext);
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);
std::string JoinPath(std::string_view folder, std::string_view name);

// Wildcard match ("*", "?") without regard to letter case.
bool MatchesMask(std::string_view name, std::string_view mask);
// Names (not paths) of the regular files in `folder` matching `mask`, sorted.
std::vector<std::string> FindFiles(const std::string& folder, std::string_view mask);

// Whole-file read; nothing when the file cannot be read.
std::optional<std::string> ReadFileToString(const std::string& path);
// Writes `data` to a temporary file in the same folder, flushes it and
// renames it over `path`. Throws Exception when it fails; the old file is
// then intact and the temporary file removed.
void WriteFileAtomic(const std::string& path, std::string_view data);
// Removes the temporary files that WriteFileAtomic left in `folder` when its
// writer died before the rename (a writer whose process no longer runs).
// Call it while holding the folder's TFolderLock.
void RemoveStaleTempFiles(const std::string& folder);

// A file's identity for "has another writer changed it": modification time
// in nanoseconds, size and inode.
struct TFileStamp {
    std::int64_t mtimeNs = 0;
    std::int64_t size = -1;
    std::uint64_t inode = 0;
    bool operator==(const TFileStamp&) const = default;
};
// Nothing when the file does not exist.
std::optional<TFileStamp> GetFileStamp(const std::string& path);

// An exclusive advisory lock serialising writers of the files of one folder
// (taken on the folder itself, so renames over the files keep it valid).
// Blocks until taken; released when the object goes. A thread that already
// holds the folder's lock takes it again at once (the outer one releases it).
class TFolderLock {
public:
    explicit TFolderLock(const std::string& folder);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;
    bool Locked() const { return fd_.Valid(); }
    // Why the lock could not be taken (an errno value), 0 when it was.
    int Error() const { return error_; }

private:
    TUniqueFd fd_;
    int error_ = 0;
    bool owner_ = false; // false for a lock this thread already held
    std::pair<dev_t, ino_t> folder_{};
};

// A read-only memory mapping of a whole file.
class TMappedFile {
public:
    TMappedFile() = default;
    ~TMappedFile();
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    // Maps the file; false when it cannot be opened or mapped. An empty file
    // maps to Size() 0 and Data() nullptr but counts as open.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return open_; }
    const std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool open_ = false;
};

} // namespace lexmend
