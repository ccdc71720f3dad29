// Subcommands of the lexmend program. Each command lives in its own source
// file and registers itself with a static TCommandRegistrar.
#pragma once

#include <string>
#include <vector>

namespace lexmend::host {

struct TCommand {
    const char* name;    // "check", "dict", ...
    const char* usage;   // one line: "check [OPTIONS] PATH..."
    const char* summary; // one line for --help
    // Runs with the arguments after the command name; returns the exit status.
    int (*run)(const std::vector<std::string>& args);
};

class TCommandRegistrar {
public:
    explicit TCommandRegistrar(const TCommand& command);
};

const std::vector<TCommand>& Commands();

// Exit statuses shared by all commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFindings = 1;
inline constexpr int kExitError = 2;

// Prints "lexmend: MESSAGE" on stderr.
void PrintError(const std::string& message);
// Prints "lexmend COMMAND: MESSAGE" and a hint to --help on stderr; returns kExitError.
int UsageError(const std::string& command, const std::string& message);

} // namespace lexmend::host
