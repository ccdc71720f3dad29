// The code profile: how the checker reads words in program source. Words
// shaped like code are not checked (inner capitals, digits, underscores,
// dotted names, capitals, file names and extensions, hexadecimal numbers,
// one repeated letter), the identifiers of the run's files are known, and a
// dictionary of the words programmers write in prose joins the main ones.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/ForeignText.h"
#include "engine/ProjectVocabulary.h"

namespace lexmend {

class TCodeProfile {
public:
    // The programming dictionary, looked for in the dictionary folders.
    static constexpr std::string_view kDictionaryName = "Programming.zvm";

    // Is `word` code rather than prose? `before` and `after` are the
    // characters next to it in the text ('\0' for none or unknown).
    static bool IsCodeShaped(std::string_view word, char before = '\0', char after = '\0');

    // The characters the engine takes into words under this profile: its
    // defaults and the underscore, so that "Widget_create" stays one word.
    static std::string WordCharacters();

    // The vocabulary of all files of a batch run; while one is set, the
    // source run does not collect each unit's own.
    void SetRunVocabulary(std::shared_ptr<const TProjectVocabulary> vocabulary) {
        runVocabulary_ = std::move(vocabulary);
    }
    bool HasRunVocabulary() const { return runVocabulary_ != nullptr; }
    // The vocabulary of the unit being checked (fix and the IDE commands).
    void SetUnitVocabulary(TProjectVocabulary vocabulary) {
        unitVocabulary_ = std::move(vocabulary);
    }
    const TProjectVocabulary& UnitVocabulary() const { return unitVocabulary_; }

    // An identifier of the run or of the unit. While the vocabulary is
    // deferred: never, and the word is kept among those asked.
    bool Knows(std::string_view word) const;

    // A batch run that checks every file once and decides on the
    // vocabulary afterwards: no vocabulary is consulted, the words it would
    // have been asked about are kept (TakeAsked) and the lexer of the source
    // run adds the unit's identifiers to Collected().
    void SetVocabularyDeferred(bool on) { deferred_ = on; }
    bool VocabularyDeferred() const { return deferred_; }
    // The words asked of the vocabulary since the last ClearAsked.
    // (A list of its own size: a stop keeps it, and the room the text's
    // words took before the word was asked about stays here.)
    std::vector<std::string> TakeAsked() const { return Take(asked_); }
    void ClearAsked() const {
        asked_.clear();
        farAsked_.clear();
    }
    // The far-word tests left undone since the last ClearAsked: the number
    // of edits ('1' or '2') and the word in lower case. A word is far when
    // FarFromDictionaries says so for one of them.
    std::vector<std::string> TakeFarAsked() const { return Take(farAsked_); }
    TProjectVocabulary& Collected() { return collected_; }
    // Whether the identifiers the lexer collects belong to the run (not
    // those of a form's text): they, and those kept from the units before,
    // are certain to be in the run's vocabulary, so they are known at once.
    void SetCollectedCounts(bool on) { collectedCounts_ = on; }
    // Keeps the identifiers collected in the unit just checked (and clears
    // them), for the units after it.
    void KeepCollected();
    // Clears the identifiers collected in the unit just checked and returns
    // them (none when they do not count), kept for the units after it
    // unless `keep` is false. With `once` (which keeps them) those an
    // earlier call with `once` returned are left out.
    TProjectVocabulary TakeCollected(bool keep, bool once);
    // While the vocabulary is deferred: what tells whether the text checked
    // now is foreign once the identifiers are known (TForeignText::Decide);
    // empty when the vocabulary cannot change that.
    const std::string& TextCondition() const { return condition_; }

    // What the profile asks of the dictionaries.
    struct TDictionaryProbe {
        // Whether some word of the dictionaries lies within `edits` edits of
        // a word (letter case ignored); nothing when that cannot be told.
        std::function<std::optional<bool>(std::string_view word, int edits)> Near;
        // Whether a main dictionary holds the word as it is spelt.
        std::function<bool(std::string_view)> Holds;
    };
    // Whether no dictionary word lies within `edits` edits of `word`; false
    // when that cannot be told. Known answers are kept until
    // ForgetNearWords.
    bool FarFromDictionaries(std::string_view word, int edits, const TDictionaryProbe& probe) const;
    // The dictionaries changed.
    void ForgetNearWords();

    // The text checked now is a string literal of program source (not a
    // comment, not a form's property).
    void SetInLiteral(bool on) { inLiteral_ = on; }

    // Where a word stands in the text checked.
    struct TWordPlace {
        char Before = '\0'; // the characters next to it; '\0' for none or unknown
        char After = '\0';
        // The word is the whole text.
        bool Alone = false;
    };
    // Code-shaped, or an identifier; and with `probe`:
    // - a name the dictionary spells with a capital, written in lower case
    //   ("pascal", "delphi");
    // - a word in lower case that is a whole string literal, of four
    //   letters or not one edit from a dictionary word: a key, a name, a
    //   four-letter code ('lclwidget', 'mspn'; 'welcom' stays a slip, a
    //   capital makes a caption);
    // - a word no dictionary word comes within two edits of: a name or a
    //   term (a surname, a font, a symbol's name, words run together), not
    //   a slip, which lies close to the word meant.
    bool Accepts(std::string_view word, const TWordPlace& place,
                 const TDictionaryProbe* probe = nullptr) const;

    // Texts in another language (see TForeignText); none, none pass.
    void SetForeignText(std::shared_ptr<const TForeignText> foreign) {
        foreign_ = std::move(foreign);
    }
    // The whole text passes: it is in another language, or it holds an
    // e-mail address spelt out ("name att host dott org"). `known` tells
    // whether the checking language knows a word.
    bool PassesText(std::string_view text,
                    const std::function<bool(const std::string&)>& known) const;

private:
    // The key of a far-word answer ('1' or '2' edits, the word in lower
    // case), and the answer kept for it.
    static std::string FarKey(std::string_view word, int edits);
    std::optional<bool> KnownFar(const std::string& key) const;

    std::shared_ptr<const TForeignText> foreign_;
    std::shared_ptr<const TProjectVocabulary> runVocabulary_;
    TProjectVocabulary unitVocabulary_;
    bool deferred_ = false;
    mutable std::vector<std::string> asked_;
    mutable std::vector<std::string> farAsked_;
    // Moves the words out into a list no larger than they need.
    static std::vector<std::string> Take(std::vector<std::string>& words) {
        std::vector<std::string> out;
        out.reserve(words.size());
        for (std::string& w : words) {
            out.push_back(std::move(w));
        }
        words.clear();
        return out;
    }
    TProjectVocabulary collected_;
    TProjectVocabulary kept_;
    bool collectedCounts_ = false;
    mutable std::string condition_;
    bool inLiteral_ = false;
    mutable std::mutex nearMutex_;
    mutable std::unordered_map<std::string, bool> far_;
};

} // namespace lexmend
