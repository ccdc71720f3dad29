// The word-splitting engine: reads a text through a TControlParser and
// delivers it word by word. It decides which characters form a word, where a
// word starts and ends and how periods and apostrophes inside words are
// treated; two hook events let ignore rules skip raw text and drop words.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/ControlParser.h"

namespace lexmend {

class TParsingEngine {
public:
    TParsingEngine() = default;
    TParsingEngine(const TParsingEngine&) = delete;
    TParsingEngine& operator=(const TParsingEngine&) = delete;
    virtual ~TParsingEngine() = default;

    // Binds the parser (not owned) and places its cursor and end limit for
    // Mode (a TSpellCheckMode value).
    virtual void Initialize(TControlParser* Parser, int Mode) = 0;
    // Moves the cursor to (X, Y) and back to just before the word there.
    virtual void MoveToWordStart(int X, int Y) = 0;
    // The next word, or the empty string at the end of the text or the end limit.
    virtual void GetNextWord(std::string& Word) = 0;

    // Asked for each character examined while looking for a word start. With
    // Skip set, the handler has moved the cursor itself and the character at
    // the cursor is read again.
    std::function<void(char Ch, TControlParser* Parser, bool& Skip)> OnCharacter;
    // Asked for each delimited word before it is delivered. With Again set,
    // the word is dropped and the search starts over from the cursor.
    std::function<void(const std::string& Word, TControlParser* Parser, bool& Again)> OnWordFound;
};

class TMainParsingEngine : public TParsingEngine {
public:
    TMainParsingEngine();

    void Initialize(TControlParser* Parser, int Mode) override;
    void MoveToWordStart(int X, int Y) override;
    void GetNextWord(std::string& Word) override;
    using TParsingEngine::GetNextWord;
    std::string GetNextWord() {
        std::string word;
        GetNextWord(word);
        return word;
    }

    TControlParser* Parser() const { return parser_; }
    const std::string& LastWord() const { return lastWord_; }

    const std::string& WordCharacters() const { return wordCharacters_; }
    void SetWordCharacters(std::string_view Chars);
    const std::string& NonMidWordChars() const { return nonMidWordChars_; }
    void SetNonMidWordChars(std::string_view Chars);
    const std::string& ForbiddenStartChars() const { return forbiddenStartChars_; }
    void SetForbiddenStartChars(std::string_view Chars) { forbiddenStartChars_ = Chars; }
    const std::string& TrimmedEndChars() const { return trimmedEndChars_; }
    void SetTrimmedEndChars(std::string_view Chars);

    bool MidWordPeriods() const { return midWordPeriods_; }
    void SetMidWordPeriods(bool Value) { midWordPeriods_ = Value; }
    bool KeepIncompleteLastWord() const { return keepIncompleteLastWord_; }
    void SetKeepIncompleteLastWord(bool Value) { keepIncompleteLastWord_ = Value; }
    // Makes the apostrophe end words (French elisions such as "l'homme").
    bool SplitApostrophes() const { return splitApostrophes_; }
    void SetSplitApostrophes(bool Value);

    bool IsWordChar(char C) const { return wordTable_[static_cast<unsigned char>(C)]; }
    bool IsMidWordChar(char C) const { return midWordTable_[static_cast<unsigned char>(C)]; }
    bool IsTrimmedEndChar(char C) const { return trimmedEndTable_[static_cast<unsigned char>(C)]; }

    // The default set of word characters: digits, "&", the apostrophe, the
    // ASCII letters and the letters of the Western, Central European and
    // Cyrillic code pages.
    static std::string DefaultWordCharacters();

private:
    void RebuildTables();
    // Steps back when a MoveNext made only to look ahead moved the cursor.
    void UndoLookAhead(int X, int Y);
    // True when the character at the cursor lies inside the end limit; the
    // cursor stays where it is.
    bool CursorInsideEndLimit();

    TControlParser* parser_ = nullptr;
    std::string wordCharacters_;
    std::string forbiddenStartChars_ = "'\"";
    std::string trimmedEndChars_ = "'\".";
    std::string nonMidWordChars_ = "&";
    std::array<bool, 256> wordTable_{};
    std::array<bool, 256> midWordTable_{};
    std::array<bool, 256> trimmedEndTable_{};
    std::string lastWord_;
    bool midWordPeriods_ = true;
    bool keepIncompleteLastWord_ = false;
    bool splitApostrophes_ = false;
    // Set when a kept incomplete word ended at the end limit: the cursor then
    // stands beyond it and the next call delivers the empty word, unless the
    // cursor was moved back inside the limit (Undo, a resumed check).
    bool pastEndLimit_ = false;
};

} // namespace lexmend
