/*
 * Turns a misspelt word into spellings that the caller's test accepts, by making small edits and
 * asking about the results. Generate puts the word, the test, the list and the limit into members,
 * then runs the Try methods in a fixed order until one reports a full list. Edited words go
 * through TryCandidate, which tests them, to AddCandidate, which drops repeats; splits test their
 * two parts themselves. The test and list pointers are set only while Generate runs, so the Try
 * methods depend on being called from it.
 */
#include "dictionaries/SuggestionsGenerator.h"

#include <algorithm>

#include "dictionaries/LanguageIds.h"
#include "platform/CodePage.h"

namespace lexmend {

namespace {

// The longest word that two-edit candidates are looked for.
constexpr int kMaxTwoEditLength = 20;

std::string Bytes(std::initializer_list<unsigned> values) {
    std::string s;
    s.reserve(values.size());
    for (unsigned v : values) {
        s.push_back(static_cast<char>(v));
    }
    return s;
}

// Both ends are included. The counter is wider than a byte so that Range(0xE0, 0xFF) can step to
// 0x100 and stop; a byte counter would wrap to 0 and never end.
std::string Range(unsigned from, unsigned to) {
    std::string s;
    for (unsigned v = from; v <= to; ++v) {
        s.push_back(static_cast<char>(v));
    }
    return s;
}

// Letters of the Western and Cyrillic code pages at once.
std::string DefaultInnerLetters() {
    return Bytes({0x27}) + Range('a', 'z') + Bytes({0xD7, 0xDE, 0xDF}) + Range(0xE0, 0xFF) +
           Bytes({0xB8, 0xA8, 0xB9, 0xB3, 0xBF});
}

std::string DefaultFirstLetters() {
    return Bytes({0x27}) + Range('a', 'z') + Range('A', 'Z') + Range(0xC0, 0xFF) +
           Bytes({0xB8, 0xA8, 0xB9, 0xB3, 0xBF});
}

// Letters a language needs beyond the default sets.
std::string ExtraLetters(std::int32_t language) {
    // Letters already in the default sets are not filtered out. A repeated letter costs another
    // test at each position, but AddCandidate keeps a word once.
    std::string extra;
    if (language == kLanguageCzech) { // Windows-1250
        extra += Bytes({0xE1, 0xE8, 0xEF, 0xE9, 0xEC, 0xED, 0xF2, 0xF3, 0xF8, 0x9A,
                        0x9D, 0xFA, 0xF9, 0xFD, 0x9E, 0xC1, 0xC8, 0xCF, 0xC9, 0xCC,
                        0xCD, 0xD2, 0xD3, 0xD8, 0x8A, 0x8D, 0xDA, 0xD9, 0xDD, 0x8E});
    }
    if (PrimaryLanguageOf(language) == kPrimaryLanguageFrench) {
        extra += Bytes({0x9C});
    }
    if (language == kLanguageRussian) {
        extra += Bytes({0xB2, 0xA2, 0xB1, 0xA1, 0xBC, 0xAC, 0xB6, 0xA6});
    }
    if (language == kLanguagePolish) { // Windows-1250
        extra += Bytes({0xB9, 0xE6, 0xEA, 0xB3, 0xB3, 0xF1, 0xF3, 0x9C, 0xBF, 0x9F, 0xA5, 0xC6,
                        0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0xAF, 0x8F});
    }
    return extra;
}

bool IsAllLower(std::string_view s) {
    return AnsiLowerCase(s) == s;
}
bool IsAllUpper(std::string_view s) {
    return AnsiUpperCase(s) == s;
}

} // namespace

TSuggestionsGenerator::TSuggestionsGenerator()
    : innerLetters_(DefaultInnerLetters()), firstLetters_(DefaultFirstLetters()) {}

void TSuggestionsGenerator::SetLanguage(std::int32_t language) {
    if (language == language_) {
        return;
    }
    // Set first because SetDefaultKinds reads it to choose the kinds. Passing defaultKinds_ back
    // leaves kinds given through SetKinds as they are.
    language_ = language;
    SetDefaultKinds(defaultKinds_);
    const std::string extra = ExtraLetters(language);
    innerLetters_ += extra;
    firstLetters_ += extra;
}

void TSuggestionsGenerator::SetDefaultKinds(bool on) {
    defaultKinds_ = on;
    if (on) {
        // Swedish compounds are written as one word: no splits.
        kinds_ = language_ == kLanguageSwedish
                     ? static_cast<std::uint8_t>(kAllSuggestionKinds & ~sgTwoWords)
                     : kAllSuggestionKinds;
    }
}

void TSuggestionsGenerator::SetKinds(std::uint8_t kinds) {
    kinds_ = kinds;
    defaultKinds_ = false;
}

void TSuggestionsGenerator::Generate(std::string_view word, int maximum, const TCandidateTest& test,
                                     TStringList* list) {
    if (maximum == -1) {
        maximum = 65535;
    }
    // Input that cannot be used leaves the list untouched; 250 bytes is the longest word taken.
    // ListFull checks for more than the maximum, so a maximum of 10 lets 11 entries in, counting
    // those already in the list.
    if (!test || list == nullptr || word.empty() || maximum <= 0 || word.size() > 250) {
        return;
    }
    word_.assign(word);
    wordLength_ = static_cast<int>(word_.size());
    maximum_ = maximum;
    test_ = &test;
    list_ = list;
    wordIsLower_ = IsAllLower(word_);

    // Inside a word with capitals, capitals are tried at every position.
    const std::string savedInner = innerLetters_;
    if (!wordIsLower_) {
        innerLetters_ = firstLetters_;
    }
    // The order decides what a short list holds, because a stage runs only while the earlier ones
    // have not filled it. Exchanged neighbours come first; letters exchanged across a third one
    // wait until after the single-letter edits.
    bool full = false;
    if (!full && (kinds_ & sgSwapLetters)) {
        full = TrySwaps(1);
    }
    if (!full && (kinds_ & sgInsertLetter)) {
        full = TryInsertions();
    }
    if (!full && (kinds_ & sgDropLetter)) {
        full = TryDeletions();
    }
    if (!full && (kinds_ & sgReplaceLetter)) {
        full = TryReplacements();
    }
    if (!full && (kinds_ & sgSwapLetters)) {
        full = TrySwaps(2);
    }
    if (!full && (kinds_ & sgTwoWords)) {
        full = TrySplits();
    }
    if (!full && (extendedKinds_ & sgJoinWords)) {
        full = TryJoins();
    }
    if (!full && (extendedKinds_ & sgTwoEdits) && nearWords_) {
        TryTwoEdits();
    }
    innerLetters_ = savedInner;
    test_ = nullptr;
    list_ = nullptr;
}

void TSuggestionsGenerator::GenerateWithCase(std::string_view word, int maximum,
                                             const TCandidateTest& test, TStringList* list) {
    // Forgets the last walk, so the two passes below can share one two-edit walk while a new call
    // starts afresh.
    walked_.clear();
    Generate(word, maximum, test, list);
    if (word.empty() || IsAllUpper(word) || IsAllLower(word)) {
        return;
    }
    const TCodePage& cp = TCodePage::Active();
    std::string flat;
    // The first letter keeps its case and the rest is lowered: "heLLo" becomes "hello", "HeLLo"
    // becomes "Hello". The second pass adds to the same list, so the limit covers both.
    if (cp.Lower(word[0]) == word[0]) {
        flat = cp.LowerCase(word);
    } else {
        flat = std::string(1, word[0]) + cp.LowerCase(word.substr(1));
    }
    Generate(flat, maximum, test, list);
}

void TSuggestionsGenerator::AddCandidate(const std::string& candidate) {
    for (const auto& item : *list_) {
        if (item.text == candidate) {
            return;
        }
    }
    list_->Add(candidate);
}

// Tests the word before looking at the list, so true comes back only when a further accepted word
// was found and there is no room for it. One-byte candidates are refused untested.
bool TSuggestionsGenerator::TryCandidate(const std::string& candidate) {
    if (candidate.size() < 2) {
        return false;
    }
    if (!(*test_)(candidate)) {
        return false;
    }
    if (ListFull()) {
        return true;
    }
    // For a word typed in lower case, prefer the lower-case form of a candidate.
    if (wordIsLower_ && !IsAllLower(candidate) && (*test_)(AnsiLowerCase(candidate))) {
        // For "olish" with both "Polish" and "polish" accepted, the first is passed over here; the
        // second comes up by itself, as the first-letter set holds small letters too.
        return false;
    }
    AddCandidate(candidate);
    return false;
}

// Works from the end of the word to the front. For "helo" at p = 3 the buffer is "hel", a free
// byte and "o", and an l in the free byte gives "hello". The place before the first letter comes
// last, with its own letter set.
bool TSuggestionsGenerator::TryInsertions() {
    std::string c;
    for (int p = wordLength_; p >= 1; --p) { // new byte after the first p bytes
        c.assign(word_, 0, p);
        c.push_back('\0');
        c.append(word_, p, std::string::npos);
        for (char letter : innerLetters_) {
            c[p] = letter;
            if (TryCandidate(c)) {
                return true;
            }
        }
    }
    c = std::string(1, '\0') + word_;
    for (char letter : firstLetters_) {
        c[0] = letter;
        if (TryCandidate(c)) {
            return true;
        }
    }
    return false;
}

// Exchanges two letters that are distance apart and puts them back before the next pair. With
// distance 1, "teh" gives "the"; with 2, "aminal" gives "animal". The shortest word taken has
// three letters for 1 and four for 2.
bool TSuggestionsGenerator::TrySwaps(int distance) {
    if (wordLength_ < distance + 2) {
        return false;
    }
    std::string c = word_;
    for (int i = wordLength_ - distance; i >= 1; --i) {
        std::swap(c[i - 1], c[i - 1 + distance]);
        const bool full = TryCandidate(c);
        std::swap(c[i - 1], c[i - 1 + distance]);
        if (full) {
            return true;
        }
    }
    return false;
}

bool TSuggestionsGenerator::TryDeletions() {
    std::string c;
    for (int p = wordLength_; p >= 1; --p) {
        c.assign(word_, 0, p - 1);
        c.append(word_, p, std::string::npos);
        if (TryCandidate(c)) {
            return true;
        }
    }
    return false;
}

bool TSuggestionsGenerator::TryReplacements() {
    std::string c = word_;
    for (int p = wordLength_; p >= 2; --p) {
        const char original = c[p - 1];
        for (char letter : innerLetters_) {
            c[p - 1] = letter;
            if (TryCandidate(c)) {
                return true;
            }
        }
        c[p - 1] = original;
    }
    const char first = c[0];
    for (char letter : firstLetters_) {
        c[0] = letter;
        if (TryCandidate(c)) {
            return true;
        }
    }
    c[0] = first;
    return false;
}

bool TSuggestionsGenerator::TrySplits() {
    const TCandidateTest& test = *test_;
    // Both parts have at least two letters, so "alot" is tried as "al" and "ot" but not as "a
    // lot". The pair goes straight to AddCandidate, since its parts have been tested one by one.
    if (wordLength_ >= 4) {
        for (int a = 2; a <= wordLength_ - 2; ++a) {
            const std::string head = word_.substr(0, a);
            const std::string tail = word_.substr(a);
            if (test(head) && test(tail)) {
                if (ListFull()) {
                    return true;
                }
                AddCandidate(head + " " + tail);
            }
        }
    }
    // "end.Start" as two sentences.
    const auto period = word_.find('.');
    if (period != std::string::npos && word_.find('.', period + 1) == std::string::npos &&
        period + 1 < word_.size()) {
        const char next = word_[period + 1];
        const std::string head = word_.substr(0, period);
        const std::string tail = word_.substr(period + 1);
        if (TCodePage::Active().Upper(next) == next && test(head) && test(tail) && !ListFull()) {
            AddCandidate(head + ".  " + tail);
        }
    }
    return false;
}

bool TSuggestionsGenerator::TryJoins() {
    // "any more", "e-mail", "data base": one separator, letters either side.
    std::size_t at = word_.find_first_of(" -");
    if (at == std::string::npos || at == 0 || at + 1 >= word_.size() ||
        word_.find_first_of(" -", at + 1) != std::string::npos) {
        return false;
    }
    const std::string joined = word_.substr(0, at) + word_.substr(at + 1);
    return TryCandidate(joined);
}

bool TSuggestionsGenerator::TryTwoEdits() {
    // Two edits change most of a short word: only from four letters on, and
    // up to kMaxTwoEditLength. An identifier of several words in one (a
    // capital after a small letter, a digit, an underscore) is not walked.
    if (wordLength_ < 4 || wordLength_ > kMaxTwoEditLength) {
        return false;
    }
    const TCodePage& cp = TCodePage::Active();
    for (int i = 0; i < wordLength_; ++i) {
        const char c = word_[i];
        const bool letter = cp.Lower(c) != cp.Upper(c) || c == '\'';
        // A character equal to its upper case right after one equal to its lower case ends the
        // attempt: "myWord" stops at W, while "HELLO" goes through.
        if (!letter || (i > 0 && cp.Upper(c) == c && cp.Lower(word_[i - 1]) == word_[i - 1])) {
            return false;
        }
    }
    // The walk ignores case: the flattened second pass of GenerateWithCase
    // would only repeat it.
    std::string lower = cp.LowerCase(word_);
    if (lower == walked_) {
        return false;
    }
    walked_ = std::move(lower);
    bool full = false;
    std::string candidate; // one string for every word found
    nearWords_(word_, 2, [&](std::string_view found) {
        // The visitor has no way to stop the walk, so once the list is full the remaining words
        // are passed over.
        if (full) {
            return;
        }
        InTypedCaseInto(word_, found, candidate);
        if (candidate == word_) {
            return;
        }
        full = TryCandidate(candidate);
    });
    return full;
}

std::string InTypedCase(std::string_view typed, std::string_view word) {
    std::string result;
    InTypedCaseInto(typed, word, result);
    return result;
}

// With "TEH" typed, "the" becomes "THE"; with "Teh" it becomes "The". A single capital counts as
// capitalised, not as all capitals. The typed word must not point into result, which is
// overwritten before typed is read.
void InTypedCaseInto(std::string_view typed, std::string_view word, std::string& result) {
    result.assign(word);
    if (typed.empty() || word.empty()) {
        return;
    }
    const TCodePage& cp = TCodePage::Active();
    const bool typedUpper = typed.size() > 1 && IsAllUpper(typed) && !IsAllLower(typed);
    if (typedUpper) {
        for (char& c : result) {
            c = cp.Upper(c);
        }
        return;
    }
    const bool capitalised = cp.Upper(typed[0]) == typed[0] && cp.Lower(typed[0]) != typed[0] &&
                             IsAllLower(typed.substr(1));
    if (capitalised && IsAllLower(word.substr(1))) {
        result[0] = cp.Upper(result[0]);
    }
}

} // namespace lexmend
