// Inputs with project settings.
#include "host/ProjectInputs.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "host/FormCheck.h"

namespace lexmend::host {

namespace fs = std::filesystem;

namespace {

// Turns the paths of a run into check inputs, each with its language or form flag and the rules of
// its project. Collect drives this, handing KindOf and Skip to CollectInputs as callbacks and
// asking RulesFor for each usable input. Settings come from configs_ by path, and finished rules
// are kept in rules_, which MostSuggestions reads later. Extensions are compared in lower case
// with their dot: "Unit1.PAS" gives ".pas", while "Makefile" and ".gitignore" give none.
std::string LowerExtension(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return {};
    }
    std::string ext = name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool Listed(const std::vector<std::string>& list, const std::string& ext) {
    return std::find(list.begin(), list.end(), ext) != list.end();
}

// Defaults for a project that names no extensions of its own; a project's list replaces them and
// does not add to them.
const std::vector<std::string> kPascal{".pas", ".pp", ".dpr", ".lpr", ".inc", ".dpk"};
const std::vector<std::string> kCpp{".c",  ".cc",  ".cpp", ".cxx", ".h",
                                    ".hh", ".hpp", ".hxx", ".ipp", ".tcc"};

} // namespace

// configs_ is built from options_, because the parameter has been moved from by then; options_
// must therefore stay declared before configs_ in the class.
TProjectInputs::TProjectInputs(TProjectOptions options)
    : options_(std::move(options)), configs_(options_.ConfigFile, options_.NoConfig) {
    for (const std::string& list : options_.WordFiles) {
        std::vector<std::string> words = ReadWordList(list);
        extraWords_.insert(extraWords_.end(), words.begin(), words.end());
    }
}

// Builds the rules once for each configuration and keys them by its address, so files under the
// same project share one rules object.
std::shared_ptr<const TFileRules> TProjectInputs::RulesFor(const std::string& path) {
    const std::shared_ptr<const TProjectConfig> config = configs_.For(path);
    auto it = rules_.find(config.get());
    if (it != rules_.end()) {
        return it->second;
    }
    auto rules = std::make_shared<TFileRules>();
    for (const std::string& w : config->Words) {
        rules->Words.Add(w);
    }
    for (const std::string& w : extraWords_) {
        rules->Words.Add(w);
    }
    rules->Corrections = config->Corrections;
    // The run's own setting, where given, goes before the project's.
    rules->Comments = options_.Comments ? options_.Comments : config->Comments;
    rules->Suggestions = config->Suggestions;
    return rules_.emplace(config.get(), std::move(rules)).first->second;
}

std::optional<TFileKind> TProjectInputs::KindOf(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext.empty()) {
        return std::nullopt;
    }
    // Form files are recognised before the project's lists are asked, so those lists cannot turn
    // one into plain source. Pascal is tried before C++, so an extension in both lists counts as
    // Pascal.
    if (IsFormFile(path)) {
        return TFileKind{TSourceLanguage::Pascal, true};
    }
    const std::shared_ptr<const TProjectConfig> config = configs_.For(path);
    if (Listed(config->PascalExtensions.value_or(kPascal), ext)) {
        return TFileKind{TSourceLanguage::Pascal, false};
    }
    if (Listed(config->CppExtensions.value_or(kCpp), ext)) {
        return TFileKind{TSourceLanguage::Cpp, false};
    }
    return std::nullopt;
}

bool TProjectInputs::Skip(const std::string& path) {
    if (!options_.Excludes.empty()) {
        // The globs see a tidied path: "./src//gen/" is matched as "src/gen". The project's own
        // ignore rules below get the path as it was given.
        std::string rel = fs::path(path).lexically_normal().generic_string();
        while (rel.starts_with("./")) {
            rel.erase(0, 2);
        }
        if (rel.ends_with('/')) {
            rel.pop_back();
        }
        for (const std::string& glob : options_.Excludes) {
            if (MatchGlob(glob, rel)) {
                return true;
            }
        }
    }
    return configs_.For(path)->Ignores(path);
}

std::vector<TCheckInput> TProjectInputs::Collect(const std::vector<std::string>& paths,
                                                 std::istream& stdinStream) {
    TInputRules rules;
    rules.KindOf = [this](const std::string& path) { return KindOf(path); };
    rules.Skip = [this](const std::string& path) { return Skip(path); };
    std::vector<TCheckInput> out;
    for (const std::string& path : paths) {
        if (path != "-") {
            // One path at a time, so the inputs keep the order of the arguments, with "-" in its
            // place among them. An input with an error gets no rules.
            for (TCheckInput& input : CollectInputs({path}, options_.Language, rules)) {
                if (input.Error.empty()) {
                    input.Rules = RulesFor(input.Path);
                }
                out.push_back(std::move(input));
            }
            continue;
        }
        TCheckInput input;
        input.Path = options_.StdinName.empty() ? "<stdin>" : options_.StdinName;
        input.Bytes = std::make_shared<const std::string>(
            std::istreambuf_iterator<char>(stdinStream), std::istreambuf_iterator<char>());
        // Without a name for standard input, "." finds the project settings while the reports say
        // "<stdin>". "." has no extension, so KindOf gives no kind for it.
        const std::string where = options_.StdinName.empty() ? "." : options_.StdinName;
        // A form file's name wins over the language option, and that option wins over the language
        // the name suggests.
        if (const std::optional<TFileKind> kind = KindOf(where); kind && kind->Form) {
            input.Form = true;
        } else if (options_.Language) {
            input.Language = *options_.Language;
        } else if (kind) {
            input.Language = kind->Language;
        }
        input.Rules = RulesFor(where);
        out.push_back(std::move(input));
    }
    return out;
}

std::shared_ptr<const TProjectConfig>
TProjectInputs::RunConfig(const std::vector<std::string>& paths) {
    // The first path with a known place decides: for "-" and "src/a.pas" it is "src/a.pas", unless
    // standard input was given a name. With none, the current folder counts.
    std::string first = ".";
    for (const std::string& p : paths) {
        if (p != "-") {
            first = p;
            break;
        }
        if (!options_.StdinName.empty()) {
            first = options_.StdinName;
            break;
        }
    }
    return configs_.For(first);
}

// Sees only the projects whose rules were already built, so it belongs after Collect. With a
// fallback of 5 and projects asking for 3 and 8 it returns 8; it never goes below the fallback.
int TProjectInputs::MostSuggestions(int fallback) const {
    int most = fallback;
    for (const auto& [config, rules] : rules_) {
        if (rules->Suggestions) {
            most = std::max(most, *rules->Suggestions);
        }
    }
    return most;
}

} // namespace lexmend::host
