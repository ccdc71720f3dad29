#include "host/RunVocabularyBuilder.h"

#include <unordered_set>

namespace lexmend::host {

namespace {
// Ends a share's identifiers; the author names follow, one a line.
constexpr char kNamesMark = '\x01';

// A unit's name is its file's name.
std::string UnitName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    return name.substr(0, name.find('.'));
}
} // namespace

namespace {
// Encoded identifiers, then the names, one a line.
std::string WithNames(std::string out, const std::vector<std::string>& names) {
    out += kNamesMark;
    for (const std::string& name : names) {
        out += name;
        out += '\n';
    }
    return out;
}
} // namespace

std::string EncodeUnitWords(const TProjectVocabulary& identifiers,
                            const std::vector<std::string>& names) {
    return WithNames(identifiers.Encode(), names);
}

TRunVocabularyBuilder::TRunVocabularyBuilder(bool spooled) {
    if (spooled) {
        spool_ = std::make_unique<TSpoolFile>();
    }
}

TRunVocabularyBuilder::~TRunVocabularyBuilder() {
    Stop();
}

void TRunVocabularyBuilder::Post(std::function<void()> work) {
    if (spool_) {
        // Spooling a share costs little more than copying it to the thread.
        if (!failure_) {
            try {
                work();
            } catch (...) {
                failure_ = std::current_exception();
            }
        }
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(work));
    }
    posted_.notify_one();
    if (merger_.joinable()) {
        return;
    }
    merger_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            posted_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return; // stopping, and every share is in
            }
            std::deque<std::function<void()>> batch;
            batch.swap(queue_);
            lock.unlock();
            for (std::function<void()>& step : batch) {
                if (!failure_) {
                    try {
                        step();
                    } catch (...) {
                        failure_ = std::current_exception();
                    }
                }
            }
            lock.lock();
        }
    });
}

void TRunVocabularyBuilder::Stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    posted_.notify_one();
    if (merger_.joinable()) {
        merger_.join();
    }
}

void TRunVocabularyBuilder::AddFile(const std::string& path, std::string_view encoded) {
    Post([this, path, share = std::string(encoded)] { Merge(path, {share}); });
}

void TRunVocabularyBuilder::AddFile(const std::string& path,
                                    const std::vector<std::string_view>& parts) {
    Post([this, path, shares = std::vector<std::string>(parts.begin(), parts.end())] {
        Merge(path, shares);
    });
}

void TRunVocabularyBuilder::Merge(const std::string& path, const std::vector<std::string>& parts) {
    std::unordered_set<std::string_view> names;
    for (const std::string_view encoded : parts) {
        const std::size_t mark = encoded.find(kNamesMark);
        if (spool_) {
            Spool(encoded.substr(0, mark));
        } else {
            vocabulary_->AddEncoded(encoded.substr(0, mark));
        }
        if (mark == std::string_view::npos) {
            continue;
        }
        std::string_view list = encoded.substr(mark + 1);
        while (!list.empty()) {
            const std::size_t end = list.find('\n');
            names.insert(list.substr(0, end));
            list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
        }
    }
    for (const std::string_view name : names) {
        ++names_[std::string(name)];
    }
    if (!spool_) {
        vocabulary_->Add(UnitName(path));
    } else if (const std::string unit = UnitName(path); unit.find('\n') == std::string::npos) {
        // (A name with a line break in it is no word a text asks about.)
        Spool(unit);
    }
}

void TRunVocabularyBuilder::Spool(std::string_view identifiers) {
    if (identifiers.empty()) {
        return;
    }
    spool_->Append(identifiers);
    if (identifiers.back() != '\n') {
        spool_->Append("\n");
    }
}

void TRunVocabularyBuilder::Ask(std::string_view word) {
    if (spool_) {
        asked_.Add(word);
    }
}

void TRunVocabularyBuilder::TakeAsked() {
    // Each line as the vocabulary would have taken it in (AddEncoded, Add):
    // the word itself, and the name after a type prefix.
    spool_->ForEachLine([&](std::string_view line) {
        for (const std::string_view word : {line, TProjectVocabulary::AfterTypePrefix(line)}) {
            if (!word.empty() && asked_.Contains(word)) {
                vocabulary_->Add(TProjectVocabulary::Fold(word));
            }
        }
    });
    spool_.reset();
    asked_.Clear();
}

void TRunVocabularyBuilder::AddFile(const std::string& path, const TProjectVocabulary& identifiers,
                                    const std::vector<std::string>& names) {
    Post([this, path, identifiers, names] {
        vocabulary_->Merge(identifiers);
        for (const std::string& name : names) {
            ++names_[name];
        }
        vocabulary_->Add(UnitName(path));
    });
}

std::shared_ptr<TProjectVocabulary> TRunVocabularyBuilder::Finish() {
    Stop();
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    if (spool_) {
        TakeAsked();
    }
    // A word that stands on the author lines of one file may be a slip
    // there; on those of two files it is somebody's name.
    for (const auto& [name, files] : names_) {
        if (files >= 2) {
            vocabulary_->AddName(name);
        }
    }
    names_.clear();
    return std::move(vocabulary_);
}

} // namespace lexmend::host
