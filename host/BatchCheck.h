// The batch check of files and folders: which files are checked and in
// which language, checking each one with a TSourceChecker in worker
// processes, findings in the order of the files given, errors on their own
// line, a progress line on a terminal, and the exit status.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/Findings.h"
#include "host/SourceChecker.h"

namespace lexmend::host {

// A file to check, or a path that could not be taken (Error set).
struct TCheckInput {
    std::string Path;
    TSourceLanguage Language = TSourceLanguage::Pascal;
    std::string Error;
};

// The language of a file name by its extension (.pas .pp .dpr .lpr .inc,
// .c .cc .cpp .cxx .h .hh .hpp, in any letter case), or nothing.
std::optional<TSourceLanguage> LanguageOfFile(std::string_view path);

// Files in the order given; each folder is walked recursively and its
// source files are taken in name order. `language` overrides the
// extension's language.
std::vector<TCheckInput> CollectInputs(const std::vector<std::string>& paths,
                                       std::optional<TSourceLanguage> language);

// Checks one file (in the process that owns `checker`).
TFileReport CheckFile(const TCheckInput& input, TSourceChecker& checker,
                      const TCheckSettings& settings);

struct TBatchCheck {
    TCheckSettings Settings;
    TOutputFormat Format = TOutputFormat::Text;
    int Jobs = 1;
    TCheckerFactory MakeChecker;
    std::ostream* Out = nullptr;
    std::ostream* Err = nullptr;
    // Show a progress line on standard error (only when it is a terminal).
    bool Progress = false;

    // 0 nothing found, 1 something found, 2 some path could not be checked.
    int Run(const std::vector<TCheckInput>& inputs);
};

} // namespace lexmend::host
