// Custom dictionary reader on arbitrary bytes: the input is the file after
// its banner and 0 byte. Loads it, looks words up, lists every entry and
// adds and removes words in memory; nothing is written back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "dictionaries/CustomDictionary.h"
#include "dictionaries/DictionaryUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lexmend;
    // One scratch file for the whole run, removed at exit.
    struct TScratch {
        std::string path;
        TScratch() {
            std::string pattern = std::filesystem::temp_directory_path() / "fuzz_zvu_XXXXXX";
            int fd = mkstemp(pattern.data());
            if (fd >= 0) {
                close(fd);
            }
            path = pattern;
        }
        ~TScratch() { unlink(path.c_str()); }
    };
    static const TScratch scratch;
    const std::string& path = scratch.path;
    std::string file(CustomDictionaryBanner());
    file.push_back('\0');
    file.append(reinterpret_cast<const char*>(data), size);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }

    TCustomDictionary d;
    if (!d.SetDictionaryFile(path)) {
        return 0;
    }
    const std::string tail(reinterpret_cast<const char*>(data) + (size > 16 ? size - 16 : 0),
                           size > 16 ? 16 : size);
    std::string replacement;
    for (const std::string& w : {std::string("abc"), std::string("a"), tail}) {
        d.IsIgnored(w);
        d.IsExcluded(w);
        d.FindCorrection(w, replacement);
    }
    for (std::int32_t i = 0, n = d.IgnoredWordCount(); i <= n; ++i) {
        d.IgnoredWord(i);
    }
    for (std::int32_t i = 0, n = d.ExcludedWordCount(); i <= n; ++i) {
        d.ExcludedWord(i);
    }
    std::string word;
    for (std::int32_t i = 0, n = d.CorrectionCount(); i <= n; ++i) {
        d.CorrectionPair(i, word, replacement);
    }
    for (int i = 0; i < 70; ++i) {
        d.AddIgnored("w" + std::to_string(i));
    }
    d.AddCorrection(tail, "x");
    d.RemoveIgnored("w3");
    d.RemoveCorrection(tail);
    d.IsIgnored("w69");
    d.SetHasChanges(false);
    return 0;
}
