/*
 * Cuts a text into words by walking a parser's cursor over it. Initialize places the cursor, then
 * each GetNextWord call looks for a word start, extends the word, trims its end and offers it to
 * OnWordFound before delivering it. Three lookup tables, rebuilt whenever one of their character
 * sets changes, decide what may stand in a word, inside it and at its end. The cursor and
 * pastEndLimit_ carry over from one call to the next.
 */
#include "engine/ParsingEngine.h"

#include "platform/CodePage.h"

namespace lexmend {

std::string TMainParsingEngine::DefaultWordCharacters() {
    std::string chars = "0123456789&'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The counter is an int because an unsigned char could never pass 0xFF and end the loop.
    for (int c = 0xC0; c <= 0xFF; ++c) {
        chars += static_cast<char>(c);
    }
    // Letters of 1252, 1250 and 1251 below 0xC0, and 0x92, the typographic
    // apostrophe of 1252.
    static constexpr unsigned char kHigh[] = {0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x92, 0x9A, 0x9C, 0x9D,
                                              0x9E, 0x9F, 0xA1, 0xA2, 0xA3, 0xA5, 0xA6, 0xA8, 0xAC,
                                              0xAF, 0xB1, 0xB2, 0xB3, 0xB6, 0xB8, 0xB9, 0xBC, 0xBF};
    for (unsigned char c : kHigh) {
        chars += static_cast<char>(c);
    }
    return chars;
}

TMainParsingEngine::TMainParsingEngine() : wordCharacters_(DefaultWordCharacters()) {
    RebuildTables();
}

void TMainParsingEngine::RebuildTables() {
    wordTable_.fill(false);
    midWordTable_.fill(false);
    trimmedEndTable_.fill(false);
    for (char c : wordCharacters_) {
        wordTable_[static_cast<unsigned char>(c)] = true;
    }
    // Starts as a copy of the finished word table, then loses the non-mid-word characters. These
    // can still begin a word: with the default "&", the text "a&b" gives "a" and then "&b".
    midWordTable_ = wordTable_;
    for (char c : nonMidWordChars_) {
        midWordTable_[static_cast<unsigned char>(c)] = false;
    }
    for (char c : trimmedEndChars_) {
        trimmedEndTable_[static_cast<unsigned char>(c)] = true;
    }
}

void TMainParsingEngine::SetWordCharacters(std::string_view Chars) {
    wordCharacters_ = Chars;
    RebuildTables();
}

void TMainParsingEngine::SetNonMidWordChars(std::string_view Chars) {
    nonMidWordChars_ = Chars;
    RebuildTables();
}

void TMainParsingEngine::SetTrimmedEndChars(std::string_view Chars) {
    trimmedEndChars_ = Chars;
    RebuildTables();
}

void TMainParsingEngine::SetSplitApostrophes(bool Value) {
    // Setting the value it already has changes nothing, so that repeated
    // calls cannot pile up apostrophes that a later reset would leave behind.
    if (Value == splitApostrophes_) {
        return;
    }
    splitApostrophes_ = Value;
    if (Value) {
        // With the apostrophe out of the mid-word table, "l'homme" gives "l" and then "homme",
        // since the apostrophe is also a forbidden start by default.
        nonMidWordChars_ += '\'';
    } else if (auto pos = nonMidWordChars_.find('\''); pos != std::string::npos) {
        nonMidWordChars_.erase(pos, 1);
    }
    RebuildTables();
}

void TMainParsingEngine::Initialize(TControlParser* Parser, int Mode) {
    parser_ = Parser;
    pastEndLimit_ = false;
    if (!parser_) {
        return;
    }
    int startX = 0, startY = 0, endX = 0, endY = 0;
    parser_->GetSelection(startX, startY, endX, endY);
    switch (Mode) {
    case ckSelection:
        // A selection that begins inside a word is widened to take in the whole word. Only this
        // mode sets an end limit.
        MoveToWordStart(startX, startY);
        parser_->SetPosition(endX, endY, ppEndLimit);
        break;
    case ckFromSelection:
        MoveToWordStart(startX, startY);
        break;
    case ckEntireText:
        parser_->SetPosition(0, 0, ppCursor);
        break;
    default:
        break;
    }
}

void TMainParsingEngine::MoveToWordStart(int X, int Y) {
    if (!parser_) {
        return;
    }
    pastEndLimit_ = false;
    parser_->SetPosition(X, Y, ppCursor);
    // Stops on the character before the word, which GetNextWord then passes over, or at the first
    // character of the text. If the character at (X, Y) cannot stand inside a word, the cursor
    // does not move back at all.
    while (IsMidWordChar(parser_->GetCurrentChar())) {
        if (!parser_->MovePrevious()) {
            break;
        }
    }
}

void TMainParsingEngine::UndoLookAhead(int X, int Y) {
    int nowX = 0, nowY = 0;
    parser_->GetPosition(nowX, nowY);
    // Positions are compared because a MoveNext that did not move must not be undone, or the
    // cursor would end up one character too far back.
    if (nowX != X || nowY != Y) {
        parser_->MovePrevious();
    }
}

bool TMainParsingEngine::CursorInsideEndLimit() {
    // The parser tells only whether a step lands inside the limit: step back
    // and forward again, then put the cursor back where it stood.
    int x = 0, y = 0;
    parser_->GetPosition(x, y);
    // Where no step back is possible, the cursor counts as inside.
    const bool inside = !parser_->MovePrevious() || parser_->MoveNext();
    parser_->SetPosition(x, y, ppCursor);
    return inside;
}

void TMainParsingEngine::GetNextWord(std::string& Word) {
    Word.clear();
    if (!parser_) {
        return;
    }
    for (;;) {
        Word.clear();
        // Checked on every round, so that the search also ends here when OnWordFound has dropped a
        // word that ran up to the limit.
        if (pastEndLimit_) {
            if (!CursorInsideEndLimit()) {
                return;
            }
            pastEndLimit_ = false;
        }
        // Look for the start of a word.
        char c = '\0';
        for (;;) {
            c = parser_->GetCurrentChar();
            if (OnCharacter) {
                bool skip = false;
                OnCharacter(c, parser_, skip);
                if (skip) {
                    // Reads again without a MoveNext, so a handler that sets Skip must have moved
                    // the cursor, or it is asked about the same character again.
                    continue;
                }
            }
            if (IsWordChar(c) && forbiddenStartChars_.find(c) == std::string::npos) {
                break;
            }
            if (!parser_->MoveNext()) {
                return;
            }
        }

        // Extend it.
        Word = c;
        bool periodWord = false;
        for (;;) {
            // The text or the end limit ends while the word is still open. Unless incomplete words
            // are kept, Word is emptied, and OnWordFound below is then asked about an empty word.
            if (!parser_->MoveNext()) {
                if (keepIncompleteLastWord_) {
                    pastEndLimit_ = true;
                } else {
                    Word.clear();
                }
                break;
            }
            c = parser_->GetCurrentChar();
            if (IsMidWordChar(c)) {
                Word += c;
                continue;
            }
            bool stop = true;
            // A period stays in the word if a mid-word character follows or the word already holds
            // a period. In "e.g. " the first passes because of the "g", the second because of the
            // first, giving "e.g."; in "end. " neither holds, so the word is "end".
            if (midWordPeriods_ && c == '.') {
                int x = 0, y = 0;
                parser_->GetPosition(x, y);
                parser_->MoveNext();
                if (IsMidWordChar(parser_->GetCurrentChar())) {
                    stop = false;
                }
                if (Word.find('.') != std::string::npos) {
                    periodWord = true;
                    stop = false;
                }
                // Back onto the period, so that the loop's own MoveNext reads the character after
                // it.
                UndoLookAhead(x, y);
            }
            if (splitApostrophes_ && c == '\'') {
                // "aujourd'hui" and words such as "entr'acte" stay whole although apostrophes
                // split; lower case lets "Aujourd'hui" match too.
                const std::string lower = TCodePage::Active().LowerCase(Word);
                if (lower == "aujourd" || lower == "entr") {
                    stop = false;
                }
            }
            if (stop) {
                break;
            }
            Word += c;
        }

        // Trim; a word with inner periods keeps its final one.
        const bool keepPeriod = periodWord && IsTrimmedEndChar('.');
        // Each character removed takes the cursor one step back, so that it still stands just
        // after the word when OnWordFound is asked.
        while (!Word.empty() && IsTrimmedEndChar(Word.back()) &&
               !(keepPeriod && Word.back() == '.')) {
            Word.pop_back();
            parser_->MovePrevious();
        }

        if (OnWordFound) {
            bool again = false;
            OnWordFound(Word, parser_, again);
            if (again) {
                continue;
            }
        }
        // Dropped words and the early returns above leave lastWord_ as it was.
        lastWord_ = Word;
        return;
    }
}

} // namespace lexmend
