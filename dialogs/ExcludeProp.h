// Excluded properties: a class name and a property name ("*" matches any),
// global (kept in the registry) or belonging to the selected project (kept
// in its exclusion file). One ordered list holds both scopes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lexmend {

// Names of an exclusion are cut to this many characters.
inline constexpr std::size_t kMaxExcludeName = 255;

struct TExcludeProp {
    TExcludeProp() = default;
    TExcludeProp(std::string_view className, std::string_view propName, bool isGlobal = true);
    std::string ClassName;
    std::string PropName;
    bool IsGlobal = true;
};

class TExcludedPropList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TExcludeProp& Items(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
    // Adds the entry unless one with exactly the same names (letter case
    // counts) and scope is present; returns the position of the entry.
    int AddExclusion(std::unique_ptr<TExcludeProp> entry);
    // Removes every entry of one scope; the others keep their order.
    void RemoveScope(bool isGlobal);
    // Removes the entry (found by identity); false when it is not listed.
    bool Remove(const TExcludeProp* entry);
    int IndexOf(const TExcludeProp* entry) const;
    // The first entry whose class and property match (letter case ignored,
    // "*" matches any), or none.
    const TExcludeProp* FindMatch(std::string_view className, std::string_view propName) const;
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TExcludeProp>> items_;
};

// "Class.Prop" to an entry: the class is the text before the first full
// stop, the property the rest. Nothing when the name holds no full stop.
std::unique_ptr<TExcludeProp> ParseExclusionName(std::string_view name, bool isGlobal);

} // namespace lexmend
