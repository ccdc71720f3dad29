// lexmend check: checks source files and folders without a person and
// reports every word the checking service stops at, as compilers report
// errors or as JSON.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/CheckerSetup.h"
#include "host/AppPath.h"
#include "host/BatchCheck.h"
#include "host/Command.h"
#include "host/Languages.h"
#include "host/ProjectInputs.h"
#include "host/RunVocabulary.h"
#include "host/ServiceChecker.h"
#include "platform/Registry.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace lexmend::host {

namespace {

// Large blocks (a file's text, a vocabulary's table and arena as they grow)
// are mapped and given back as soon as they are freed. The allocator would
// otherwise raise its threshold after the first large block is freed and
// keep later ones in its heap, where the room freed stays resident.
void GiveBackLargeBlocks() {
#ifdef __GLIBC__
    // Giving the threshold explicitly is what stops glibc from moving it by itself. The value,
    // 131072 bytes, is also its usual starting point, so smaller blocks are served as before.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

// Used for the registered command name and for the prefix of usage errors, so the two stay the
// same.
constexpr const char* kName = "check";
// The defaults and exit statuses named here are plain text. They have to be kept in step by hand
// with the starting values set in Run and with the kExit constants.
constexpr const char* kUsage =
    "Usage: lexmend check [OPTIONS] PATH...\n"
    "Checks the string literals (and with --comments the comments) of source files\n"
    "and the text properties of text form files; folders are walked recursively\n"
    "(.pas .pp .dpr .lpr .inc .dpk as Pascal, .c .cc .cpp .cxx .h .hh .hpp .hxx .ipp\n"
    ".tcc as C++, .lfm .dfm as form files). PATH - reads one file from standard input.\n"
    "Every word the checking service stops at is reported:\n"
    "  FILE:LINE:COLUMN: misspelled \"WORD\" (suggestions: a, b, c)\n"
    "with LINE and COLUMN from 1, COLUMN in characters of the line. The settings are\n"
    "the built-in defaults, the nearest .lexmend.ini (searched from each file's folder\n"
    "upward to a folder holding .git) and these options; nothing is written.\n\n"
    "  --lang pascal|cpp     check every file as this language\n"
    "  --comments            check comments too\n"
    "  --profile code|prose  code (default): words shaped like code, the identifiers\n"
    "                        of the files given and programming words pass; prose:\n"
    "                        the checker's own defaults\n"
    "  --language NAME       main dictionary: american, british, french, german, ...\n"
    "                        or a NAME.zvm file in a dictionary folder\n"
    "  --format text|json|sarif  output format (default: text)\n"
    "  --no-suggestions      report the words only\n"
    "  --config FILE         use this project file for every file\n"
    "  --no-config           use no project file\n"
    "  --words FILE          accept the words of this list (one a line; repeatable)\n"
    "  --exclude GLOB        do not check matching files and folders (repeatable)\n"
    "  --stdin-name NAME     name and language of the file read from standard input\n"
    "  --write               put the corrections of [corrections] and the dictionaries'\n"
    "                        auto-correct pairs into the files, and report them\n"
    "  --user-settings       also use your stored options and custom dictionaries\n"
    "  --jobs N              worker processes (default: the number of cores)\n"
    "  --dict-dir DIR        add a dictionary folder\n"
    "  --help                show this help and exit\n\n"
    "Exit status: 0 nothing found, 1 something found, 2 an error (such as a file that\n"
    "cannot be read or a faulty project file; the other files are still checked).\n";

// "--name VALUE" or "--name=VALUE"; false when `a` is not that option.
bool OptionValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
                 std::optional<std::string>& value) {
    // The reference stays on the option's own text even after i moves on to the value. Only the
    // whole name or the name followed by "=" matches, so "--language=french" is not taken for
    // "--lang", although it begins with the same letters.
    const std::string& a = args[i];
    if (a == name) {
        // Moving i here makes the caller's loop skip the value, which would otherwise be read
        // again as a path or an option.
        value = i + 1 < args.size() ? std::optional<std::string>(args[++i]) : std::nullopt;
        if (!value) {
            value = std::string("\x01"); // marks a missing value
        }
        return true;
    }
    if (a.rfind(name + "=", 0) == 0) {
        // "--config=" gives an empty string here, not the missing mark. The caller's needs test
        // turns down both.
        value = a.substr(name.size() + 1);
        return true;
    }
    return false;
}

// --profile: true for code, false for prose, nothing for another value.
std::optional<bool> ParseProfile(const std::string& value) {
    if (value == "code") {
        return true;
    }
    if (value == "prose") {
        return false;
    }
    // A missing value arrives as the mark set by OptionValue and ends here too, so the caller
    // needs only one error for both cases.
    return std::nullopt;
}

// The code profile's vocabulary: the identifiers of every file given.
// LEXMEND_VOCABULARY=off leaves it out (each file knows only its own), for
// measuring what the run's vocabulary costs.
void PrepareProfile(TBatchCheck& check, const std::vector<TCheckInput>& inputs) {
    // getenv returns null when the variable is not set, so the pointer is tested before it is
    // compared. Only the exact text "off" counts; any other value leaves the vocabulary on.
    const char* knob = std::getenv("LEXMEND_VOCABULARY");
    if (check.Settings.CodeProfile && !(knob && std::string_view(knob) == "off")) {
        if (check.Settings.Write) {
            // --write needs each file's findings before it writes the file.
            check.Settings.Vocabulary = CollectRunVocabulary(inputs, check.Jobs);
        } else {
            // Without --write no identifiers are collected at this point. The flag passes that
            // work on to the run itself.
            check.Settings.DeferVocabulary = true;
        }
    }
}

// The project file's "profile" and "language" keys, where the command line
// gave none; false (after the message) for a language no dictionary has.
bool ApplyProjectProfile(TBatchCheck& check, bool profileGiven, bool languageGiven,
                         const TProjectConfig& config) {
    // The command line wins: the project's key is looked at only when --profile was not given. Any
    // value other than "code" switches the code profile off.
    if (!profileGiven && config.Profile) {
        check.Settings.CodeProfile = *config.Profile == "code";
    }
    if (!languageGiven && config.Language) {
        const std::optional<std::string> file = LanguageDictionary(*config.Language);
        // The message starts with the project file's name, because the faulty value was written
        // there and not on the command line.
        if (!file) {
            PrintError(config.File + ": language takes " + LanguageNames() + " or a NAME.zvm file");
            return false;
        }
        // Assignment replaces the whole list, so the project's language takes the place of the
        // default dictionary and is not added to it.
        check.Settings.MainDictionaries = {*file};
    }
    return true;
}

// Works in stages: read all arguments, refuse combinations that conflict, set up the registry,
// collect the inputs with their project settings, then check. Each usage error returns before the
// registry or a project file is touched.
int Run(const std::vector<std::string>& args) {
    // Comes first so that the setting already holds when the inputs and the vocabulary are
    // allocated.
    GiveBackLargeBlocks();
    TBatchCheck check;
    TProjectOptions project;
    std::vector<std::string> paths;
    // hardware_concurrency may return 0 when the number is not known; max keeps at least one
    // worker. A later --jobs replaces this value.
    check.Jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    check.Settings.CodeProfile = true;
    // These two flags remember that an option was given. The settings alone cannot tell a default
    // from the same value chosen by the user, and ApplyProjectProfile must override only the
    // default.
    bool profileGiven = false;
    bool languageGiven = false;
    bool options = true;
    // For options that take free text: refuses the missing mark and the empty string. It reads the
    // value without testing for one, so call it only after OptionValue has returned true.
    auto needs = [](const std::optional<std::string>& value) {
        return *value != "\x01" && !value->empty();
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::optional<std::string> value;
        // A lone "-" is a path, meaning standard input, and so is an empty argument. After "--"
        // everything is a path, so a file named "-x.pas" can be given.
        if (!options || a.empty() || a[0] != '-' || a == "-") {
            paths.push_back(a);
        } else if (a == "--") {
            options = false;
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return kExitOk;
        } else if (a == "--comments") {
            // Set in two places: the setting turns the comments on, and the project option records
            // that the command line asked for it, so that a project file saying no cannot turn it
            // off below.
            check.Settings.Comments = true;
            project.Comments = true;
        } else if (a == "--no-suggestions") {
            check.Settings.Suggestions = false;
        } else if (a == "--no-config") {
            project.NoConfig = true;
        } else if (a == "--write") {
            check.Settings.Write = true;
        } else if (a == "--user-settings") {
            // Only noted here. The stored settings are read after the loop, once all arguments
            // have proved valid.
            check.Settings.UserSettings = true;
        } else if (OptionValue(args, i, "--lang", value)) {
            if (*value == "pascal") {
                project.Language = TSourceLanguage::Pascal;
            } else if (*value == "cpp") {
                project.Language = TSourceLanguage::Cpp;
            } else {
                return UsageError(kName, "--lang takes pascal or cpp");
            }
        } else if (OptionValue(args, i, "--profile", value)) {
            const std::optional<bool> code = ParseProfile(*value);
            if (!code) {
                return UsageError(kName, "--profile takes code or prose");
            }
            check.Settings.CodeProfile = *code;
            profileGiven = true;
        } else if (OptionValue(args, i, "--language", value)) {
            const std::optional<std::string> file = LanguageDictionary(*value);
            if (!file) {
                return UsageError(kName,
                                  "--language takes " + LanguageNames() + " or a NAME.zvm file");
            }
            // Replaces the list, so with several --language options the last one counts.
            check.Settings.MainDictionaries = {*file};
            languageGiven = true;
        } else if (OptionValue(args, i, "--format", value)) {
            if (*value == "text") {
                check.Format = TOutputFormat::Text;
            } else if (*value == "json") {
                check.Format = TOutputFormat::Json;
            } else if (*value == "sarif") {
                check.Format = TOutputFormat::Sarif;
            } else {
                return UsageError(kName, "--format takes text, json or sarif");
            }
        } else if (OptionValue(args, i, "--jobs", value)) {
            const std::string& v = *value;
            // The order of the tests matters: stoi runs only on one to four digits, so it can
            // neither throw nor overflow. "0008" gives 8, while "0", "12a" and "10000" are
            // refused.
            if (v.empty() || v.size() > 4 ||
                v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) < 1) {
                return UsageError(kName, "--jobs takes a whole number of 1 or more");
            }
            check.Jobs = std::stoi(v);
        } else if (OptionValue(args, i, "--dict-dir", value)) {
            if (!needs(value)) {
                return UsageError(kName, "--dict-dir needs a folder");
            }
            // Folders add up over repeated options, in the order given, as do --words and
            // --exclude. --config and --stdin-name keep the last value.
            check.Settings.DictionaryFolders.push_back(*value);
        } else if (OptionValue(args, i, "--config", value)) {
            if (!needs(value)) {
                return UsageError(kName, "--config needs a project file");
            }
            project.ConfigFile = *value;
        } else if (OptionValue(args, i, "--words", value)) {
            if (!needs(value)) {
                return UsageError(kName, "--words needs a word list file");
            }
            project.WordFiles.push_back(*value);
        } else if (OptionValue(args, i, "--exclude", value)) {
            if (!needs(value)) {
                return UsageError(kName, "--exclude needs a glob");
            }
            project.Excludes.push_back(*value);
        } else if (OptionValue(args, i, "--stdin-name", value)) {
            if (!needs(value)) {
                return UsageError(kName, "--stdin-name needs a file name");
            }
            project.StdinName = *value;
        } else {
            return UsageError(kName, "unknown option '" + a + "'");
        }
    }
    // The checks from here on need the whole command line, since options and paths may come in any
    // order.
    if (paths.empty()) {
        return UsageError(kName, "give at least one file or folder to check");
    }
    // Standard input can be read to its end only once, so a second "-" would find nothing left.
    if (std::count(paths.begin(), paths.end(), "-") > 1) {
        return UsageError(kName, "standard input (-) can be given once");
    }
    if (!project.ConfigFile.empty() && project.NoConfig) {
        return UsageError(kName, "--config and --no-config exclude each other");
    }
    if (check.Settings.Write && std::count(paths.begin(), paths.end(), "-") > 0) {
        return UsageError(kName, "--write cannot change standard input; give the file instead");
    }

