// The identifiers of the files of one run (or of one unit), which the code
// profile accepts in their strings and comments. Whole identifiers only,
// compared without regard to letter case (ASCII letters; identifiers are
// ASCII in both languages).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

namespace lexmend {

class TProjectVocabulary {
public:
    // An identifier; one with a Pascal type prefix ("TWidgetSet", "IStream",
    // "EConvertError", "PNode", "FCount") also gives the name after it.
    void Add(std::string_view identifier);
    // Every identifier of `other`.
    void Merge(const TProjectVocabulary& other);
    bool Contains(std::string_view word) const;
    std::size_t Size() const { return words_.size(); }
    bool Empty() const { return words_.empty(); }
    void Clear() { words_.clear(); }

    // One identifier a line, for handing a vocabulary between processes.
    std::string Encode() const;
    // Adds the identifiers of an Encode text.
    void AddEncoded(std::string_view text);

private:
    // Looked up by a view, so that a word already held costs no copy.
    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    void Insert(std::string_view identifier);

    std::unordered_set<std::string, THash, std::equal_to<>> words_;
};

} // namespace lexmend
