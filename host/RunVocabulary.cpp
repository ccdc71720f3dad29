#include "host/RunVocabulary.h"

#include <fstream>
#include <iterator>
#include <string>

#include "host/Workers.h"
#include "service/IdentifierScanner.h"

namespace lexmend::host {

namespace {
// Identifiers are ASCII in both languages, so the file's bytes serve as
// they are, whatever its encoding. A file that cannot be read adds nothing:
// the check itself reports it.
bool ReadBytes(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
} // namespace

std::shared_ptr<const TProjectVocabulary>
CollectRunVocabulary(const std::vector<TCheckInput>& inputs, int jobs) {
    auto vocabulary = std::make_shared<TProjectVocabulary>();
    TWorkerPool pool;
    pool.Jobs = jobs;
    pool.Task = [&](std::size_t i) {
        const TCheckInput& input = inputs[i];
        std::string text;
        if (!input.Error.empty() || input.Form) {
            return std::string();
        }
        if (input.Bytes) {
            text = *input.Bytes;
        } else if (!ReadBytes(input.Path, text)) {
            return std::string();
        }
        return UnitIdentifiers(text, static_cast<int>(input.Language)).Encode();
    };
    pool.OnResult = [&](std::size_t i, std::string result, bool ok) {
        if (ok) {
            vocabulary->AddEncoded(result);
        }
        // A unit's name is its file's name.
        const std::string& path = inputs[i].Path;
        const std::size_t slash = path.rfind('/');
        const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        vocabulary->Add(name.substr(0, name.find('.')));
    };
    pool.Run(inputs.size());
    return vocabulary;
}

} // namespace lexmend::host
