// Skin reader on arbitrary bytes: the first byte chooses a skin text or a
// zlib package. A package that decompresses is read as a skin text; a text
// is also packed and unpacked again and must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "platform/ui/Skin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lexmend;
    using namespace lexmend::ui;
    if (size == 0) {
        return 0;
    }
    const bool package = (data[0] & 1) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string text;
    if (package) {
        try {
            text = DecompressSkin(bytes, 1 << 20);
        } catch (const Exception&) {
            return 0;
        }
        if (text.size() > (1 << 20)) {
            std::abort();
        }
    } else {
        text = std::string(bytes);
        if (DecompressSkin(CompressSkin(text)) != text) {
            std::abort();
        }
    }
    TSkinData skin;
    skin.LoadFromText(text);
    for (const char* element : {"default", "form", "button", "edit", "selection", "misspelled"}) {
        skin.Element(element);
        skin.HasElement(element);
    }
    TColor color;
    ParseSkinColor(text.substr(0, 16), color);
    return 0;
}
