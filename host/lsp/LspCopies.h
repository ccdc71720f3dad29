// Work done at once in forked copies of this process. The checking service
// keeps one state per process, so a second check runs in a copy, which
// starts with the dictionaries and the vocabulary as they are at the fork.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lexmend::host::lsp {

// Runs task(i) for every i below `count`: task(0) in this process, the
// others each in a copy started before it, whose result comes back as
// bytes through a pipe. `arrived(i, bytes)`, when given, is called here
// with each copy's result as it comes in (after task(0), while later ones
// are still at work); what it leaves in `bytes` is result i. Result i of a
// copy that failed (threw, died, or had not answered within three times
// task(0)'s time and `patience` after task(0) ended; such a copy is
// ended) is nothing, for the caller to do here; a copy that dies may take
// tasks of the copies it was to start with it. task(0)'s own exception
// is passed on (after the copies are gone).
std::vector<std::optional<std::string>>
RunInCopies(std::size_t count, const std::function<std::string(std::size_t)>& task,
            std::chrono::milliseconds patience,
            const std::function<void(std::size_t, std::string&)>& arrived = {});

// The processors this process may run on.
int UsableProcessors();

} // namespace lexmend::host::lsp
