// lexmend lsp: the language server over standard input and output.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "engine/CheckerSetup.h"
#include "engine/ForeignText.h"
#include "host/AppPath.h"
#include "host/Command.h"
#include "host/ServiceChecker.h"
#include "host/lsp/LspServer.h"
#include "platform/Registry.h"
#include "platform/StringList.h"

namespace lexmend::host {

namespace {

constexpr const char* kName = "lsp";
constexpr const char* kUsage =
    "Usage: lexmend lsp [--dict-dir DIR]...\n"
    "Runs the language server on standard input and output (for an editor to start).\n"
    "Open Pascal and C++ units and text form files are checked as check --user-settings\n"
    "checks them; each word it would report is a diagnostic, with its suggestions and\n"
    "adding or ignoring the word as code actions.\n\n"
    "  --dict-dir DIR        add a dictionary folder\n"
    "  --help                show this help and exit\n";

int Run(const std::vector<std::string>& args) {
    TCheckSettings settings;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return kExitOk;
        }
        if (a == "--dict-dir" && i + 1 < args.size() && !args[i + 1].empty()) {
            settings.DictionaryFolders.push_back(args[++i]);
        } else if (a.starts_with("--dict-dir=") && a.size() > 11) {
            settings.DictionaryFolders.push_back(a.substr(11));
        } else if (a == "--stdio") {
            // what some clients add; standard input and output are the only way
        } else {
            return UsageError(kName, "unknown option '" + a + "'");
        }
    }
    // As check --user-settings: the user's store is read, and kept in memory.
    settings.UserSettings = true;
    settings.CodeProfile = true; // as check, which checks as code by default
    TRegistry::KeepInMemory(true);
    EnsureAppPath();
    AddStoredExclusions(settings);

    // A client that goes away ends the server at the next write or read.
    std::signal(SIGPIPE, SIG_IGN);
    // A unit's diagnostics are a message of megabytes: a pipe that holds
    // them takes them in one write.
    ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
    std::ios::sync_with_stdio(false);
    // The server keeps its checker for every document: the other languages'
    // dictionaries are asked often enough to be worth their index.
    TForeignText::IndexDictionaries(true);
    lsp::TLspServer server(settings,
                           [](const TCheckSettings& s) -> std::unique_ptr<TSourceChecker> {
                               return std::make_unique<TServiceSourceChecker>(s);
                           });
    server.OnAddToDictionary = [](TSourceChecker& checker, const std::string& word) {
        dynamic_cast<TServiceSourceChecker&>(checker).AddToUserDictionary(word);
    };
    server.OnLearnReplacement = [](TSourceChecker& checker, const std::string& word,
                                   const std::string& replacement) {
        dynamic_cast<TServiceSourceChecker&>(checker).LearnReplacement(word, replacement);
    };
    lsp::TLspReader reader(std::cin);
    lsp::TLspWriter writer(std::cout);
    return server.Run(reader, writer);
}

const TCommandRegistrar kRegistrar({kName, "lsp",
                                    "run the language server on standard input and output", Run});

} // namespace

} // namespace lexmend::host
