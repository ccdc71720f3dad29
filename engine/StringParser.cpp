/*
 * Walks a caller's string with a 1-based cursor and edits it in place. A word is handled in two
 * steps: SelectWord steps back from the word's end to its start, then ReplaceSelectedWord or
 * SkipSelectedWord moves the cursor past it again. An optional end limit shifts with each
 * replacement, so it keeps marking the same place in the text.
 */
#include "engine/StringParser.h"

#include <algorithm>
#include <limits>

namespace lexmend {

int TStringParser::Length() const {
    if (!text_) {
        return 0;
    }
    // One below the int maximum, so that the position just past the end still fits an int.
    return static_cast<int>(
        std::min<std::size_t>(text_->size(), std::numeric_limits<int>::max() - 1));
}

void TStringParser::AttachTo(void* Source) {
    text_ = static_cast<std::string*>(Source);
    hasEndLimit_ = false;
    endX_ = 0;
    x_ = 1;
    selectedLength_ = 0;
}

char TStringParser::GetCurrentChar() {
    if (x_ < 1 || x_ > Length()) {
        return '\0';
    }
    return (*text_)[static_cast<std::size_t>(x_ - 1)];
}

void TStringParser::GetCurrentLine(std::string& Line) {
    if (text_) {
        Line = *text_;
    } else {
        Line.clear();
    }
}

// True if the cursor stood on a character before the move, so the step onto the position past the
// end still succeeds. In "ab" the calls from 1 and 2 give true, the call from 3 false.
bool TStringParser::MoveNext() {
    bool result = Length() >= x_;
    // The cursor moves even when the result is false.
    if (x_ < std::numeric_limits<int>::max()) {
        ++x_;
    }
    // The limit is inclusive: standing on endX_ is still allowed.
    if (result && hasEndLimit_ && x_ > endX_) {
        result = false;
    }
    return result;
}

bool TStringParser::MovePrevious() {
    if (x_ > 1) {
        --x_;
        return true;
    }
    return false;
}

void TStringParser::SetPosition(int X, int, TParserPositionKind Kind) {
    if (Kind == ppCursor) {
        x_ = std::max(1, X);
    } else if (Kind == ppEndLimit) {
        hasEndLimit_ = true;
        endX_ = X;
    }
}

void TStringParser::GetPosition(int& X, int& Y) {
    X = x_;
    Y = 0;
}

void TStringParser::GetCursorPosition(int& X, int& Y) {
    GetPosition(X, Y);
}

void TStringParser::GetSelection(int& StartX, int& StartY, int& EndX, int& EndY) {
    StartX = x_;
    StartY = 0;
    EndX = x_;
    EndY = 0;
}

// Expects the cursor just past the word: at 4 with Length 3 it goes back to 1.
void TStringParser::SelectWord(int Length) {
    selectedLength_ = Length;
    x_ -= Length;
}

void TStringParser::ReplaceSelectedWord(const std::string& NewText, int) {
    const int newLength = static_cast<int>(NewText.size());
    if (hasEndLimit_) {
        endX_ += newLength - selectedLength_;
    }
    if (!text_) {
        x_ += newLength;
        return;
    }
    // Only the part of the selection that lies inside the text is removed, and
    // the new text goes in at the nearest position inside it.
    const long long size = static_cast<long long>(text_->size());
    // With x_ 3, three characters selected and a text of four, start is 2 and end is 4, so two
    // characters are removed.
    const long long start = std::clamp<long long>(x_ - 1LL, 0, size);
    const long long end = std::clamp<long long>(x_ - 1LL + std::max(0, selectedLength_), 0, size);
    // One replace: a word of the same length moves nothing after it.
    text_->replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), NewText);
    x_ = static_cast<int>(start) + 1 + newLength;
}

void TStringParser::SkipSelectedWord(int) {
    x_ += selectedLength_;
}

} // namespace lexmend
