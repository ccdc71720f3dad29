/*
 * Wraps the POSIX file calls for existence checks, path parts, wildcard search, whole-file reads,
 * safe replacement, folder locks and memory mapping. WriteFileAtomic puts the data in a uniquely
 * named temporary file beside the target and renames it into place. TempName encodes the writer's
 * process id in that name, and RemoveStaleTempFiles later reads it back to find files whose writer
 * has died. TFolderLock serialises writers through flock on the folder, and a per-thread list of
 * held folders lets nested locks pass. Most functions report failure by their result, while
 * WriteFileAtomic throws Exception.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/ScopeExit.h"
#include "platform/UniqueFd.h"

namespace lexmend {

namespace {

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// Repeats the open when a signal interrupts it. O_CLOEXEC keeps the descriptor from leaking into
// programs the process starts. On failure errno still holds the reason, which CreateTemp and
// TFolderLock depend on.
int OpenRetry(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A write may take fewer bytes than asked, so the loop drops what was taken and goes on with the
// rest. Empty data succeeds without a call. On false, errno tells why.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A name for a temporary file that no other writer, in this process or
// another, picks at the same time (creation with O_EXCL settles any clash).
std::string TempName(const std::string& folder, const std::string& name) {
    // The counter is shared by all threads, so two threads of one process get different numbers.
    // The generator is per thread and needs no lock.
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 rng{std::random_device{}()};
    // TempFileWriter parses this form, so the two must change together.
    return JoinPath(folder, "." + name + ".tmp" + std::to_string(::getpid()) + "-" +
                                std::to_string(counter++) + "-" + std::to_string(rng() % 100000));
}

// Creates the temporary file of `path`; returns its descriptor or -1.
int CreateTemp(const std::string& folder, const std::string& name, std::string& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TempName(folder, name);
        const int fd = OpenRetry(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        // A name clash is the one failure worth another try with a new name. Other errors, such as
        // a missing folder, would repeat and are returned at once with errno set.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Index of the first character after the last "/", or 0 without one. For "a/b.txt" it is 2; for
// "a/" it equals the length, so the file name is empty.
std::size_t NameStart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Position of the extension's full stop in the file name part, or npos.
std::size_t ExtStart(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    // A full stop in a folder name does not count: in "a.d/file" the stop is at 1 but the name
    // starts at 4. A leading one does, so all of ".profile" is extension.
    if (dot == std::string_view::npos || dot < NameStart(path)) {
        return std::string_view::npos;
    }
    return dot;
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts and a dangling link does
    // not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The error code is ignored and the folder itself is checked, so one that already existed, or
    // that another process made meanwhile, also gives true.
    return DirectoryExists(path);
}

bool DeleteFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
    // Like the class library, renaming never replaces an existing file.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // These two errors mean that the kernel or file system lacks the no-replace rename; the code
    // below then checks by hand. Any other error is a real failure, including EEXIST for a taken
    // name.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    struct stat st;
    // lstat looks at the link itself, so even a dangling link at the new name counts as existing.
    if (::lstat(to.c_str(), &st) == 0) {
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool IsFolderWritable(const std::string& folder) {
    std::string temp;
    // Creating a real file tests what permission bits alone cannot tell, such as a read-only
    // mount. The descriptor closes at the end of the condition, before the probe file is removed.
    if (!TUniqueFd(CreateTemp(folder, "probe", temp))) {
        return false;
    }
    ::unlink(temp.c_str());
    return true;
}

std::string ExtractFilePath(std::string_view path) {
    return std::string(path.substr(0, NameStart(path)));
}

std::string ExtractFileDir(std::string_view path) {
    std::size_t start = NameStart(path);
    // "/a/b" has its name at 3 and gives "/a"; "/b" has it at 1 and keeps "/"; a bare "b" gives an
    // empty string.
    if (start > 1) {
        --start; // drop the separator, except for the root folder
    }
    return std::string(path.substr(0, start));
}

std::string ExtractFileName(std::string_view path) {
    return std::string(path.substr(NameStart(path)));
}

std::string ExtractFileExt(std::string_view path) {
    const std::size_t dot = ExtStart(path);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

// The new extension is appended as given, so it must bring its own full stop. An empty one just
// removes the old extension, and a name without an extension gains the new one.
std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    const std::size_t dot = ExtStart(path);
    std::string out(dot == std::string_view::npos ? path : path.substr(0, dot));
    out += ext;
    return out;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string out(path);
    if (out.empty() || out.back() != '/') {
        out += '/';
    }
    return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    std::string out(path);
    // The size test keeps the root folder "/" whole.
    if (out.size() > 1 && out.back() == '/') {
        out.pop_back();
    }
    return out;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    // An empty folder returns the name untouched, including any leading "/". Otherwise leading
    // separators are dropped, so "/a" and "//b" give "/a/b".
    if (folder.empty()) {
        return std::string(name);
    }
    std::string out(folder);
    if (out.back() != '/') {
        out += '/';
    }
    while (!name.empty() && name.front() == '/') {
        name.remove_prefix(1);
    }
    out += name;
    return out;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
    const TCodePage& page = TCodePage::Active();
    // Iterative wildcard match with one backtrack point for the last "*".
    std::size_t n = 0, m = 0;
    std::size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        // The star is tested before the literal comparison, so it acts as a wildcard even where
        // the name itself holds a "*".
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() &&
                   (mask[m] == '?' || page.Upper(mask[m]) == page.Upper(name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            // On a mismatch the last star takes in one more character and matching resumes just
            // after it. With "abcb" and "*b", the first "b" matches but leaves "cb" over, so the
            // star grows until it covers "abc" and the final "b" ends both.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the mask may be stars, which match nothing at all.
    while (m < mask.size() && mask[m] == '*') {
        ++m;
    }
    return m == mask.size();
}

std::vector<std::string> FindFiles(const std::string& folder, std::string_view mask) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    TScopeExit closeDir{[dir] { ::closedir(dir); }};
    // "*.*" means every file, as the system's own file search has it.
    const bool all = mask == "*" || mask == "*.*";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        if (!all && !MatchesMask(name, mask)) {
            continue;
        }
        // The check needs the joined path because entries are bare names. It follows links, so
        // links to regular files are listed too.
        if (FileExists(JoinPath(folder, name))) {
            names.push_back(name);
        }
    }
    // readdir gives no particular order; sorting by byte value makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> ReadFileToString(const std::string& path) {
    const TUniqueFd fd(OpenRetry(path.c_str(), O_RDONLY));
    if (!fd) {
        return std::nullopt;
    }
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || S_ISDIR(st.st_mode)) {
        return std::nullopt;
    }
    std::string data;
    // The size is just a hint for the reservation. Reading goes on until read returns 0, so a file
    // that grows, or that reports size 0 yet has content, is still read to its end. An empty file
    // gives an empty string, not nullopt.
    if (st.st_size > 0) {
        data.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

void WriteFileAtomic(const std::string& path, std::string_view data) {
    // Through a symbolic link the file it points to is replaced, not the link.
    std::string target = path;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        const auto resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec) {
            target = resolved.string();
        }
    }
    const std::string folder = ExtractFileDir(target).empty() ? "." : ExtractFileDir(target);
    const std::string name = ExtractFileName(target);
    // The error number comes in as an argument because unlink may overwrite errno before the
    // message is built. An empty temp means there is no file to remove.
    auto fail = [&](int err, const std::string& temp) {
        if (!temp.empty()) {
            ::unlink(temp.c_str());
        }
        throw Exception("cannot write " + path + ": " + ErrnoText(err));
    };
    // A path ending in "/" has no file name, and is reported as a directory.
    if (name.empty()) {
        fail(EISDIR, std::string());
    }

    std::string temp;
    TUniqueFd fd(CreateTemp(folder, name, temp));
    if (!fd) {
        fail(errno, std::string());
    }
    // An existing file keeps its permissions.
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        (void)::fchmod(fd.Get(), st.st_mode & 07777);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on a file with missing content.
    if (!WriteAll(fd.Get(), data) || ::fsync(fd.Get()) != 0) {
        // Saved first, since closing the descriptor may change errno.
        const int err = errno;
        fd.Reset();
        fail(err, temp);
    }
    // Some file systems report a write error as late as close, so a failed close also stops the
    // replacement.
    if (!fd.Close()) {
        fail(errno, temp);
    }
    // Both names lie in the same folder, so the rename replaces the target in one step and readers
    // see either the old file or the new one.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        fail(errno, temp);
    }
    // Make the rename itself durable; a failure here loses nothing written.
    if (const TUniqueFd dirFd(OpenRetry(folder.c_str(), O_RDONLY | O_DIRECTORY)); dirFd) {
        (void)::fsync(dirFd.Get());
    }
}

namespace {

// The process id in a name TempName made (".NAME.tmpPID-COUNT-RANDOM"), or 0.
pid_t TempFileWriter(std::string_view name) {
    // The last ".tmp" is taken because the file's own name may contain one. For
    // ".a.ini.tmp123-4-567" it is at 6, the rest is "123-4-567" and the result is 123.
    const std::size_t tmp = name.rfind(".tmp");
    if (name.size() < 2 || name.front() != '.' || tmp == std::string_view::npos || tmp < 1) {
        return 0;
    }
    std::string_view rest = name.substr(tmp + 4);
    pid_t pid = 0;
    for (int part = 0; part < 3; ++part) {
        const std::size_t end = part < 2 ? rest.find('-') : rest.size();
        if (end == 0 || end == std::string_view::npos) {
            return 0;
        }
        const std::string_view digits = rest.substr(0, end);
        if (digits.find_first_not_of("0123456789") != std::string_view::npos) {
            return 0;
        }
        if (part == 0) {
            // Nine digits fit both long and a 32-bit pid_t, so stol cannot overflow.
            if (digits.size() > 9) {
                return 0;
            }
            pid = static_cast<pid_t>(std::stol(std::string(digits)));
        }
        rest.remove_prefix(part < 2 ? end + 1 : end);
    }
    return pid;
}

} // namespace

void RemoveStaleTempFiles(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return;
    }
    // Names are gathered first and removed after the folder is closed, so the listing does not
    // change while it is being read.
    std::vector<std::string> stale;
    {
        TScopeExit closeDir{[dir] { ::closedir(dir); }};
        while (const dirent* entry = ::readdir(dir)) {
            // Signal 0 sends nothing and just tests whether the process exists. The test for a
            // positive id matters because kill treats 0 as the caller's own process group.
            const pid_t pid = TempFileWriter(entry->d_name);
            // A writer that still runs (or that we may not signal) keeps its file.
            if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) {
                stale.emplace_back(entry->d_name);
            }
        }
    }
    for (const std::string& name : stale) {
        const std::string path = JoinPath(folder, name);
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            ::unlink(path.c_str());
        }
    }
}

std::optional<TFileStamp> GetFileStamp(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    TFileStamp stamp;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    stamp.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                    static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    stamp.size = static_cast<std::int64_t>(st.st_size);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    return stamp;
}

namespace {

// The folders whose lock this thread holds: taking one again in the same
// thread (a nested save) must not wait for itself. Plain storage, so that it
// still works for saves made while the program's statics are destroyed.
struct THeldFolders {
    static constexpr int kMax = 16;
    dev_t dev[kMax];
    ino_t ino[kMax];
    // Starts at 0 because thread storage without an initializer is zeroed. Entries 0 to count - 1
    // are in use, in no fixed order.
    int count;

    // Compares device and inode rather than the path, so two spellings of one folder are the same
    // lock.
    int Find(dev_t d, ino_t i) const {
        for (int k = 0; k < count; ++k) {
            if (dev[k] == d && ino[k] == i) {
                return k;
            }
        }
        return -1;
    }
};
thread_local THeldFolders t_heldFolders;

} // namespace

TFolderLock::TFolderLock(const std::string& folder) {
    fd_.Reset(OpenRetry(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (!fd_) {
        error_ = errno;
        return;
    }
    struct stat st;
    if (::fstat(fd_.Get(), &st) == 0) {
        // flock belongs to the open descriptor, so a second one in this thread would wait for the
        // first without end. The nested lock keeps its descriptor, so Locked() is true, but it
        // holds nothing itself: protection ends with the outer lock.
        if (t_heldFolders.Find(st.st_dev, st.st_ino) >= 0) {
            return; // held by an outer lock of this thread
        }
        folder_ = {st.st_dev, st.st_ino};
        owner_ = true;
    }
    int r;
    do {
        r = ::flock(fd_.Get(), LOCK_EX);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        error_ = errno;
        fd_.Reset();
        owner_ = false;
        return;
    }
    // Entered after flock has succeeded, so a failed attempt leaves no entry behind.
    if (owner_ && t_heldFolders.count < THeldFolders::kMax) {
        t_heldFolders.dev[t_heldFolders.count] = folder_.first;
        t_heldFolders.ino[t_heldFolders.count] = folder_.second;
        ++t_heldFolders.count;
    }
}

TFolderLock::~TFolderLock() {
    if (owner_) {
        // The list is per thread, so a lock must be destroyed on the thread that took it. The last
        // entry fills the gap: with three entries and k = 0, entry 2 moves to 0.
        const int k = t_heldFolders.Find(folder_.first, folder_.second);
        if (k >= 0) {
            --t_heldFolders.count;
            t_heldFolders.dev[k] = t_heldFolders.dev[t_heldFolders.count];
            t_heldFolders.ino[k] = t_heldFolders.ino[t_heldFolders.count];
        }
    }
    // fd_ closes itself, which releases the lock when this object took it.
}

TMappedFile::~TMappedFile() {
    Close();
}

bool TMappedFile::Open(const std::string& path) {
    // Any earlier mapping goes first, so pointers from Data() become invalid even when this call
    // then fails.
    Close();
    const TUniqueFd fd(OpenRetry(path.c_str(), O_RDONLY));
    if (!fd) {
        return false;
    }
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    // mmap refuses a length of 0, so an empty file is marked open without a mapping. The mapping
    // outlives the descriptor, which closes on return.
    if (st.st_size > 0) {
        void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE,
                         fd.Get(), 0);
        if (p == MAP_FAILED) {
            return false;
        }
        data_ = static_cast<const std::uint8_t*>(p);
        size_ = static_cast<std::size_t>(st.st_size);
    }
    open_ = true;
    return true;
}

void TMappedFile::Close() {
    if (data_ != nullptr) {
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
    }
    // Resetting the fields makes a second Close, or the destructor after it, harmless.
    data_ = nullptr;
    size_ = 0;
    open_ = false;
}

} // namespace lexmend
