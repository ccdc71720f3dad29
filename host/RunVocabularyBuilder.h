// Gathering the vocabulary of a batch check from its files: each file's
// share (its identifiers and the names on its author lines) as a worker
// process sends it, the unit names, and the names that stand on the author
// lines of two files or more.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ProjectVocabulary.h"

namespace lexmend::host {

// One file's share of the run's vocabulary as a worker sends it: the
// unit's identifiers and the names on its author lines.
std::string EncodeUnitWords(const TProjectVocabulary& identifiers,
                            const std::vector<std::string>& names);
// The same leaving out the identifiers in `sent`, and adding the others to
// it: a worker whose shares all reach the run sends each identifier once.
std::string EncodeUnitWords(const TProjectVocabulary& identifiers,
                            const std::vector<std::string>& names, TProjectVocabulary& sent);

// The run's vocabulary gathered from the files' shares: their identifiers,
// their unit names, and the names on the author lines of two files or more.
class TRunVocabularyBuilder {
public:
    // A file's share (EncodeUnitWords; empty for a file that was not read).
    void AddFile(const std::string& path, std::string_view encoded);
    // A file checked in parts: the shares of its parts, its names counted
    // once.
    void AddFile(const std::string& path, const std::vector<std::string_view>& parts);
    // The same from this process.
    void AddFile(const std::string& path, const TProjectVocabulary& identifiers,
                 const std::vector<std::string>& names);
    // The vocabulary, with the names counted; the builder is done with.
    std::shared_ptr<TProjectVocabulary> Finish();

private:
    std::shared_ptr<TProjectVocabulary> vocabulary_ = std::make_shared<TProjectVocabulary>();
    std::unordered_map<std::string, int> names_; // by the number of files
};

} // namespace lexmend::host
