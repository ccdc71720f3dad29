// The text form file reader: any input either reads or fails with a form
// file error, and what it reads writes back to text that reads to the
// same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/ide/FormFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lexmend::host::ide;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<TFormObject> tree;
    try {
        tree = ReadFormFile(text, "fuzz.lfm");
    } catch (const EFormFileError&) {
        return 0;
    }
    const std::string written = WriteFormFile(*tree);
    std::unique_ptr<TFormObject> again = ReadFormFile(written, "written.lfm");
    if (!again->SameAs(*tree) || WriteFormFile(*again) != written) {
        std::abort();
    }
    return 0;
}
