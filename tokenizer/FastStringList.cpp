#include "tokenizer/FastStringList.h"

namespace lexmend {

namespace {
inline unsigned char Fold(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}
} // namespace

int TFastStringList::Compare(std::string_view a, std::string_view b) const {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (!caseSensitive_) {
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

bool TFastStringList::Equal(std::string_view a, std::string_view b) const {
    if (caseSensitive_) {
        return a == b;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

void TFastStringList::Add(std::string_view text, const TEasyRule& rule) {
    const auto [index, found] = Search(text);
    if (found) {
        items_[static_cast<std::size_t>(index)].second = rule;
        return;
    }
    items_.insert(items_.begin() + index, {std::string(text), rule});
    byLength_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const std::size_t size = items_[i].first.size();
        if (size >= byLength_.size()) {
            byLength_.resize(size + 1);
        }
        byLength_[size].push_back(static_cast<int>(i));
    }
}

int TFastStringList::IndexOf(std::string_view text) const {
    // Equal under Compare means equal sizes, and the list holds no two equal
    // texts: the one equal text of this size is the binary search's hit.
    if (text.size() >= byLength_.size()) {
        return -1;
    }
    for (const int index : byLength_[text.size()]) {
        if (Equal(items_[static_cast<std::size_t>(index)].first, text)) {
            return index;
        }
    }
    return -1;
}

} // namespace lexmend
