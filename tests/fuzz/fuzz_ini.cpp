// INI file reader on arbitrary bytes: reads every section, key and number,
// then copies what it read into a second file, saves it and reads it back;
// the copy must read the same, so nothing a hand-edited file holds is lost
// or changed by a save.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace {

using namespace lexmend;

struct TScratch {
    std::string path;
    TScratch() {
        std::string pattern = std::filesystem::temp_directory_path() / "fuzz_ini_XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) {
            close(fd);
        }
        path = pattern;
    }
    ~TScratch() { unlink(path.c_str()); }
};

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// Sections with their "key=value" lines, in file order.
std::vector<std::vector<std::string>> Contents(const TIniFile& ini) {
    std::vector<std::vector<std::string>> out;
    TStringList sections;
    TStringList pairs;
    ini.ReadSections(sections);
    for (const std::string& s : sections) {
        ini.ReadSectionValues(s, pairs);
        out.emplace_back(1, s);
        out.back().insert(out.back().end(), pairs.begin(), pairs.end());
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TScratch source;
    static const TScratch copy;
    WriteFile(source.path, data, size);
    std::remove(copy.path.c_str());

    const TIniFile ini(source.path);
    TIniFile out(copy.path);
    TStringList sections;
    TStringList keys;
    ini.ReadSections(sections);
    for (const std::string& s : sections) {
        if (!ini.SectionExists(s)) {
            std::abort();
        }
        ini.ReadSection(s, keys);
        if (keys.Count() == 0) {
            out.WriteString(s, "k", "");
            out.DeleteKey(s, "k"); // keeps the empty section
        }
        for (const std::string& k : keys) {
            if (!ini.ValueExists(s, k)) {
                std::abort();
            }
            ini.ReadInteger(s, k, 0);
            ini.ReadBool(s, k, false);
            out.WriteString(s, k, ini.ReadString(s, k, ""));
        }
    }
    out.UpdateFile();
    if (Contents(TIniFile(copy.path)) != Contents(ini)) {
        std::abort();
    }
    return 0;
}
