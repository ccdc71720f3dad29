/*
 * Keeps texts with their rules in sorted order and answers exact look-ups through a second index
 * grouped by length. Add finds the place by binary search with Compare, inserts there and rebuilds
 * byLength_, because an insert shifts the positions stored in it. IndexOf reads byLength_ alone.
 */
#include "tokenizer/FastStringList.h"

namespace lexmend {

int TFastStringList::Compare(std::string_view a, std::string_view b) const {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (!caseSensitive_) {
            // Folding goes to upper case, which affects order: "ab" sorts before "a_" when folded
            // ('B' is 66, '_' is 95) but after it otherwise ('b' is 98).
            x = Fold(x);
            y = Fold(y);
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

std::pair<int, bool> TFastStringList::Search(std::string_view text) const {
    int lo = 0;
    int hi = Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = Compare(items_[static_cast<std::size_t>(mid)].first, text);
        if (c == 0) {
            return {mid, true};
        }
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return {lo, false};
}

void TFastStringList::Add(std::string_view text, const TEasyRule& rule) {
    const auto [index, found] = Search(text);
    if (found) {
        // The stored spelling stays and byLength_ holds no rules, so no rebuild is needed.
        items_[static_cast<std::size_t>(index)].second = rule;
        return;
    }
    items_.insert(items_.begin() + index, {std::string(text), rule});
    byLength_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        std::string key = items_[i].first;
        if (!caseSensitive_) {
            for (char& c : key) {
                c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
            }
        }
        if (key.size() >= byLength_.size()) {
            byLength_.resize(key.size() + 1);
        }
        TGroup& group = byLength_[key.size()];
        group.keys += key;
        group.indexes.push_back(static_cast<int>(i));
    }
}

int TFastStringList::IndexOf(std::string_view text) const {
    // Equal under Compare means equal sizes, and the list holds no two
    // equal texts: the one equal text of this size is the binary
    // search's hit.
    const std::size_t size = text.size();
    // Also covers an empty list, whose byLength_ has no groups.
    if (size >= byLength_.size()) {
        return -1;
    }
    const TGroup& group = byLength_[size];
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const auto* k = reinterpret_cast<const unsigned char*>(group.keys.data());
    for (const int index : group.indexes) {
        if (Same(k, in, size)) {
            return index;
        }
        // Keys of a group lie back to back: with size 4 the third begins at byte 8.
        k += size;
    }
    return -1;
}

} // namespace lexmend
