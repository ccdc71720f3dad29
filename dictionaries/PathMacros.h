// Path macros and dictionary folder helpers.
//
// Every dictionary and configuration path may hold the macros "%AppName%",
// "%UserName%", "%AppDir%", "%AppData%", "%MyDocuments%" and "%ConfigID%".
// Each macro is case-sensitive and only its first occurrence is replaced;
// environment variables written as %NAME% are expanded afterwards. The folder
// separator is "/".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/StringList.h"

namespace lexmend {

class TMainDictionary;

// The name the "%UserName%" macro stands for: the process's user name, at
// most 255 characters, or "default" when it cannot be found.
std::string MacroUserName();

// Replaces the first occurrence of `macro` in `text` by `value`.
std::string ReplaceFirst(std::string_view text, std::string_view macro, std::string_view value);

// Expands "%AppName%", "%UserName%", "%AppDir%", "%AppData%" and
// "%MyDocuments%" (first occurrence each, in that order), then the
// environment variables; a result longer than 4095 characters keeps the text
// as it was before the environment step.
std::string ExpandPathMacros(std::string_view path);

// Replaces the first "%ConfigID%" by `configId` expanded with the path macros.
std::string ExpandConfigID(std::string_view path, std::string_view configId);

// ExpandPathMacros, then ExpandConfigID.
std::string ExpandPath(std::string_view path, std::string_view configId);

// Creates the folder and its missing parents; failures are ignored.
void ForceFolder(std::string_view path);

// The file a custom dictionary `name` stands for. A name with a folder is
// expanded and its folder created. A bare name is looked for in each of the
// dictionary folders in order (each folder is created when missing); when no
// folder holds it, it goes to the first folder that can be written, or the
// first folder when none can. With `newFolder`, a name no folder holds goes
// there instead, and only that folder is created.
std::string ResolveCustomDictionaryPath(std::string_view name, const TStringList& folders,
                                        std::string_view configId, std::string_view newFolder = {});

// Appends the names (without folder) of the files "*.<extension>" of each
// dictionary folder in order, then drops every later entry whose name equals
// an earlier one.
void FindDictionaryFiles(const TStringList& folders, std::string_view extension,
                         std::string_view configId, TStringList& list);

// Appends the word-processor custom dictionaries registered for the user and
// then for the machine whose files exist. Values "1", "2", … of the
// registration key are read until one is empty or missing; a bare file name
// lives in "Microsoft/Proof" below the application data folder.
void FindMSWordCustomDictionaryFiles(TStringList& list);

// Opens a main dictionary: a name without a folder is tried in each
// dictionary folder in order, a name with a folder as it stands (expanded).
// Nothing when no attempt opened it, and then `problem` (when given) tells
// the user which file and why, in one line. No folder is created.
std::unique_ptr<TMainDictionary> OpenMainDictionary(std::string_view name,
                                                    const TStringList& folders,
                                                    std::string_view configId,
                                                    std::string* problem = nullptr);

} // namespace lexmend
