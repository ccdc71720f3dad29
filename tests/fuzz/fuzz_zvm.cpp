// Main dictionary reader on arbitrary bytes: the input is the file after its
// 1024-byte header block (so the banner always matches); its last bytes also
// give words to look up. The image lives on the heap, so any read past it
// is caught.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dictionaries/DictionaryUtil.h"
#include "dictionaries/MainDictionary.h"
#include "dictionaries/PhoneticsMap.h"
#include "platform/StringList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lexmend;
    static TPhoneticsMap map;
    map.SetLanguage(1033); // builds the table once
    std::string image(1024, '\0');
    std::string_view banner = MainDictionaryBanner();
    image.replace(0, banner.size(), banner);
    image.append(reinterpret_cast<const char*>(data), size);

    TMainDictionary d;
    d.OpenImage("fuzz", image);
    d.SetMapped(true);
    const std::string tail(reinterpret_cast<const char*>(data) + (size > 24 ? size - 24 : 0),
                           size > 24 ? 24 : size);
    for (std::size_t cut = 0; cut <= tail.size(); cut += 3) {
        d.IsWord(tail.substr(cut));
        d.IsWord(tail.substr(0, cut));
    }
    for (const char* w : {"a", "at", "ate", "to", "quit", "Knight", "knot"}) {
        d.IsWord(w);
    }
    TStringList list;
    d.FindPhoneticCandidates("knight", map, list);
    d.FindPhoneticCandidates(tail, map, list);
    std::size_t words = 0;
    d.EnumerateWords([&](std::string_view) { ++words; });
    return 0;
}
