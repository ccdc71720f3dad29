// The files of a batch check with their projects' settings: which files are
// checked and as what (the projects' extensions and ignore-paths, the
// command line's --exclude), the words and corrections each file gets, and
// standard input as one file.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "host/BatchCheck.h"
#include "host/ProjectConfig.h"

namespace lexmend::host {

struct TProjectOptions {
    std::string ConfigFile;                  // --config
    bool NoConfig = false;                   // --no-config
    std::vector<std::string> WordFiles;      // --words
    std::vector<std::string> Excludes;       // --exclude
    std::optional<TSourceLanguage> Language; // --lang
    std::optional<bool> Comments;            // --comments
    std::string StdinName;                   // --stdin-name
};

class TProjectInputs {
public:
    // Reads the --words lists; throws EProjectConfigError.
    explicit TProjectInputs(TProjectOptions options);

    // The inputs in the order given; "-" reads `stdinStream`. Throws
    // EProjectConfigError for a faulty project file.
    std::vector<TCheckInput> Collect(const std::vector<std::string>& paths,
                                     std::istream& stdinStream);

    // The project settings that hold for the whole run: those of the
    // project file for the first path (or --config).
    std::shared_ptr<const TProjectConfig> RunConfig(const std::vector<std::string>& paths);
    // The most suggestions any file's project asks for (or `fallback`).
    int MostSuggestions(int fallback) const;
    // The words, corrections and options for a file or folder. Throws
    // EProjectConfigError.
    std::shared_ptr<const TFileRules> RulesFor(const std::string& path);

    // How a file is checked by its project's extensions (or the usual ones),
    // and whether the project (or --exclude) keeps it out of the check.
    std::optional<TFileKind> KindOf(const std::string& path);
    bool Skip(const std::string& path);

private:
    TProjectOptions options_;
    TProjectConfigs configs_;
    std::vector<std::string> extraWords_;
    std::map<const TProjectConfig*, std::shared_ptr<const TFileRules>> rules_;
};

} // namespace lexmend::host
