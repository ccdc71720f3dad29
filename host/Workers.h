// Work spread over worker processes: each task is done in a forked child
// (the checking service keeps one global state per process), and the
// results come back to the main process in task order.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lexmend::host {

// Runs `task(i)` for every i below `count` in `jobs` worker processes (in
// this process when `jobs` is 1 or there is a single task). `onResult` is
// called in this process in task order, with ok false (and the result a
// one-line message) when the worker doing that task ended before it
// answered. `setUp` runs once in each worker before its first task.
// `onProgress` is told the number of tasks finished so far. `Order`, when
// it holds every task number once, is the order in which tasks are handed
// to the workers (the longest first, so that none ends the run alone);
// results still come in task order.
struct TWorkerPool {
    int Jobs = 1;
    std::vector<std::size_t> Order;
    std::function<void()> SetUp;
    std::function<std::string(std::size_t index)> Task;
    std::function<void(std::size_t index, std::string result, bool ok)> OnResult;
    std::function<void(std::size_t done)> OnProgress;
    // False: OnResult is told each result as soon as it is in (the first
    // phase; later phases always come in order).
    bool InOrder = true;

    // More work for the same workers once every result is in: NextPhase
    // returns the texts of the next phase's tasks (none: the run ends),
    // each done by PhaseTask in a worker, its result told to OnPhaseResult
    // in task order (ok false as above). A phase's tasks need what the
    // main process learnt from the results before; the workers keep what
    // SetUp made.
    std::function<std::vector<std::string>()> NextPhase;
    std::function<std::string(std::string_view text)> PhaseTask;
    std::function<void(std::size_t index, std::string result, bool ok)> OnPhaseResult;

    void Run(std::size_t count);
    // Whether Run(count) does the tasks in this process, without workers.
    bool InProcess(std::size_t count) const { return Jobs <= 1 || count <= 1; }
};

} // namespace lexmend::host
