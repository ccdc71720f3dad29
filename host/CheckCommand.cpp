// lexmend check: checks source files and folders without a person and
// reports every word the checking service stops at, as compilers report
// errors or as JSON.
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/BatchCheck.h"
#include "host/Command.h"
#include "host/ServiceChecker.h"

namespace lexmend::host {

namespace {

constexpr const char* kName = "check";
constexpr const char* kUsage =
    "Usage: lexmend check [OPTIONS] PATH...\n"
    "Checks the string literals (and with --comments the comments) of source files;\n"
    "folders are walked recursively (.pas .pp .dpr .lpr .inc as Pascal, .c .cc .cpp\n"
    ".cxx .h .hh .hpp as C++). Every word the checking service stops at is reported:\n"
    "  FILE:LINE:COLUMN: misspelled \"WORD\" (suggestions: a, b, c)\n"
    "with LINE and COLUMN from 1, COLUMN in characters of the line. The dictionaries,\n"
    "custom dictionaries and options are yours, as the checking service keeps them.\n\n"
    "  --lang pascal|cpp     check every file as this language\n"
    "  --comments            check comments too\n"
    "  --format text|json    output format (default: text)\n"
    "  --no-suggestions      report the words only\n"
    "  --jobs N              worker processes (default: the number of cores)\n"
    "  --dict-dir DIR        add a dictionary folder\n"
    "  --help                show this help and exit\n\n"
    "Exit status: 0 nothing found, 1 something found, 2 an error (such as a file that\n"
    "cannot be read; the other files are still checked).\n";

// "--name VALUE" or "--name=VALUE"; false when `a` is not that option.
bool OptionValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
                 std::optional<std::string>& value) {
    const std::string& a = args[i];
    if (a == name) {
        value = i + 1 < args.size() ? std::optional<std::string>(args[++i]) : std::nullopt;
        if (!value) {
            value = std::string("\x01"); // marks a missing value
        }
        return true;
    }
    if (a.rfind(name + "=", 0) == 0) {
        value = a.substr(name.size() + 1);
        return true;
    }
    return false;
}

int Run(const std::vector<std::string>& args) {
    TBatchCheck check;
    std::optional<TSourceLanguage> language;
    std::vector<std::string> paths;
    check.Jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::optional<std::string> value;
        if (!options || a.empty() || a[0] != '-' || a == "-") {
            paths.push_back(a);
        } else if (a == "--") {
            options = false;
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return kExitOk;
        } else if (a == "--comments") {
            check.Settings.Comments = true;
        } else if (a == "--no-suggestions") {
            check.Settings.Suggestions = false;
        } else if (OptionValue(args, i, "--lang", value)) {
            if (*value == "pascal") {
                language = TSourceLanguage::Pascal;
            } else if (*value == "cpp") {
                language = TSourceLanguage::Cpp;
            } else {
                return UsageError(kName, "--lang takes pascal or cpp");
            }
        } else if (OptionValue(args, i, "--format", value)) {
            if (*value == "text") {
                check.Format = TOutputFormat::Text;
            } else if (*value == "json") {
                check.Format = TOutputFormat::Json;
            } else {
                return UsageError(kName, "--format takes text or json");
            }
        } else if (OptionValue(args, i, "--jobs", value)) {
            const std::string& v = *value;
            if (v.empty() || v.size() > 4 ||
                v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) < 1) {
                return UsageError(kName, "--jobs takes a whole number of 1 or more");
            }
            check.Jobs = std::stoi(v);
        } else if (OptionValue(args, i, "--dict-dir", value)) {
            if (*value == "\x01" || value->empty()) {
                return UsageError(kName, "--dict-dir needs a folder");
            }
            check.Settings.DictionaryFolders.push_back(*value);
        } else {
            return UsageError(kName, "unknown option '" + a + "'");
        }
    }
    if (paths.empty()) {
        return UsageError(kName, "give at least one file or folder to check");
    }
    check.MakeChecker = [](const TCheckSettings& settings) -> std::unique_ptr<TSourceChecker> {
        return std::make_unique<TServiceSourceChecker>(settings);
    };
    check.Out = &std::cout;
    check.Err = &std::cerr;
    check.Progress = true;
    return check.Run(CollectInputs(paths, language));
}

const TCommandRegistrar
    kRegistrar({kName, "check [OPTIONS] PATH...",
                "report misspelled words of source files, as a compiler reports errors", Run});

} // namespace

} // namespace lexmend::host
