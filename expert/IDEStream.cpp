/*
 * Copies the current file's editor text into memory_ chunk by chunk and returns it as a
 * zero-terminated string. The pointer belongs to the stream and holds only until the next GetText.
 */
#include "expert/IDEStream.h"

#include <filesystem>
#include <memory>

#include "platform/Errors.h"

namespace lexmend::expert {

const char* TIDEStream::GetText(lexmend::ide::TIToolServices& toolServices) {
    memory_.clear();
    auto buffer = std::make_unique<char[]>(kBufferSize);
    if (toolServices.GetProjectName().empty()) {
        throw Exception("Sorry, a project must be open");
    }
    const std::string file = toolServices.GetCurrentFile();
    if (std::filesystem::path(file).extension() == ".dfm") {
        throw Exception("Sorry, must be a PAS or DPR file");
    }
    lexmend::ide::TIModuleInterface* module = toolServices.GetModuleInterface(file);
    lexmend::ide::TIEditorInterface* editor = module ? module->GetEditorInterface() : nullptr;
    // Without a module or editor nothing is read, and the result is an empty text of size 0.
    if (editor) {
        auto reader = editor->CreateReader();
        int position = 0;
        int count = 0;
        do {
            count = reader->GetText(position, buffer.get(), kBufferSize - 1);
            if (count > 0) {
                memory_.append(buffer.get(), static_cast<std::size_t>(count));
                position += count;
            }
        } while (count == kBufferSize - 1);
    }
    textSize_ = static_cast<std::int32_t>(memory_.size());
    return GetAsPChar();
}

const char* TIDEStream::GetAsPChar() {
    // std::string keeps a zero after its last byte without counting it.
    return memory_.c_str();
}

} // namespace lexmend::expert
