/*
 * Checks path splitting, mask matching, folder search, atomic writes, file stamps, mapped files
 * and folder locks. Tests that touch the disk work on real files in a TTempDir of their own, which
 * is why they can compare whole folder listings. Where the outcome depends on the state of a
 * process, such as a file size limit or a lock held by another, a forked child does the work and
 * reports through its exit status. Children leave with _exit, so they never run the test runner's
 * own exit handlers.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "tests/common/TestUtil.h"

namespace lexmend {
namespace {

// Makes a fixture with plain stdio, independent of WriteFileAtomic. If the open fails, ASSERT_NE
// returns from this helper only and the calling test goes on.
void Put(const std::string& path, const std::string& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

// directory_iterator promises no order, so the names are sorted before they are compared. Folders
// and hidden files are included, so a forgotten temporary file would show up.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Files, PathParts) {
    // Only a dot in the last part starts an extension, so "/home/u.d/readme" has none, and of
    // several dots the last one counts. The root keeps its slash as a folder. After a trailing
    // slash the name is empty, and the new extension is simply appended: "dir/.new".
    struct Case {
        const char* path;
        const char* filePath;
        const char* fileDir;
        const char* name;
        const char* ext;
        const char* changed; // ChangeFileExt(path, ".new")
    } cases[] = {
        {"/home/u/dict.zvu", "/home/u/", "/home/u", "dict.zvu", ".zvu", "/home/u/dict.new"},
        {"/home/u.d/readme", "/home/u.d/", "/home/u.d", "readme", "", "/home/u.d/readme.new"},
        {"a.tar.gz", "", "", "a.tar.gz", ".gz", "a.tar.new"},
        {"/top", "/", "/", "top", "", "/top.new"},
        {"dir/", "dir/", "dir", "", "", "dir/.new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFilePath(c.path), c.filePath);
        EXPECT_EQ(ExtractFileDir(c.path), c.fileDir);
        EXPECT_EQ(ExtractFileName(c.path), c.name);
        EXPECT_EQ(ExtractFileExt(c.path), c.ext);
        EXPECT_EQ(ChangeFileExt(c.path, ".new"), c.changed);
    }
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    // Removing the only slash of the root would leave an empty path.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    // An empty folder adds no slash, or the relative "b" would turn into "/b" at the root.
    EXPECT_EQ(JoinPath("", "b"), "b");
}

TEST(Files, MatchesMask) {
    // "?" needs exactly one character, so "us?r.*" refuses "usr.zvu". For "abcabd" and "*ab?" the
    // matcher has to back up: the first "ab" leaves "abd" over after "?", so the star must grow to
    // "abc". Case is ignored beyond ASCII too.
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"American.zvm", "*.zvm", true},
        {"american.ZVM", "*.zvm", true},
        {"a.zvm.bak", "*.zvm", false},
        {"user.zvu", "us?r.*", true},
        {"usr.zvu", "us?r.*", false},
        {"abcabd", "*ab?", true},
        {"x", "*", true},
        {"", "*", true},
        {"\xC9T\xC9.txt", "\xE9t\xE9*", true},
        {"abc", "a*c*d", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
    }
}

TEST(Files, FoldersAndSearch) {
    test::TTempDir dir;
    const std::string deep = JoinPath(dir.Path(), "a/b/c");
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_FALSE(FileExists(deep));
    EXPECT_TRUE(IsFolderWritable(deep));
    EXPECT_TRUE(Entries(deep).empty()); // the probe leaves nothing behind
    Put(dir.File("b.zvu"), "x");
    Put(dir.File("A.ZVU"), "x");
    Put(dir.File("c.txt"), "x");
    // A folder whose name fits the mask must not be reported as a file.
    std::filesystem::create_directory(dir.File("d.zvu"));
    EXPECT_EQ(FindFiles(dir.Path(), "*.zvu"), (std::vector<std::string>{"A.ZVU", "b.zvu"}));
    // The three are b.zvu, A.ZVU and c.txt; the folders "a" and "d.zvu" do not count.
    EXPECT_EQ(FindFiles(dir.Path(), "*.*").size(), 3u);
    EXPECT_TRUE(FindFiles(dir.File("none"), "*").empty());

    Put(dir.File("from"), "1");
    EXPECT_FALSE(RenameFile(dir.File("from"), dir.File("c.txt"))); // never replaces
    EXPECT_TRUE(RenameFile(dir.File("from"), dir.File("to")));
    EXPECT_TRUE(FileExists(dir.File("to")));
    EXPECT_TRUE(DeleteFile(dir.File("to")));
    EXPECT_FALSE(DeleteFile(dir.File("to")));
    Put(dir.File("file"), "x");
    // A plain file stands where the parent folder would have to be, so the path cannot be made.
    EXPECT_FALSE(ForceDirectories(dir.File("file/sub")));
}

TEST(Files, AtomicWriteReplacesAndKeepsMode) {
    test::TTempDir dir;
    const std::string path = dir.File("data.txt");
    WriteFileAtomic(path, "first");
    EXPECT_EQ(ReadFileToString(path), "first");
    ::chmod(path.c_str(), 0640);
    WriteFileAtomic(path, std::string(200000, 'z'));
    EXPECT_EQ(ReadFileToString(path)->size(), 200000u);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions. 0640 was set between the two
    // writes, so the replacing file has to take over the mode of the old one.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"data.txt"});

    // Through a symbolic link the target changes and the link stays.
    const std::string link = dir.File("link.txt");
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    WriteFileAtomic(link, "via link");
    // Read through the real path: had the rename replaced the link itself, this would still show
    // the long text.
    EXPECT_EQ(ReadFileToString(path), "via link");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // A missing file and a folder both give an empty optional instead of an exception.
    EXPECT_FALSE(ReadFileToString(dir.File("missing")).has_value());
    EXPECT_FALSE(ReadFileToString(dir.Path()).has_value());
}

TEST(Files, FailedAtomicWriteLeavesOldDataAndNoTemporaryFile) {
    test::TTempDir dir;
    // The rename cannot replace a folder that holds files.
    const std::string folder = dir.File("target");
    ASSERT_TRUE(ForceDirectories(JoinPath(folder, "inside")));
    try {
        WriteFileAtomic(folder, "data");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // The message must name the target the caller asked for, followed by a reason.
        EXPECT_NE(std::string(e.what()).find("cannot write " + folder + ": "), std::string::npos);
    }
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"target"});
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"inside"});

    // A write that runs out of space (a file size limit, which binds root too).
    const std::string path = dir.File("old.txt");
    WriteFileAtomic(path, "old contents");
    // The limit is set in a child because it would otherwise bind later writes of the test runner
    // as well.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default, passing the limit kills the process with this signal. Once it is ignored,
        // the write fails with an error that can become an exception.
        std::signal(SIGXFSZ, SIG_IGN);
        // 64 bytes are far fewer than the 4096 written below.
        rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            WriteFileAtomic(path, std::string(4096, 'n'));
        } catch (const Exception&) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child exits with 0 only if the exception came; a write that returned normally gives 1.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFileToString(path), "old contents");
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"old.txt", "target"}));
    EXPECT_THROW(WriteFileAtomic(dir.File("no/such/file"), "x"), Exception);
}

TEST(Files, StampChangesWithEveryRewrite) {
    test::TTempDir dir;
    const std::string path = dir.File("f");
    EXPECT_FALSE(GetFileStamp(path).has_value());
    WriteFileAtomic(path, "abc");
    const auto first = GetFileStamp(path);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size, 3);
    EXPECT_EQ(GetFileStamp(path), first);
    WriteFileAtomic(path, "xyz"); // same size, same second
    // Size and whole seconds can be equal for both files, so the stamp must hold something that
    // tells them apart.
    EXPECT_NE(GetFileStamp(path), first);
}

TEST(Files, MappedFile) {
    test::TTempDir dir;
    Put(dir.File("m"), "mapped bytes");
    Put(dir.File("empty"), "");
    TMappedFile map;
    // One object is reopened throughout: each Open drops the earlier mapping, and a failed one
    // leaves the object closed instead of showing old data.
    ASSERT_TRUE(map.Open(dir.File("m")));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(map.Data()), map.Size()), "mapped bytes");
    ASSERT_TRUE(map.Open(dir.File("empty")));
    EXPECT_TRUE(map.IsOpen());
    EXPECT_EQ(map.Size(), 0u);
    // mmap refuses a length of zero, so an empty file counts as open while having no address.
    // Callers must go by IsOpen, not by Data.
    EXPECT_EQ(map.Data(), nullptr);
    EXPECT_FALSE(map.Open(dir.File("missing")));
    EXPECT_FALSE(map.IsOpen());
    EXPECT_FALSE(map.Open(dir.Path()));
}

TEST(Files, FolderLockExcludesOtherProcesses) {
    test::TTempDir dir;
    // A flock belongs to the open file description, so the child opens the folder anew to compete
    // for it. LOCK_NB makes it fail at once instead of waiting for the parent, which is itself
    // waiting for the child.
    auto otherProcessCanLock = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
            ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    {
        TFolderLock lock(dir.Path());
        EXPECT_TRUE(lock.Locked());
        EXPECT_FALSE(otherProcessCanLock());
    }
    // The end of the scope above released the lock.
    EXPECT_TRUE(otherProcessCanLock());
    EXPECT_FALSE(TFolderLock(dir.File("missing")).Locked());
}

} // namespace
} // namespace lexmend
