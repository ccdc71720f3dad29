#include "host/RunVocabulary.h"

#include <optional>
#include <string>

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

// A unit's name is its file's name.
std::string UnitName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    return name.substr(0, name.find('.'));
}
} // namespace

std::shared_ptr<const TProjectVocabulary>
CollectRunVocabulary(const std::vector<TCheckInput>& inputs, int jobs) {
    auto vocabulary = std::make_shared<TProjectVocabulary>();
    if (jobs <= 1 || inputs.size() <= 1) {
        // In this process: each file's identifiers go straight into the run's.
        std::string text;
        for (const TCheckInput& input : inputs) {
            if (ReadBytes(input, text)) {
                AddUnitIdentifiers(text, static_cast<int>(input.Language), *vocabulary);
            }
            vocabulary->Add(UnitName(input.Path));
        }
        return vocabulary;
    }
    TWorkerPool pool;
    pool.Jobs = jobs;
    pool.Task = [&](std::size_t i) {
        std::string text;
        if (!ReadBytes(inputs[i], text)) {
            return std::string();
        }
        return UnitIdentifiers(text, static_cast<int>(inputs[i].Language)).Encode();
    };
    pool.OnResult = [&](std::size_t i, std::string result, bool ok) {
        if (ok) {
            vocabulary->AddEncoded(result);
        }
        vocabulary->Add(UnitName(inputs[i].Path));
    };
    pool.Run(inputs.size());
    return vocabulary;
}

} // namespace lexmend::host
