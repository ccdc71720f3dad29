// Texts in another language. A literal or a comment most of whose words the
// checking language does not know, while another installed main dictionary
// knows three in four of them, is written in that other language: its words are not
// slips of the checking language and the whole text passes.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/StringList.h"

namespace lexmend {

class TMainDictionary;

class TForeignText {
public:
    // The dictionaries are the "*.zvm" files of `folders`, except `skip`
    // (the programming dictionary) and the files in `checking` (the
    // checking language's own, which know nothing it does not); they are
    // opened when first needed.
    TForeignText(TStringList folders, std::string configId, std::string skip,
                 std::vector<std::string> checking = {});
    ~TForeignText();

    // A text needs this many words before it can be told foreign.
    static constexpr int kMinWords = 3;

    // Is `text` in another language? `known` tells whether the checking
    // language knows a word. `codeShaped` words (names, numbers) do not count.
    // With `condition`, the caller does not know yet which of the words are
    // the project's identifiers (which would not count either): when
    // leaving some of them out could make the text foreign, the text is
    // not told foreign and `condition` gets what Decide needs to tell it
    // once the identifiers are known; otherwise it is cleared.
    bool IsForeign(std::string_view text, const std::function<bool(const std::string&)>& known,
                   const std::function<bool(std::string_view)>& codeShaped,
                   std::string* condition = nullptr) const;
    // Whether the text of a condition is foreign once the words `left` says
    // are left out.
    static bool Decide(std::string_view condition,
                       const std::function<bool(std::string_view)>& left);

    // The words of a text as the test reads them: runs of letters.
    static std::vector<std::string> Words(std::string_view text);

    // Whether the dictionaries opened from now on get the index of their
    // long child lists: a run looks a few texts' words up and does better
    // without the pass over each file it costs; a server that keeps its
    // checker asks for many texts and does better with it.
    static void IndexDictionaries(bool value);

private:
    void Open() const;

    TStringList folders_;
    std::string configId_;
    std::string skip_;
    std::vector<std::string> checking_;
    mutable std::once_flag opened_;
    mutable std::vector<std::unique_ptr<TMainDictionary>> dictionaries_;
};

} // namespace lexmend
