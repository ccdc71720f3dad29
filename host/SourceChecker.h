// The checker behind the batch check: given a unit's code-page text, it
// returns every word the checking service stops at. The program's checker
// runs the service's own source check run; tests give a stand-in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lexmend::host {

enum class TSourceLanguage { Pascal = 0, Cpp = 1 };

struct TCheckSettings {
    bool Comments = false;   // check comments too, whatever the stored option says
    bool Suggestions = true; // collect suggestions for each word
    int MaxSuggestions = 5;
    std::vector<std::string> DictionaryFolders; // added to the user's folders
};

// A stop of the check run: code-page text, line and column from 0 (the
// column in characters of the code-page line).
struct TWordStop {
    std::string Word;
    int Line = 0;
    int Column = 0;
    std::vector<std::string> Suggestions;
};

class TSourceChecker {
public:
    virtual ~TSourceChecker() = default;
    // Throws Exception when the unit cannot be checked.
    virtual std::vector<TWordStop> Check(std::string_view text, TSourceLanguage language) = 0;
};

using TCheckerFactory = std::function<std::unique_ptr<TSourceChecker>(const TCheckSettings&)>;

} // namespace lexmend::host
