/*
 * Cuts text lines into tokens for a table-driven lexer, whichever of four containers holds the
 * lines. SetLines picks the container, Reset or MoveTo loads a line into line_, and NextToken then
 * reads from column_, calling NextLine once the line is used up. currentState_ selects the table
 * for the next token and is carried from token to token and over line ends. Empty lines are
 * skipped, so they yield no token and leave the state alone.
 */
#include "tokenizer/EasySourceParser.h"

#include "platform/Errors.h"

namespace lexmend {

// Keeps at most one container pointer set. LineCount and LineAt test the pointers in a fixed
// order, so a leftover vector_ would win over a newly set store_.
void TEasySourceParser::ForgetLines() {
    vector_ = nullptr;
    list_ = nullptr;
    store_ = nullptr;
    views_ = nullptr;
}

void TEasySourceParser::SetLines(const std::vector<std::string>* lines) {
    ForgetLines();
    vector_ = lines;
}

void TEasySourceParser::SetLines(const TStringList* lines) {
    ForgetLines();
    list_ = lines;
}

void TEasySourceParser::SetLines(const TLineStore* lines) {
    ForgetLines();
    store_ = lines;
}

void TEasySourceParser::SetLines(const std::vector<std::string_view>* lines) {
    ForgetLines();
    views_ = lines;
}

int TEasySourceParser::NextNonEmpty(int index) const {
    // The store can search its entries for the line; the other containers are probed line by line.
    if (store_) {
        return store_->NextNonEmpty(index);
    }
    const int count = LineCount();
    while (index < count && LineAt(index).empty()) {
        ++index;
    }
    return index;
}

void TEasySourceParser::Reset() {
    if (vector_ == nullptr && list_ == nullptr && store_ == nullptr && views_ == nullptr) {
        throw Exception("Strings can't be nil");
    }
    lineIndex_ = 0;
    column_ = 1;
    tokenStart_ = 1;
    lastToken_ = 0;
    currentState_ = 0;
    if (LineCount() > 0) {
        line_ = LineAt(0);
    } else {
        line_ = {};
    }
    if (store_) {
        entry_ = store_->EntryFrom(1);
    }
}

void TEasySourceParser::MoveTo(int line, int column, int state) {
    lineIndex_ = line < 0 ? 0 : line;
    column_ = column < 1 ? 1 : column;
    currentState_ = state;
    if (lineIndex_ < LineCount()) {
        line_ = LineAt(lineIndex_);
    } else {
        line_ = {};
        // Makes AtEnd true at once, without a NextToken call.
        lastToken_ = -1;
    }
    if (store_) {
        // Entry indexes don't survive a change to the store, so the place is looked up again from
        // the line number.
        entry_ = store_->EntryFrom(lineIndex_ + 1);
    }
}

template <typename TLines> bool TEasySourceParser::NextLineOf(const TLines& lines) {
    const std::size_t count = lines.size();
    std::size_t index = static_cast<std::size_t>(lineIndex_) + 1;
    while (index < count && lines[index].empty()) {
        ++index;
    }
    lineIndex_ = static_cast<int>(index);
    if (index >= count) {
        return false;
    }
    line_ = lines[index];
    return true;
}

bool TEasySourceParser::NextLine() {
    if (vector_) {
        return NextLineOf(*vector_);
    }
    if (views_) {
        return NextLineOf(*views_);
    }
    const int count = LineCount();
    if (store_ && lineIndex_ + 1 < count) {
        // The store's entries in order, past lines emptied by a change.
        const std::size_t entries = store_->EntryCount();
        while (entry_ < entries) {
            const std::string_view text = store_->EntryText(entry_);
            const int line = store_->EntryLine(entry_);
            // Stepped before the test, so entry_ is already past the line when it is returned.
            ++entry_;
            if (!text.empty()) {
                lineIndex_ = line;
                line_ = text;
                return true;
            }
        }
        lineIndex_ = count;
        return false;
    }
    // Serves the string list, and a store with no further line, where the index comes back
    // unchanged and the count test ends the text.
    lineIndex_ = NextNonEmpty(lineIndex_ + 1);
    if (lineIndex_ >= count) {
        return false;
    }
    line_ = LineAt(lineIndex_);
    return true;
}

int TEasySourceParser::NextToken() {
    tokenStart_ = column_;
    // An empty line_ gets here too, since column 1 is greater than size 0.
    if (static_cast<std::size_t>(column_) > line_.size()) {
        if (!NextLine()) {
            line_ = {};
            column_ = 1;
            tokenStart_ = 1;
            lastToken_ = -1;
            return -1;
        }
        column_ = 1;
        tokenStart_ = 1;
    }

    const int length = static_cast<int>(line_.size());
    const TEasyParserState* state = States(currentState_);
    // Without a table the rest of the line is consumed as one token of class -1.
    if (state == nullptr) {
        column_ = length + 1;
        lastToken_ = -1;
        return -1;
    }

    // Read as unsigned, so that bytes above 127 index Dispatch from 128 up instead of going
    // negative.
    const unsigned char* text = reinterpret_cast<const unsigned char*>(line_.data());
    const int at = column_ - 1;
    const unsigned char c = text[at];
    const TEasyDispatch& dispatch = state->Dispatch[c];
    const TEasyRule* rule = nullptr;
    int size = 0;
    int wordEnd = -1; // end of the run of word characters at `at`, once known

    if (dispatch.Literals != nullptr) {
        wordEnd = at + 1;
        while (wordEnd < length && IsWordChar(text[wordEnd])) {
            ++wordEnd;
        }
        const auto word = static_cast<std::size_t>(wordEnd - at);
        // Two mask tests on the word's length and last byte spare most failing look-ups. The word
        // is looked up whole, so a literal "begin" does not match the head of "beginning".
        if ((dispatch.LiteralSizes & LiteralSizeBit(word)) != 0 &&
            (dispatch.LiteralEnds & LiteralEndBit(text[wordEnd - 1])) != 0) {
            rule = dispatch.Literals->Find(std::string_view(line_.data() + at, word));
        }
        if (rule != nullptr) {
            size = wordEnd - at;
        }
    }
    if (rule == nullptr && dispatch.Count > 0) {
        const TEasyParserState::TTried* tried = state->Tried.data() + dispatch.First;
        // Patterns are tried in stored order and the first match wins, even if a later one would
        // be longer.
        for (const auto* last = tried + dispatch.Count; tried != last; ++tried) {
            const TEasyParserRegExpr* p = tried->Pattern;
            int m;
            switch (tried->Kind) {
            case TEasyParserState::tkWordRun:
                // An identifier pattern: its match is the word run here.
                if (wordEnd < 0) {
                    wordEnd = at + 1;
                    while (wordEnd < length && IsWordChar(text[wordEnd])) {
                        ++wordEnd;
                    }
                }
                m = wordEnd - at;
                break;
            case TEasyParserState::tkOneChar:
                m = 1;
                break;
            case TEasyParserState::tkFirstAndRun: {
                int end = at + 1;
                while (end < length && tried->Run[text[end]]) {
                    ++end;
                }
                m = end - at;
                break;
            }
            default:
                // tokenStart_ equals column_ here, so the flag is true just for a token at the
                // start of the line.
                m = p->Match(line_, static_cast<std::size_t>(at), tokenStart_ == 1, scratch_);
            }
            if (m >= 0) {
                rule = &p->Rule;
                // An empty match still takes one character; otherwise column_ would stand still
                // and the caller could loop forever.
                size = m > 0 ? m : 1;
                break;
            }
        }
    }

    int token = 0;
    if (rule != nullptr) {
        currentState_ = rule->NewState;
        token = rule->Token;
    } else {
        // No rule: a word and the blanks after it, or one character.
        int end = wordEnd;
        if (end < 0) {
            end = at;
            while (end < length && IsWordChar(text[end])) {
                ++end;
            }
        }
        while (end < length && text[end] >= 1 && text[end] <= 32) {
            ++end;
        }
        // For "foo  = 1" at column 1 with no rule, the word ends at 3 and the blanks at 5, giving
        // size 5 and token 0.
        size = end > at ? end - at : 1;
    }
    column_ += size;

    // A token that reaches the line's end takes its class and next state from the last end-of-line
    // rule of the state just entered, in place of its own.
    if (column_ > length) {
        const TEasyParserState* now = States(currentState_);
        if (now != nullptr && !now->EndOfLineRules.empty()) {
            const TEasyRule& eol = now->EndOfLineRules.back();
            currentState_ = eol.NewState;
            token = eol.Token;
        }
    }
    lastToken_ = token;
    return token;
}

} // namespace lexmend
