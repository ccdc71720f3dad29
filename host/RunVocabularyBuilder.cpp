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

std::string EncodeUnitWords(const TProjectVocabulary& identifiers,
                            const std::vector<std::string>& names) {
    std::string out = identifiers.Encode();
    out += kNamesMark;
    for (const std::string& name : names) {
        out += name;
        out += '\n';
    }
    return out;
}

std::string EncodeUnitWords(const TProjectVocabulary& identifiers,
                            const std::vector<std::string>& names, TProjectVocabulary& sent) {
    std::string out = identifiers.EncodeNew(sent);
    out += kNamesMark;
    for (const std::string& name : names) {
        out += name;
        out += '\n';
    }
    return out;
}

void TRunVocabularyBuilder::AddFile(const std::string& path, std::string_view encoded) {
    AddFile(path, std::vector<std::string_view>{encoded});
}

void TRunVocabularyBuilder::AddFile(const std::string& path,
                                    const std::vector<std::string_view>& parts) {
    std::unordered_set<std::string_view> names;
    for (const std::string_view encoded : parts) {
        const std::size_t mark = encoded.find(kNamesMark);
        vocabulary_->AddEncoded(encoded.substr(0, mark));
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
    vocabulary_->Add(UnitName(path));
}

void TRunVocabularyBuilder::AddFile(const std::string& path, const TProjectVocabulary& identifiers,
                                    const std::vector<std::string>& names) {
    vocabulary_->Merge(identifiers);
    for (const std::string& name : names) {
        ++names_[name];
    }
    vocabulary_->Add(UnitName(path));
}

std::shared_ptr<TProjectVocabulary> TRunVocabularyBuilder::Finish() {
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
