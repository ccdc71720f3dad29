/*
 * Answers word questions from an ordered set of dictionaries and manages their opening, loading,
 * saving and release. Activate fills the set through an opener, MapAndLoad then brings the
 * contents in, and Release unloads them. Questions pass through CanRead, which keeps a reader
 * under the shared lock from starting a load. Hits counted while main dictionaries answer let
 * ReorderByHits move the most useful one to the front.
 */
#include "engine/DictionarySet.h"

#include <algorithm>
#include <exception>

#include "dictionaries/LanguageIds.h"
#include "platform/Errors.h"

namespace lexmend {

namespace {

bool IsEnglish(std::int32_t language) {
    return PrimaryLanguageOf(language) == kPrimaryLanguageEnglish;
}

// Joins messages with "; ", so two failures read "a; b".
void AppendFailure(std::string& failures, const std::string& failure) {
    failures += failures.empty() ? "" : "; ";
    failures += failure;
}

} // namespace

// The internal dictionary exists from the start and Activate leaves it alone, so questions use it
// without a null test.
TDictionarySet::TDictionarySet() : internal_(std::make_unique<TCustomDictionary>()) {}

void TDictionarySet::MapAndLoad() {
    for (auto& d : main_) {
        d->SetMapped(true);
    }
    if (profile_) {
        profile_->SetMapped(true);
    }
    for (auto* list : {&custom_, &wordLists_}) {
        for (auto& d : *list) {
            d->SetContentLoaded(true);
        }
    }
    for (TCustomDictionary* d : {active_.get(), mapping_.get(), learning_.get(), internal_.get()}) {
        if (d != nullptr) {
            d->SetContentLoaded(true);
        }
    }
    // Stored last, so a thread that sees it true also sees the loading done. It is set even if a
    // dictionary failed to load; CanRead deals with those.
    ready_.store(true);
}

// Under the shared lock only what MapAndLoad mapped or loaded is read: a
// dictionary that failed to load would otherwise try again, which writes.
bool TDictionarySet::CanRead(TMainDictionary& d) const {
    if (d.Mapped()) {
        return true;
    }
    if (lock_.Held() == TDictionaryLock::THeld::Shared) {
        return false;
    }
    // With no lock or the exclusive one, a main dictionary not yet mapped is mapped on demand.
    d.SetMapped(true);
    return d.Mapped();
}

bool TDictionarySet::CanRead(TCustomDictionary& d) const {
    // Nothing is loaded here: outside the shared lock an unloaded dictionary passes the test and
    // is simply asked.
    return d.ContentLoaded() || lock_.Held() != TDictionaryLock::THeld::Shared;
}

bool TDictionarySet::MainKnows(std::size_t index, const std::string& word) {
    TMainDictionary& d = *main_[index];
    if (CanRead(d) && d.IsWord(word)) {
        // Readers under the shared lock may count at the same time, hence the atomic. Relaxed
        // order is enough, as no other data depends on the count.
        mainHits_[index]->fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    return false;
}

// The search stops at the first dictionary that knows the word, so a word held by the first two
// counts as a hit for the first only.
bool TDictionarySet::InMainDictionaries(const std::string& word) {
    for (std::size_t i = 0; i < main_.size(); ++i) {
        if (MainKnows(i, word)) {
            return true;
        }
    }
    // The profile's dictionary counts no hits: it never becomes the primary one.
    return profile_ && CanRead(*profile_) && profile_->IsWord(word);
}

bool TDictionarySet::InAnyDictionary(const std::string& word) {
    if (InMainDictionaries(word)) {
        return true;
    }
    if (active_ && CanRead(*active_) && active_->IsIgnored(word)) {
        return true;
    }
    for (auto* list : {&custom_, &wordLists_}) {
        for (auto& d : *list) {
            if (CanRead(*d) && d->IsIgnored(word)) {
                return true;
            }
        }
    }
    return CanRead(*internal_) && internal_->IsIgnored(word);
}

bool TDictionarySet::Excluded(const std::string& word) {
    if (active_ && CanRead(*active_) && active_->IsExcluded(word)) {
        return true;
    }
    for (auto& d : custom_) {
        if (CanRead(*d) && d->IsExcluded(word)) {
            return true;
        }
    }
    std::string replacement;
    // A word the mapping dictionary corrects counts as excluded; the replacement itself is not
    // needed here.
    return mapping_ && CanRead(*mapping_) && mapping_->FindCorrection(word, replacement);
}

// Either spelling is enough. No hits are counted, so this question does not affect ReorderByHits.
bool TDictionarySet::InEnglishMainDictionary(const std::string& a, const std::string& b) {
    for (auto& d : main_) {
        if (IsEnglish(d->LanguageId()) && CanRead(*d) && (d->IsWord(a) || d->IsWord(b))) {
            return true;
        }
    }
    return false;
}

bool TDictionarySet::FindCorrection(const std::string& word, std::string& replacement) {
    auto found = [&](TCustomDictionary* d) {
        return d != nullptr && CanRead(*d) && d->FindCorrection(word, replacement);
    };
    // The first correction found wins: the active dictionary, then the internal one, then the
    // custom ones in their order.
    if (found(active_.get()) || found(internal_.get())) {
        return true;
    }
    for (auto& d : custom_) {
        if (found(d.get())) {
            return true;
        }
    }
    return false;
}

TMainDictionary* TDictionarySet::Primary() const {
    return main_.empty() ? nullptr : main_.front().get();
}

// ---- activation -----------------------------------------------------------------

void TDictionarySet::Activate(const TDictionaryNames& names, IDictionaryOpener& opener) {
    englishLoaded_ = false;
    main_.clear();
    mainHits_.clear();
    mainProblems_.clear();
    for (const std::string& name : names.Main) {
        if (auto d = opener.OpenMain(name)) {
            englishLoaded_ = englishLoaded_ || IsEnglish(d->LanguageId());
            main_.push_back(std::move(d));
            mainHits_.push_back(std::make_unique<std::atomic<std::uint32_t>>(0));
        }
    }
    // The old profile dictionary is let go before the opener is asked for the new one.
    profile_.reset();
    profile_ = opener.OpenProfile();

    custom_.clear();
    for (const std::string& name : names.Custom) {
        if (auto d = opener.OpenCustom(name)) {
            custom_.push_back(std::move(d));
        }
    }
    wordLists_.clear();
    for (const std::string& name : names.WordLists) {
        if (auto d = opener.OpenWordList(name)) {
            wordLists_.push_back(std::move(d));
        }
    }
    active_.reset();
    if (!names.ActiveCustom.empty()) {
        active_ = opener.OpenCustom(names.ActiveCustom);
    }
    // Unlike the others, the mapping and learning dictionaries survive a new activation: once open
    // they are kept, whatever the new names say.
    if (!mapping_ && !names.Mapping.empty()) {
        mapping_ = opener.OpenCustom(names.Mapping);
    }
    if (!learning_ && names.Learn) {
        learning_ = opener.OpenCustom(names.Learning);
    }
}

void TDictionarySet::Release(std::string& failures) {
    // Each dictionary gets its own attempt, so one that fails does not stop the rest from being
    // released; the messages are collected in failures.
    auto attempt = [&](const auto& save) {
        try {
            save();
        } catch (const Exception& e) {
            AppendFailure(failures, e.what());
        }
    };
    for (auto& d : main_) {
        d->SetMapped(false);
    }
    if (active_) {
        // A damaged active dictionary took none of this run's additions.
        if (!active_->LoadError().empty() && active_->ContentLoaded()) {
            AppendFailure(failures, active_->LoadError());
        }
        attempt([&] { active_->SetContentLoaded(false); });
    }
    for (auto& d : custom_) {
        attempt([&] { d->SetContentLoaded(false); });
    }
    if (learning_) {
        attempt([&] { learning_->SetContentLoaded(false); });
    }
}

// Goes through all of them even after a failure and returns the first message; empty means that
// nothing failed.
std::string TDictionarySet::SaveChanged() {
    std::string failure;
    auto save = [&](TCustomDictionary* d) {
        if (d == nullptr || !d->HasChanges()) {
            return;
        }
        try {
            d->Save();
        } catch (const std::exception& e) {
            if (failure.empty()) {
                failure = e.what();
            }
        }
    };
    save(active_.get());
    for (auto& d : custom_) {
        save(d.get());
    }
    save(learning_.get());
    save(mapping_.get());
    return failure;
}

void TDictionarySet::ReorderByHits() {
    if (main_.size() < 2) {
        return;
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < main_.size(); ++i) {
        // The strict comparison leaves the earlier dictionary ahead on a tie, so equal counts
        // change nothing.
        if (mainHits_[i]->load() > mainHits_[best]->load()) {
            best = i;
        }
    }
    // Moves the best to the front and shifts those before it back by one: hits of 5, 2, 9, 1
    // become 9, 5, 2, 1. The counters need the same rotation to stay with their dictionaries.
    std::rotate(main_.begin(), main_.begin() + best, main_.begin() + best + 1);
    std::rotate(mainHits_.begin(), mainHits_.begin() + best, mainHits_.begin() + best + 1);
}

// An index past the end gives 0 rather than an error.
std::uint32_t TDictionarySet::MainHits(std::size_t index) const {
    return index < mainHits_.size() ? mainHits_[index]->load() : 0;
}

void TDictionarySet::ForgetFileLists() {
    for (TFileListCache* cache : {&mainFiles_, &customFiles_, &wordListFiles_}) {
        cache->Files.Clear();
        cache->Valid = false;
    }
}

} // namespace lexmend
