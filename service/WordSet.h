// Words a project or a file accepts, matched as the dictionaries match:
// the word as listed, with an initial capital, or all in capitals.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace lexmend {

class TWordSet {
public:
    void Add(std::string_view word);
    bool Contains(std::string_view word) const;
    bool Empty() const { return exact_.empty(); }

private:
    std::unordered_set<std::string> exact_;
    std::unordered_set<std::string> lower_; // every entry in small letters
};

} // namespace lexmend
