// The identifiers of the files of one run (or of one unit), which the code
// profile accepts in their strings and comments. Whole identifiers only,
// compared without regard to letter case (ASCII letters; identifiers are
// ASCII in both languages).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace lexmend {

class TProjectVocabulary {
public:
    // An identifier; one with a Pascal type prefix ("TWidgetSet", "IStream",
    // "EConvertError", "PNode", "FCount") also gives the name after it.
    void Add(std::string_view identifier);
    // A person's name, known only as it is spelt ("Doe", not "doe").
    void AddName(std::string_view name);
    // Every identifier and name of `other`.
    void Merge(const TProjectVocabulary& other);
    bool Contains(std::string_view word) const;
    // The names added with AddName, in no particular order.
    std::vector<std::string> Names() const { return {names_.begin(), names_.end()}; }
    std::size_t Size() const { return count_ + names_.size(); }
    bool Empty() const { return count_ == 0 && names_.empty(); }
    void Clear();

    // One identifier a line, for handing a vocabulary between processes
    // (identifiers only).
    std::string Encode() const;
    // The same for the identifiers `known` does not hold, which are added
    // to it (a process that sends several vocabularies sends each
    // identifier once).
    std::string EncodeNew(TProjectVocabulary& known) const;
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
    // The identifiers in lower case: an open-addressed table of places in
    // one arena, so that a look-up hashes once and allocates nothing.
    struct TSlot {
        std::uint64_t Hash = 0;
        std::uint32_t Offset = 0;
        std::uint32_t Length = 0; // 0: empty
    };
    static std::uint64_t HashOf(std::string_view folded);
    bool HoldsFolded(std::string_view folded, std::uint64_t hash) const;
    void InsertFolded(std::string_view folded, std::uint64_t hash);
    void Grow();
    std::string_view WordAt(const TSlot& slot) const {
        return std::string_view(arena_.data() + slot.Offset, slot.Length);
    }

    std::string arena_;
    std::vector<TSlot> slots_; // a power of two, at most half full
    std::size_t count_ = 0;
    std::unordered_set<std::string, THash, std::equal_to<>> names_;
};

// The names of people on the copyright, author and e-mail lines of a text
// ("Copyright (c) 1998 by Jane Doe", "Author: Jan van Dijk <jan@host>"):
// runs of two or more capitalised words and the short particles between
// them ("van", "de"), each once.
std::vector<std::string> AuthorNames(std::string_view text);

} // namespace lexmend
