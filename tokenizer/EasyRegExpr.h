// The pattern language of the lexer rules: compiled once when the rules are
// assigned, then matched anchored at a position of a line.
//
// Elements: plain characters, "\c" (c literally), "#nnn" (code nnn), "." (any
// character), sets "[...]" and "[^...]", groups "{...}", "*" and "+" after an
// element (greedy, with backtracking), "|" after an element (an alternative to
// the rest of the enclosing sequence), "^" (the token begins at column 1), "$"
// (end of line) and "!X" (one character at which X does not match; at the end
// of the line it consumes nothing, like "." and negated sets).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lexmend {

// Working memory of the matcher, reused from one match to the next so that a
// match allocates nothing in the common case. One scratch serves one thread.
class TEasyRegExprScratch {
public:
    TEasyRegExprScratch();
    ~TEasyRegExprScratch();
    TEasyRegExprScratch(const TEasyRegExprScratch&) = delete;
    TEasyRegExprScratch& operator=(const TEasyRegExprScratch&) = delete;

    struct TLevel;
    TLevel& Level(std::size_t depth) {
        return depth < levels_.size() ? *levels_[depth] : AddLevel(depth);
    }

private:
    TLevel& AddLevel(std::size_t depth);
    std::vector<std::unique_ptr<TLevel>> levels_;
};

// How a compiled pattern is filed in the 256 buckets of its state: by the
// first element that can consume a character.
enum class TEasyFirstKind {
    fkNone,    // nothing can consume: filed nowhere, never matches
    fkCodes,   // a character or a set: the buckets of FirstCodes
    fkAny,     // ".": the end of every bucket
    fkNegated, // "!X": the front of every bucket
};

class TEasyRegExpr {
public:
    // Compiles mask. In a case-insensitive pattern ASCII letters match either
    // case. Throws Exception "MASK is invalid mask at (POS)" with the 1-based
    // position of the offending character.
    TEasyRegExpr(std::string_view mask, bool caseSensitive);
    ~TEasyRegExpr();
    TEasyRegExpr(const TEasyRegExpr&) = delete;
    TEasyRegExpr& operator=(const TEasyRegExpr&) = delete;

    const std::string& Mask() const { return mask_; }
    bool CaseSensitive() const { return caseSensitive_; }

    // Length of the match anchored at line[pos] (0-based), or -1 when the
    // pattern does not match there. atLineStart tells whether the token
    // begins at the first column (for "^").
    int Match(std::string_view line, std::size_t pos, bool atLineStart,
              TEasyRegExprScratch& scratch) const {
        if (pos > line.size()) {
            return -1;
        }
        if (straight_) {
            const std::size_t end = Forward(line, pos, atLineStart);
            return end == kFailed ? -1 : static_cast<int>(end - pos);
        }
        return MatchRest(line, pos, atLineStart, scratch);
    }
    int Match(std::string_view line, std::size_t pos, bool atLineStart) const;
    // The same match found by the backtracking machine, whichever way Match
    // takes: the two agree on every pattern.
    int MatchByBacktracking(std::string_view line, std::size_t pos, bool atLineStart) const;
    // Whether Match reads the pattern forward in one pass.
    bool Straight() const { return straight_; }
    // When the pattern is one character and a run of any length after it
    // ("[a-z][a-z0-9]*"), the characters of the run; else nullptr.
    const bool* RunAfterFirst() const {
        return straight_ && steps_.size() == 3 && steps_[0].Op == kSetOp &&
                       steps_[1].Op == kRunOp && steps_[1].Min == 0
                   ? steps_[1].Accept
                   : nullptr;
    }

    // Whether the pattern is one character and nothing else.
    bool OneCharacter() const { return straight_ && steps_.size() == 2 && steps_[0].Op == kSetOp; }

    TEasyFirstKind FirstKind() const { return firstKind_; }
    // For fkCodes: the bucket codes the first element accepts. In a
    // case-insensitive pattern lower-case ASCII letters are left out, since
    // such a state looks its buckets up by the upper-case character.
    const std::array<bool, 256>& FirstCodes() const { return firstCodes_; }
    // False when no match can begin with character c (a match that consumes
    // nothing may begin with any): a caller may skip the pattern there.
    bool MayStartWith(unsigned char c) const { return startCodes_[c]; }

    struct TProgram;

private:
    // The match of program from line[pos], by the backtracking machine; it
    // may begin at instruction pc with the position at `at` (past a prefix
    // matched forward).
    int Run(std::size_t program, std::string_view line, std::size_t pos, bool atLineStart,
            TEasyRegExprScratch& scratch, std::size_t depth, int pc = 0,
            std::size_t at = kFailed) const;
    int Exec(std::size_t program, std::string_view line, std::size_t pos, bool atLineStart,
             TEasyRegExprScratch& scratch, std::size_t depth, bool memo, int pc,
             std::size_t at) const;
    static constexpr std::size_t kFailed = static_cast<std::size_t>(-1);
    // Where the forward prefix (steps_) ends matching from line[pos], or
    // kFailed.
    std::size_t Forward(std::string_view line, std::size_t pos, bool atLineStart) const;
    // The match of a pattern that is not straight: its prefix forward, then
    // the backtracking machine.
    int MatchRest(std::string_view line, std::size_t pos, bool atLineStart,
                  TEasyRegExprScratch& scratch) const;

    static constexpr unsigned char kSetOp = 0; // the TOp codes of one character
    static constexpr unsigned char kRunOp = 1; // and of a run
    // One element of the forward prefix.
    struct TStep {
        unsigned char Op;   // a TOp of the program
        unsigned char Min;  // a run: at least this many characters
        bool EolMatch;      // matches at the end of the line, consuming nothing
        short Stop;         // a run: the one character it stops at, 256 for none, else -1
        const bool* Accept; // the characters it consumes
    };

    std::string mask_;
    bool caseSensitive_;
    TEasyFirstKind firstKind_ = TEasyFirstKind::fkNone;
    std::array<bool, 256> firstCodes_{};
    std::array<bool, 256> startCodes_{};
    // The forward prefix: the leading characters, runs and anchors of the
    // pattern in which giving back characters of a run can never let the
    // rest match (each run is last, or followed by something none of its
    // characters can begin), then a final opMatch step. It is matched in one
    // pass without the backtracking machine, with the same result. When it
    // is the whole pattern, the pattern is straight; else the machine goes
    // on at instruction resume_, unless the character there cannot begin
    // the rest (restCodes_).
    std::vector<TStep> steps_;
    bool straight_ = false;
    int resume_ = 0;
    std::array<bool, 256> restCodes_{};
    // Program 0 is the pattern; the others are the operands of "!".
    std::vector<std::unique_ptr<TProgram>> programs_;
    std::vector<std::array<bool, 256>> tables_;
};

} // namespace lexmend
