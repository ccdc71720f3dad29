// The sorted literal list of one bucket: texts in ordinal order, or in an
// order that folds ASCII letters, each with the rule it leads to.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexmend {

// Where a rule leads: the new state and the token class, both indexes.
struct TEasyRule {
    int NewState = 0;
    int Token = 0;
};

class TFastStringList {
public:
    explicit TFastStringList(bool caseSensitive = false) : caseSensitive_(caseSensitive) {}

    bool CaseSensitive() const { return caseSensitive_; }
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    const std::string& Strings(int index) const { return items_[index].first; }
    const TEasyRule& Rules(int index) const { return items_[index].second; }

    // Files text in sorted position; a text that is already there (by this
    // list's comparison) gets the new rule instead.
    void Add(std::string_view text, const TEasyRule& rule);
    // Index of text, or -1. Looks among the texts of its length only.
    int IndexOf(std::string_view text) const;
    // The rule of text, or nullptr.
    const TEasyRule* Find(std::string_view text) const {
        const int index = IndexOf(text);
        return index < 0 ? nullptr : &items_[static_cast<std::size_t>(index)].second;
    }
    // Compares as the list orders: <0, 0, >0.
    int Compare(std::string_view a, std::string_view b) const;

private:
    // Position of the first item not below text, and whether it equals text.
    std::pair<int, bool> Search(std::string_view text) const;

    bool caseSensitive_;
    std::vector<std::pair<std::string, TEasyRule>> items_;
    // byLength_[n]: the items of n characters, with their texts folded when
    // the list folds letter case; rebuilt by Add. A bucket holds a few texts
    // of each length, so a look-up compares one or two of them instead of
    // searching the whole list.
    struct TGroup {
        std::string keys; // one after another
        std::vector<int> indexes;
    };
    std::vector<TGroup> byLength_;

    static unsigned char Fold(unsigned char c) {
        return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
    }
    // Whether key (folded when the list folds) and text of `size` are equal.
    bool Same(const unsigned char* key, const unsigned char* text, std::size_t size) const {
        if (size == 0) {
            return true;
        }
        // The texts of a bucket share their first letter: the last one tells
        // most of them apart.
        std::size_t i = 0;
        if (caseSensitive_) {
            if (key[size - 1] != text[size - 1]) {
                return false;
            }
            while (i < size && key[i] == text[i]) {
                ++i;
            }
        } else {
            if (key[size - 1] != Fold(text[size - 1])) {
                return false;
            }
            while (i < size && key[i] == Fold(text[i])) {
                ++i;
            }
        }
        return i == size;
    }
};

} // namespace lexmend
