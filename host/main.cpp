// The lexmend program: option handling and subcommand dispatch.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

#include "host/AppPath.h"
#include "host/Command.h"
#include "platform/Errors.h"

#ifndef LEXMEND_VERSION
// This must stay a string literal, because the version output joins it to its neighbours at
// compile time.
#define LEXMEND_VERSION "1.1.0"
#endif

namespace lexmend::host {

namespace {
// Built on the first call, the table is ready even for a registrar that runs during static
// initialisation, whatever the order of the units.
std::vector<TCommand>& Table() {
    static std::vector<TCommand> table;
    return table;
}

void PrintHelp() {
    std::cout << "Usage: lexmend COMMAND [OPTIONS] [ARGS]\n"
                 "Spelling checker for the string literals and comments of Pascal and C++ "
                 "source.\n\nCommands:\n";
    // A copy is sorted, so the table itself keeps its registration order.
    std::vector<TCommand> sorted = Commands();
    std::sort(sorted.begin(), sorted.end(),
              [](const TCommand& a, const TCommand& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const TCommand& c : sorted) {
        // printf and cout keep their order here only while the C++ streams stay synchronised with
        // stdio, which is the default.
        std::printf("  %s\n      %s\n", c.usage, c.summary);
    }
    std::cout << "\nOptions:\n"
                 "  --help      show this help and exit\n"
                 "  --version   show the version and exit\n"
                 "\nRun 'lexmend COMMAND --help' for the options of a command.\n";
}
} // namespace

TCommandRegistrar::TCommandRegistrar(const TCommand& command) {
    Table().push_back(command);
}

const std::vector<TCommand>& Commands() {
    return Table();
}

void PrintError(const std::string& message) {
    std::cerr << "lexmend: " << message << "\n";
}

int UsageError(const std::string& command, const std::string& message) {
    std::cerr << "lexmend " << command << ": " << message << "\n"
              << "Try 'lexmend " << command << " --help' for more information.\n";
    // Returning the exit code lets a command end with a single return of this call.
    return kExitError;
}

} // namespace lexmend::host

int main(int argc, char** argv) {
    using namespace lexmend::host;
    // check writes nothing, not even the installation folder's value.
    if (argc < 2 || std::strcmp(argv[1], "check") != 0) {
        EnsureAppPath();
    }
    if (argc < 2) {
        // The same text as for --help, but a missing command counts as an error.
        PrintHelp();
        return kExitError;
    }
    std::string first = argv[1];
    if (first == "--help" || first == "-h" || first == "help") {
        PrintHelp();
        return kExitOk;
    }
    if (first == "--version" || first == "-V") {
        std::cout << "lexmend " LEXMEND_VERSION "\n";
        return kExitOk;
    }
    // Names match exactly, case included, and the first one registered wins over a duplicate.
    for (const TCommand& c : Commands()) {
        if (first == c.name) {
            // The command gets only what follows its name: "lexmend check a b" passes {"a", "b"}.
            std::vector<std::string> args(argv + 2, argv + argc);
            try {
                return c.run(args);
            } catch (const lexmend::EAbort&) {
                // An abort ends the program with the error code but prints nothing here, unlike
                // the handler below.
                return kExitError;
            } catch (const std::exception& e) {
                PrintError(e.what());
                return kExitError;
            }
        }
    }
    // An empty argument is reported as an unknown command.
    if (!first.empty() && first[0] == '-') {
        std::cerr << "lexmend: unknown option '" << first << "'\n";
    } else {
        std::cerr << "lexmend: unknown command '" << first << "'\n";
    }
    std::cerr << "Try 'lexmend --help' for the list of commands.\n";
    return kExitError;
}
