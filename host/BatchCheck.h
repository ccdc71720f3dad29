// The batch check of files and folders: which files are checked and in
// which language, checking each one with a TSourceChecker in worker
// processes, findings in the order of the files given, errors on their own
// line, a progress line on a terminal, and the exit status.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/Findings.h"
#include "host/ProjectCheck.h"
#include "host/SourceChecker.h"

namespace lexmend::host {

// A file to check, or a path that could not be taken (Error set).
struct TCheckInput {
    std::string Path;
    TSourceLanguage Language = TSourceLanguage::Pascal;
    std::string Error;
    bool Form = false; // a text form file
    // The words, corrections and options of the file's project.
    std::shared_ptr<const TFileRules> Rules;
    // The file's bytes when they come from standard input.
    std::shared_ptr<const std::string> Bytes;
};

// How a walk treats a file: its language (and whether it is a form file),
// or nothing when it is not checked. Used instead of the extensions.
struct TFileKind {
    TSourceLanguage Language = TSourceLanguage::Pascal;
    bool Form = false;
};
struct TInputRules {
    std::function<std::optional<TFileKind>(const std::string& path)> KindOf;
    // A file or folder (named or found) that is not checked.
    std::function<bool(const std::string& path)> Skip;
};

// The language of a file name by its extension (.pas .pp .dpr .lpr .inc
// .dpk, .c .cc .cpp .cxx .h .hh .hpp .hxx .ipp .tcc, in any letter case), or
// nothing.
std::optional<TSourceLanguage> LanguageOfFile(std::string_view path);

// Files in the order given; each folder is walked recursively and its
// source files are taken in name order. `language` overrides the
// extension's language.
std::vector<TCheckInput> CollectInputs(const std::vector<std::string>& paths,
                                       std::optional<TSourceLanguage> language,
                                       const TInputRules& rules = {});

// Checks one file (in the process that owns `checker`). With `list` (and
// without --write), the findings are put there instead of the report.
TFileReport CheckFile(const TCheckInput& input, TSourceChecker& checker,
                      const TCheckSettings& settings, TFindingList* list = nullptr);

class TSourceFile;
struct TFileRules;
// The finding of a unit's stop (its line from 0 of `file`) with the file
// project's correction; nothing for a word the project accepts.
std::optional<TFinding> StopFinding(TWordStop& stop, const TSourceFile& file,
                                    const TFileRules& rules, const TCheckSettings& settings);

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
