#include "host/RunVocabulary.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/Workers.h"
#include "platform/Files.h"
#include "service/IdentifierScanner.h"

namespace lexmend::host {

namespace {
// Ends a worker's identifiers; the author names follow.
constexpr char kNamesMark = '\x01';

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
    // Names on the author lines of a file, by the number of files.
    std::unordered_map<std::string, int> names;
    // A word that stands on the author lines of one file may be a slip
    // there; on those of two files it is somebody's name.
    auto addNames = [&] {
        for (const auto& [name, files] : names) {
            if (files >= 2) {
                vocabulary->AddName(name);
            }
        }
    };
    if (jobs <= 1 || inputs.size() <= 1) {
        // In this process: each file's identifiers go straight into the run's.
        std::string text;
        for (const TCheckInput& input : inputs) {
            if (ReadBytes(input, text)) {
                AddUnitIdentifiers(text, static_cast<int>(input.Language), *vocabulary);
                for (const std::string& name : AuthorNames(text)) {
                    ++names[name];
                }
            }
            vocabulary->Add(UnitName(input.Path));
        }
        addNames();
        return vocabulary;
    }
    TWorkerPool pool;
    pool.Jobs = jobs;
    pool.Task = [&](std::size_t i) {
        std::string text;
        if (!ReadBytes(inputs[i], text)) {
            return std::string();
        }
        std::string result = UnitIdentifiers(text, static_cast<int>(inputs[i].Language)).Encode();
        result += kNamesMark;
        for (const std::string& name : AuthorNames(text)) {
            result += name;
            result += '\n';
        }
        return result;
    };
    pool.OnResult = [&](std::size_t i, std::string result, bool ok) {
        if (ok) {
            const std::size_t mark = result.find(kNamesMark);
            vocabulary->AddEncoded(std::string_view(result).substr(0, mark));
            if (mark != std::string::npos) {
                std::string_view list = std::string_view(result).substr(mark + 1);
                while (!list.empty()) {
                    const std::size_t end = list.find('\n');
                    ++names[std::string(list.substr(0, end))];
                    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
                }
            }
        }
        vocabulary->Add(UnitName(inputs[i].Path));
    };
    pool.Run(inputs.size());
    addNames();
    return vocabulary;
}

} // namespace lexmend::host
