#include "engine/SpeltAddress.h"

#include <regex>
#include <string>

namespace lexmend {

bool TSpeltAddress::In(std::string_view text) {
    // Most texts hold none of the separators: no expression to run.
    static constexpr std::string_view kMarks[] = {"att", "ATT", "at]", "at)", "at>",
                                                  "at}", "AT]", "AT)", " AT "};
    bool marked = false;
    for (std::string_view m : kMarks) {
        marked = marked || text.find(m) != std::string_view::npos;
    }
    if (!marked) {
        return false;
    }
    static const std::regex kAddress(
        R"([A-Za-z0-9._-]+\s*(\s[Aa][Tt][Tt]\s|[\[(<{]\s*(at|AT)\s*[\])>}]|\sAT\s)\s*[A-Za-z0-9_-]+)"
        R"((\s*(\s[Dd][Oo][Tt][Tt]\s|[\[(<{]\s*(dot|DOT)\s*[\])>}]|\sDOT\s|\.)\s*[A-Za-z0-9_-]+)+)");
    const std::string s(text);
    return std::regex_search(s, kAddress);
}

} // namespace lexmend
