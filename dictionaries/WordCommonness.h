// How common a word is, from a side file beside a main dictionary: sorted
// lines of a word, a tab and its rank (1 for the smallest of a series of
// graded word lists that holds it, up to 5 for the largest), mapped and
// searched in place.
#pragma once

#include <string>
#include <string_view>

#include "platform/Files.h"

namespace lexmend {

class TWordCommonness {
public:
    // The side file of a main dictionary: its name with ".rank" for ".zvm".
    static std::string SideFileOf(const std::string& dictionaryFile);

    // Maps the file; false (and nothing known) when it cannot be read.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return file_.IsOpen(); }
    const std::string& FileName() const { return fileName_; }

    // The word's rank, or 0 when the file does not hold it. The word is
    // looked up as given, then in lower case.
    int Rank(std::string_view word) const;

private:
    int Find(std::string_view word) const;

    TMappedFile file_;
    std::string fileName_;
};

} // namespace lexmend
