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
    // A word as it is held: ASCII letters in lower case.
    static std::string Fold(std::string_view word);
    // The name after a Pascal type prefix ("WidgetSet" of "TWidgetSet"),
    // which Add also holds; empty when there is none.
    static std::string_view AfterTypePrefix(std::string_view identifier);
    // The names added with AddName, in no particular order.
    std::vector<std::string> Names() const { return {names_.begin(), names_.end()}; }
    std::size_t Size() const { return count_ + names_.size(); }
    bool Empty() const { return count_ == 0 && names_.empty(); }
    void Clear();

    // One identifier a line, for handing a vocabulary between processes
    // (identifiers only), in the order they were added.
    std::string Encode() const;
    // The identifiers `known` does not hold as sent, which it then holds as
    // sent (a process that sends several vocabularies sends each identifier
    // once; `known` may hold others it has not sent).
    TProjectVocabulary NewTo(TProjectVocabulary& known) const;
    // Holds every identifier as sent (for NewTo).
    void MarkAllSent();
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
    // The identifiers in lower case, each once in one arena after its
    // length (a base-128 number), found through an open-addressed table of
    // 8-byte slots: a look-up hashes once and allocates nothing, and a run's
    // hundreds of thousands of identifiers take little more than their
    // letters.
    struct TSlot {
        std::uint32_t Hash = 0;
        // The word's place in the arena, shifted up by one, with whether it
        // was sent in the lowest bit; 0: an empty slot.
        std::uint32_t Place = 0;
    };
    static constexpr std::uint32_t kSent = 1;
    // A word's hash, the same in any letter case.
    static std::uint32_t HashOf(std::string_view word);
    // The slot that holds the word (in any letter case), or the empty slot
    // where it would go.
    TSlot& SlotOf(std::string_view word, std::uint32_t hash);
    const TSlot* Find(std::string_view word, std::uint32_t hash) const;
    // Adds a word `Find` does not hold, in lower case; false when the arena
    // is full.
    bool InsertNew(std::string_view word, std::uint32_t hash, std::uint32_t sent);
    void InsertWord(std::string_view word, std::uint32_t hash);
    void Grow();
    std::string_view WordAt(std::uint32_t place) const;
    // Calls `each` with every word and its hash, in the order they came.
    template <class F> void ForEachWord(F each) const;

    std::string arena_;
    std::vector<TSlot> slots_; // a power of two, at most three quarters full
    std::size_t count_ = 0;
    std::unordered_set<std::string, THash, std::equal_to<>> names_;
};

// The names of people on the copyright, author and e-mail lines of a text
// ("Copyright (c) 1998 by Jane Doe", "Author: Jan van Dijk <jan@host>"):
// runs of two or more capitalised words and the short particles between
// them ("van", "de"), each once.
std::vector<std::string> AuthorNames(std::string_view text);

} // namespace lexmend
