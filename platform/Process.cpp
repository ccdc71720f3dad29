/*
 * Answers where the program, its libraries and its user's folders are, asking /proc, the dynamic
 * loader, the environment and the passwd database. Nothing is cached, so a changed environment
 * variable shows in the next call. The folder functions build on each other: DocumentsFolder reads
 * a file in AppDataFolder, which falls back to a folder below HomeFolder. Lookups that fail mostly
 * give an empty string or the next fallback instead of an exception, so callers must be ready for
 * an empty result.
 */
#include "platform/Process.h"

#include <dlfcn.h>
#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/Files.h"

namespace lexmend {

namespace {

// An unset variable and one set to nothing both come back empty, so callers need a single test for
// their fallback.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The passwd entry of the real user id: its name or home folder.
std::string PasswdField(bool home) {
    // sysconf gives -1 when the system states no limit; the fixed size is used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 even when the user has no entry and tells that only by a null `found`,
    // so both are tested.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr) {
        return std::string();
    }
    // The entry's strings lie in `buffer`, so the field must be copied before the function
    // returns.
    const char* field = home ? found->pw_dir : found->pw_name;
    return field != nullptr ? std::string(field) : std::string();
}

// The value of one line of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Docs".
std::string UserDirValue(std::string_view line, std::string_view key) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    if (line.substr(0, key.size()) != key) {
        return std::string();
    }
    line.remove_prefix(key.size());
    // The "=" must follow the key at once, which keeps a longer name that merely begins with the
    // key from matching.
    if (line.empty() || line.front() != '=') {
        return std::string();
    }
    line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
        line = line.substr(1, line.size() - 2);
    }
    std::string value;
    // With the home folder /home/u, "$HOME/Docs" gives "/home/u/Docs", while "$HOMEX/Docs" fails
    // the test on the sixth character. A value that is neither below $HOME nor absolute leaves
    // `value` empty, and DocumentsFolder goes on to the next line.
    if (line.substr(0, 5) == "$HOME" && (line.size() == 5 || line[5] == '/')) {
        value = HomeFolder() + std::string(line.substr(5));
    } else if (!line.empty() && line.front() == '/') {
        value = std::string(line);
    }
    return ExcludeTrailingPathDelimiter(value);
}

} // namespace

std::string HostProgramPath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return std::string();
        }
        // readlink cuts a long path without an error and adds no terminating zero. A completely
        // filled buffer may therefore hold a cut path: 4096 bytes returned for 4096 leads to
        // another try with 8192.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string HostProgramFolder() {
    return ExtractFileDir(HostProgramPath());
}

std::string HostProgramName() {
    return ChangeFileExt(ExtractFileName(HostProgramPath()), "");
}

std::string UserName() {
    std::string name = PasswdField(false);
    return name.empty() ? Env("USER") : name;
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (home.empty()) {
        home = PasswdField(true);
    }
    return ExcludeTrailingPathDelimiter(home);
}

std::string AppDataFolder() {
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
    const std::string config = Env("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/') {
        return ExcludeTrailingPathDelimiter(config);
    }
    return JoinPath(HomeFolder(), ".config");
}

std::string UserDataFolder() {
    // A relative XDG_DATA_HOME is ignored like a relative XDG_CONFIG_HOME.
    const std::string data = Env("XDG_DATA_HOME");
    if (!data.empty() && data.front() == '/') {
        return JoinPath(ExcludeTrailingPathDelimiter(data), "lexmend");
    }
    return JoinPath(HomeFolder(), ".local/share/lexmend");
}

std::string ModuleFolder(const void* address) {
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) {
        return {};
    }
    std::string path = info.dli_fname;
    // The main program is named as it was started; /proc knows its path.
    if (path.front() != '/' && path.find('/') == std::string::npos) {
        // A bare name without any "/" would be resolved against the current folder by realpath,
        // which need not be where the program lies.
        return HostProgramFolder();
    }
    // A library loaded through a link belongs to the folder the link leads
    // to: its installation, with the files installed beside it.
    char* real = ::realpath(path.c_str(), nullptr);
    // realpath allocates the result when given a null buffer, so it is freed here after the copy.
    // If it fails, an absolute path is still usable as it stands, but a relative one is given up.
    if (real) {
        path = real;
        std::free(real);
    } else if (path.front() != '/') {
        return {};
    }
    return ExtractFileDir(path);
}

std::string DocumentsFolder() {
    if (const auto text = ReadFileToString(JoinPath(AppDataFolder(), "user-dirs.dirs"))) {
        std::string_view rest = *text;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            // The last line may lack a newline; `rest` then becomes empty, which ends the loop.
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            const std::string value = UserDirValue(line, "XDG_DOCUMENTS_DIR");
            if (!value.empty()) {
                return value;
            }
        }
    }
    return JoinPath(HomeFolder(), "Documents");
}

std::string ExpandEnvironment(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // With A unset and B set to "x", "%A%B%" gives "%Ax": "%A" is copied, then the second "%"
        // opens B. The search runs over `text` alone, so a "%" inside an inserted value is not
        // expanded again.
        const std::size_t open = text.find('%', i);
        if (open == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, open - i));
        const std::size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) {
            out.append(text.substr(open));
            break;
        }
        const std::string name(text.substr(open + 1, close - open - 1));
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value != nullptr) {
            out += value;
            i = close + 1;
        } else {
            // Left as it stands; the closing "%" may open the next name.
            out.append(text.substr(open, close - open));
            i = close;
        }
    }
    return out;
}

std::uint32_t GetTickCount() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // The seconds are widened to 64 bits before the multiplication, so only the final cast wraps,
    // after 2^32 ms or about 49.7 days.
    const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                    static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

} // namespace lexmend