    // The run's registry lives in memory: the user's store is read only with
    // --user-settings and never written, and nothing else is either.
    TRegistry::KeepInMemory(check.Settings.UserSettings);
    // Must stay after KeepInMemory: what these calls put into the registry then goes to the copy
    // in memory and not to the user's store.
    if (check.Settings.UserSettings) {
        EnsureAppPath(); // in memory only
        AddStoredExclusions(check.Settings);
    }

    std::vector<TCheckInput> inputs;
    // Only project file errors are turned into a message and an exit status here; other exceptions
    // pass through to the caller.
    try {
        TProjectInputs projectInputs(project);
        inputs = projectInputs.Collect(paths, std::cin);
        // One configuration settles what holds for the whole run, such as comments, profile and
        // language. The words and corrections of single files travel with each input in its Rules.
        const std::shared_ptr<const TProjectConfig> run = projectInputs.RunConfig(paths);
        // Applied only when --comments was not given. The key is optional: without it the setting
        // keeps its default.
        if (!project.Comments && run->Comments) {
            check.Settings.Comments = *run->Comments;
        }
        // Passes in the present limit and stores the result, so the limit is settled before any
        // checker is made from these settings.
        check.Settings.MaxSuggestions =
            projectInputs.MostSuggestions(check.Settings.MaxSuggestions);
        // The message has already been printed at this point, so only the status is returned.
        if (!ApplyProjectProfile(check, profileGiven, languageGiven, *run)) {
            return kExitError;
        }
    } catch (const EProjectConfigError& e) {
        PrintError(e.what());
        return kExitError;
    }
    // Builds a new checker on each call from the settings passed in. The lambda captures nothing,
    // so a checker depends on those settings alone and not on the state of this function.
    check.MakeChecker = [](const TCheckSettings& settings) -> std::unique_ptr<TSourceChecker> {
        return std::make_unique<TServiceSourceChecker>(settings);
    };
    // The batch check has only null pointers by default, so both streams must be set before it
    // runs.
    check.Out = &std::cout;
    check.Err = &std::cerr;
    check.Progress = true;
    // Has to come after the project's profile is applied, because it tests CodeProfile, and after
    // --jobs and --write are known, because both decide how the identifiers are collected.
    PrepareProfile(check, inputs);
    // The result is 0, 1 or 2, which are the values of kExitOk, kExitFindings and kExitError, so
    // it can be returned as it is.
    return check.Run(inputs);
}

// Constructing this static object at program start registers the command; no other code has to
// name Run. The fields follow the order of TCommand: name, usage, summary, function.
const TCommandRegistrar
    kRegistrar({kName, "check [OPTIONS] PATH...",
                "report misspelled words of source files, as a compiler reports errors", Run});

} // namespace

} // namespace lexmend::host
