// Gathering the vocabulary of a batch check from its files: each file's
// share (its identifiers and the names on its author lines) as a worker
// process sends it, the unit names, and the names that stand on the author
// lines of two files or more.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/ProjectVocabulary.h"
#include "host/SpoolFile.h"

namespace lexmend::host {

// One file's share of the run's vocabulary as a worker sends it: the
// unit's identifiers and the names on its author lines.
std::string EncodeUnitWords(const TProjectVocabulary& identifiers,
                            const std::vector<std::string>& names);

// The run's vocabulary gathered from the files' shares: their identifiers,
// their unit names, and the names on the author lines of two files or more.
// The shares are put in on a thread of the builder's own, in the order they
// are given, so that the process reading the workers' results is not held
// up by them; the thread starts with the first share (after any worker has
// been forked).
class TRunVocabularyBuilder {
public:
    TRunVocabularyBuilder() = default;
    // With `spooled`, the identifiers are kept in a temporary file
    // (TSpoolFile) and the vocabulary Finish gives holds only those of the
    // words asked before (Ask), with the names: a run that decides on a few
    // open words at its end does not hold every identifier of its tree.
    // Its shares are spooled as they are given, without a thread.
    explicit TRunVocabularyBuilder(bool spooled);
    TRunVocabularyBuilder(const TRunVocabularyBuilder&) = delete;
    TRunVocabularyBuilder& operator=(const TRunVocabularyBuilder&) = delete;
    ~TRunVocabularyBuilder();

    // A file's share (EncodeUnitWords; empty for a file that was not read).
    void AddFile(const std::string& path, std::string_view encoded);
    // A file checked in parts: the shares of its parts, its names counted
    // once.
    void AddFile(const std::string& path, const std::vector<std::string_view>& parts);
    // The same from this process.
    void AddFile(const std::string& path, const TProjectVocabulary& identifiers,
                 const std::vector<std::string>& names);
    // A word the vocabulary of a spooled builder is to answer for (it
    // holds every other one anyway).
    void Ask(std::string_view word);
    // The vocabulary, with the names counted, once every share is in; the
    // builder is done with. Throws what putting a share in threw.
    std::shared_ptr<TProjectVocabulary> Finish();

private:
    void Post(std::function<void()> work);
    void Merge(const std::string& path, const std::vector<std::string>& parts);
    void Stop();

    // The identifiers of a spooled builder's shares, each a line.
    void Spool(std::string_view identifiers);
    // A spooled builder's vocabulary: the words asked that a line holds.
    void TakeAsked();

    std::shared_ptr<TProjectVocabulary> vocabulary_ = std::make_shared<TProjectVocabulary>();
    std::unique_ptr<TSpoolFile> spool_;
    TProjectVocabulary asked_; // by a spooled builder's Ask

    std::unordered_map<std::string, int> names_; // by the number of files
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread merger_;
};

} // namespace lexmend::host
