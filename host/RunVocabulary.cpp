#include "host/RunVocabulary.h"

#include <optional>
#include <string>
#include <string_view>

#include "host/Workers.h"
#include "platform/Files.h"
#include "service/IdentifierScanner.h"

namespace lexmend::host {

namespace {
// Identifiers are ASCII in both languages, so the file's bytes serve as
// they are, whatever its encoding. A file that cannot be read adds nothing:
// the check itself reports it.
bool ReadBytes(const TCheckInput& input, std::string& text) {
    if (!input.Error.empty() || input.Form) {
        return false;
    }
    if (input.Bytes) {
        text = *input.Bytes;
        return true;
    }
    std::optional<std::string> bytes = ReadFileToString(input.Path);
    if (!bytes) {
        return false;
    }
    text = std::move(*bytes);
    return true;
}

} // namespace

std::shared_ptr<const TProjectVocabulary>
CollectRunVocabulary(const std::vector<TCheckInput>& inputs, int jobs) {
    TRunVocabularyBuilder builder;
    if (jobs <= 1 || inputs.size() <= 1) {
        // In this process, file by file.
        std::string text;
        for (const TCheckInput& input : inputs) {
            if (ReadBytes(input, text)) {
                builder.AddFile(input.Path, UnitIdentifiers(text, static_cast<int>(input.Language)),
                                AuthorNames(text));
            } else {
                builder.AddFile(input.Path, std::string_view());
            }
        }
        return builder.Finish();
    }
    TWorkerPool pool;
    pool.Jobs = jobs;
    pool.Task = [&](std::size_t i) {
        std::string text;
        if (!ReadBytes(inputs[i], text)) {
            return std::string();
        }
        return EncodeUnitWords(UnitIdentifiers(text, static_cast<int>(inputs[i].Language)),
                               AuthorNames(text));
    };
    pool.OnResult = [&](std::size_t i, std::string result, bool ok) {
        builder.AddFile(inputs[i].Path, ok ? std::string_view(result) : std::string_view());
    };
    pool.Run(inputs.size());
    return builder.Finish();
}

} // namespace lexmend::host
