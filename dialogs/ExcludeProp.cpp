/*
 * Keeps the ordered list of excluded properties and answers whether a given class and property is
 * covered by one. Adding compares names exactly, while matching ignores letter case and honours
 * "*", so entries that differ only in case can stand side by side and the earlier one wins a
 * match. The list owns its entries through unique pointers, so an entry's address stays the same
 * while the list grows and can serve as its identity until it is removed.
 */
#include "dialogs/ExcludeProp.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace lexmend {

namespace {
std::string Cut(std::string_view s) {
    return std::string(s.substr(0, kMaxExcludeName));
}

// The star counts only as the whole pattern; in "TB*" it is compared as an ordinary character.
bool NameMatches(const std::string& pattern, std::string_view name) {
    return pattern == "*" || AnsiSameText(pattern, name);
}
} // namespace

TExcludeProp::TExcludeProp(std::string_view className, std::string_view propName, bool isGlobal)
    : ClassName(Cut(className)), PropName(Cut(propName)), IsGlobal(isGlobal) {}

// The entry must not be null. Names were already cut by the constructor, so two that differ only
// after character 255 count as equal. A duplicate is destroyed on return and the old position is
// given back.
int TExcludedPropList::AddExclusion(std::unique_ptr<TExcludeProp> entry) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const TExcludeProp& e = *items_[i];
        if (e.ClassName == entry->ClassName && e.PropName == entry->PropName &&
            e.IsGlobal == entry->IsGlobal) {
            return static_cast<int>(i);
        }
    }
    items_.push_back(std::move(entry));
    return Count() - 1;
}

void TExcludedPropList::RemoveScope(bool isGlobal) {
    // Erasing destroys the entries, so pointers to them must not be used afterwards.
    std::erase_if(items_, [isGlobal](const auto& e) { return e->IsGlobal == isGlobal; });
}

int TExcludedPropList::IndexOf(const TExcludeProp* entry) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == entry) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool TExcludedPropList::Remove(const TExcludeProp* entry) {
    const int index = IndexOf(entry);
    if (index < 0) {
        return false;
    }
    items_.erase(items_.begin() + index);
    return true;
}

const TExcludeProp* TExcludedPropList::FindMatch(std::string_view className,
                                                 std::string_view propName) const {
    for (const auto& e : items_) {
        if (NameMatches(e->ClassName, className) && NameMatches(e->PropName, propName)) {
            return e.get();
        }
    }
    return nullptr;
}

// "TLabel.Font.Name" has its first full stop at 6, which gives the class "TLabel" and the property
// "Font.Name". Either part may be empty.
std::unique_ptr<TExcludeProp> ParseExclusionName(std::string_view name, bool isGlobal) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
        return nullptr;
    }
    return std::make_unique<TExcludeProp>(name.substr(0, dot), name.substr(dot + 1), isGlobal);
}

} // namespace lexmend
