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
              TEasyRegExprScratch& scratch) const;
    int Match(std::string_view line, std::size_t pos, bool atLineStart) const;

    TEasyFirstKind FirstKind() const { return firstKind_; }
    // For fkCodes: the bucket codes the first element accepts. In a
    // case-insensitive pattern lower-case ASCII letters are left out, since
    // such a state looks its buckets up by the upper-case character.
    const std::array<bool, 256>& FirstCodes() const { return firstCodes_; }

    struct TProgram;

private:
    int Run(std::size_t program, std::string_view line, std::size_t pos, bool atLineStart,
            TEasyRegExprScratch& scratch, std::size_t depth) const;
    int Exec(std::size_t program, std::string_view line, std::size_t pos, bool atLineStart,
             TEasyRegExprScratch& scratch, std::size_t depth, bool memo) const;

    std::string mask_;
    bool caseSensitive_;
    TEasyFirstKind firstKind_ = TEasyFirstKind::fkNone;
    std::array<bool, 256> firstCodes_{};
    // Program 0 is the pattern; the others are the operands of "!".
    std::vector<std::unique_ptr<TProgram>> programs_;
    std::vector<std::array<bool, 256>> tables_;
};

} // namespace lexmend
