#include "engine/CodeProfile.h"

#include "engine/ParsingEngine.h"
#include "engine/SpeltAddress.h"
#include "platform/CodePage.h"

namespace lexmend {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Characters that mark the word next to them as part of a path, a file
// name, a variable or a call rather than prose.
bool MarksCodeBefore(char c) {
    switch (c) {
    case '.': // an extension: "*.pas", ".lfm"
    case '/':
    case '\\':
    case '$': // "$path", "$ff"
    case '#': // "#fade", "#define"
    case '@': // "@param"
    case '_':
    case '~': // a menu key: "~F~ile"
        return true;
    default:
        return false;
    }
}

constexpr std::string_view kVowels = "aeiouy";

// ASCII letters, two or more, none of them a vowel.
bool WithoutVowels(std::string_view word) {
    if (word.size() < 2) {
        return false;
    }
    for (char c : word) {
        const char lower = static_cast<char>(c | 0x20);
        if (lower < 'a' || lower > 'z' || kVowels.find(lower) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool MarksCodeAfter(char c) {
    switch (c) {
    case '/':
    case '\\':
    case '(': // "resize()"
    case '_':
    case '@': // an e-mail address: "name@host"
    case '~':
        return true;
    default:
        return false;
    }
}

} // namespace

bool TCodeProfile::IsCodeShaped(std::string_view word, char before, char after) {
    if (word.empty()) {
        return false;
    }
    if (MarksCodeBefore(before) || MarksCodeAfter(after)) {
        return true;
    }
    const TCodePage& cp = TCodePage::Active();
    int letters = 0;
    int uppers = 0;
    bool innerUpper = false;
    bool allHex = true;
    bool oneLetter = true;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        const auto u = static_cast<unsigned char>(c);
        if (IsDigit(c) || c == '_') {
            return true;
        }
        // An inner period joins two names ("javax.swing", "Form1.Caption");
        // a final one ends a sentence.
        if (c == '.' && i + 1 < word.size()) {
            return true;
        }
        allHex = allHex && IsHexDigit(c);
        oneLetter = oneLetter && c == word[0];
        if (cp.IsLetter(u)) {
            ++letters;
            if (cp.IsUpper(u)) {
                ++uppers;
                innerUpper = innerUpper || i > 0;
            }
        }
    }
    if (WithoutVowels(word)) {
        return true; // an abbreviation: "rtl", "jmp", "msdn"
    }
    if (letters >= 2 && uppers == letters) {
        return true; // capitals: "ISR", "HTTP"
    }
    if (innerUpper) {
        return true; // "DoShowButtons", "QWidget", "IDs"
    }
    if (oneLetter && word.size() >= 2) {
        return true; // "xxx", "zzzz"
    }
    // Hexadecimal digits only, long enough not to be a short word
    // ("deadbeef", "ffaa").
    return allHex && word.size() >= 6;
}

std::string TCodeProfile::WordCharacters() {
    return TMainParsingEngine::DefaultWordCharacters() + "_";
}

std::string TCodeProfile::FarKey(std::string_view word, int edits) {
    // Letter case does not change the distance to a word.
    return static_cast<char>('0' + edits) + TCodePage::Active().LowerCase(word);
}

std::optional<bool> TCodeProfile::KnownFar(const std::string& key) const {
    std::lock_guard guard(nearMutex_);
    const auto it = far_.find(key);
    return it == far_.end() ? std::nullopt : std::optional<bool>(it->second);
}

bool TCodeProfile::FarFromDictionaries(std::string_view word, int edits,
                                       const TDictionaryProbe& probe) const {
    const std::string key = FarKey(word, edits);
    if (const std::optional<bool> known = KnownFar(key)) {
        return *known;
    }
    // A test that cannot tell counts as near: the word stays checked.
    const std::optional<bool> isNear = probe.Near ? probe.Near(word, edits) : std::nullopt;
    const bool far = isNear.has_value() && !*isNear;
    std::lock_guard guard(nearMutex_);
    far_.emplace(key, far);
    return far;
}

bool TCodeProfile::Accepts(std::string_view word, const TWordPlace& place,
                           const TDictionaryProbe* probe) const {
    if (word.empty()) {
        return false;
    }
    if (IsCodeShaped(word, place.Before, place.After) || Knows(word)) {
        return true;
    }
    if (!probe || !probe->Holds) {
        return false;
    }
    const TCodePage& cp = TCodePage::Active();
    const bool lowerFirst = cp.IsLower(static_cast<unsigned char>(word[0]));
    // Short ones ("th", "ne") are as likely slips as names.
    if (lowerFirst && word.size() >= 4) {
        std::string capital(word);
        capital[0] = cp.Upper(capital[0]);
        if (probe->Holds(capital)) {
            return true;
        }
    }
    // Four letters or fewer are near some word anyway.
    const bool alone = inLiteral_ && place.Alone && lowerFirst;
    if (deferred_) {
        if (alone && word.size() <= 4) {
            return true;
        }
        // The walk is left to the run, for the words the vocabulary leaves
        // (one far within two edits is far within one too).
        std::string key = FarKey(word, alone ? 1 : 2);
        if (const std::optional<bool> known = KnownFar(key)) {
            return *known;
        }
        farAsked_.push_back(std::move(key));
        return false;
    }
    if (alone && (word.size() <= 4 || FarFromDictionaries(word, 1, *probe))) {
        return true;
    }
    return FarFromDictionaries(word, 2, *probe);
}

void TCodeProfile::ForgetNearWords() {
    std::lock_guard guard(nearMutex_);
    far_.clear();
}

bool TCodeProfile::PassesText(std::string_view text,
                              const std::function<bool(const std::string&)>& known) const {
    condition_.clear();
    // A spelt-out e-mail address stands on a line of its own or beside a
    // name: the line passes.
    if (TSpeltAddress::In(text)) {
        return true;
    }
    if (!foreign_) {
        return false;
    }
    return foreign_->IsForeign(
        text, known, [this](std::string_view w) { return IsCodeShaped(w) || Knows(w); },
        deferred_ ? &condition_ : nullptr);
}

void TCodeProfile::KeepCollected() {
    if (collectedCounts_ && kept_.Empty()) {
        kept_ = std::move(collected_); // the first unit's: taken, not copied
    } else if (collectedCounts_) {
        kept_.Merge(collected_);
    }
    collected_.Clear();
}

TProjectVocabulary TCodeProfile::TakeCollected(bool keep, bool once) {
    if (!collectedCounts_) {
        collected_.Clear();
        return {};
    }
    if (!once) {
        if (keep) {
            kept_.Merge(collected_);
        }
        TProjectVocabulary all = std::move(collected_);
        collected_.Clear();
        return all;
    }
    if (kept_.Empty()) {
        kept_ = std::move(collected_); // the first unit's: taken, not copied
        collected_.Clear();
        kept_.MarkAllSent();
        return kept_;
    }
    TProjectVocabulary fresh = collected_.NewTo(kept_);
    collected_.Clear();
    return fresh;
}

bool TCodeProfile::Knows(std::string_view word) const {
    if (deferred_) {
        if (kept_.Contains(word) || (collectedCounts_ && collected_.Contains(word))) {
            return true;
        }
        asked_.emplace_back(word);
        return false;
    }
    return (runVocabulary_ && runVocabulary_->Contains(word)) || unitVocabulary_.Contains(word);
}

} // namespace lexmend
