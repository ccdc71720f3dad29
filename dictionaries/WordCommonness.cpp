/*
 * Looks up a word's rank in a mapped text file without building a table in memory. Open maps the
 * file, Rank tries the word as given and then in lower case, and Find does a binary search that
 * needs the lines sorted by the byte values of their words.
 */
#include "dictionaries/WordCommonness.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace lexmend {

std::string TWordCommonness::SideFileOf(const std::string& dictionaryFile) {
    std::string name = dictionaryFile;
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // A dot in a folder name is no extension: "dicts.d/en" gives "dicts.d/en.rank".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        name.resize(dot);
    }
    return name + ".rank";
}

bool TWordCommonness::Open(const std::string& path) {
    Close();
    if (!file_.Open(path)) {
        return false;
    }
    fileName_ = path;
    return true;
}

void TWordCommonness::Close() {
    file_.Close();
    fileName_.clear();
}

int TWordCommonness::Rank(std::string_view word) const {
    if (word.empty() || file_.Size() == 0) {
        return 0;
    }
    if (const int rank = Find(word)) {
        return rank;
    }
    const std::string lower = AnsiLowerCase(word);
    return lower != word ? Find(lower) : 0;
}

// Binary search over the lines: a probe falls anywhere, and the line it
// falls in is compared.
int TWordCommonness::Find(std::string_view word) const {
    const std::string_view text(reinterpret_cast<const char*>(file_.Data()), file_.Size());
    std::size_t lo = 0, hi = text.size(); // line starts in [lo, hi)
    // Inside the loop lo is always a line start. With the lines ant 1, bee 3 and cat 2, six bytes
    // each, a search for cat probes byte 9, finds bee, moves lo to 12, probes byte 15 and reads
    // rank 2.
    while (lo < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        const std::size_t start = mid == 0 ? 0 : text.rfind('\n', mid - 1);
        const std::size_t lineStart = start == std::string_view::npos || mid == 0 ? 0 : start + 1;
        const std::size_t lineStartAbs = std::max(lineStart, lo);
        std::size_t end = text.find('\n', lineStartAbs);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(lineStartAbs, end - lineStartAbs);
        const std::size_t tab = line.find('\t');
        const std::string_view key = line.substr(0, tab);
        const int order = key.compare(word);
        if (order == 0) {
            if (tab == std::string_view::npos || tab + 1 >= line.size()) {
                return 0;
            }
            const char r = line[tab + 1];
            // Anything but a digit from 1 to 9 counts as unknown.
            return r >= '1' && r <= '9' ? r - '0' : 0;
        }
        if (order < 0) {
            lo = end + 1;
        } else {
            hi = lineStartAbs;
        }
    }
    return 0;
}

} // namespace lexmend
