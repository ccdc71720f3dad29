/*
 * Turns a mask into a small program and matches it anchored at one position of a line. TMaskParser
 * reads the mask into a tree of TNode, TCompiler flattens the tree into instructions that index
 * 256-entry character tables, and the constructor then derives first-character filters and a
 * leading part that needs no choices. Matching walks that part with Forward; when instructions
 * remain, MatchRest hands over to Run and Exec, a backtracking machine with an explicit stack. The
 * state of a match lives in locals and the scratch, so matching leaves the compiled pattern
 * unchanged, and nested "!" operands take deeper scratch levels.
 */
#include "tokenizer/EasyRegExpr.h"

#include <cstring>
#include <limits>

#include "platform/Errors.h"

namespace lexmend {

namespace {

// Groups and "!" nest at most this deep; deeper masks are refused so that
// neither the compiler nor the matcher can run out of stack.
constexpr int kMaxDepth = 64;

// Exec gives up after this many steps per instruction and character and the
// match is run again with a record of the (instruction, position) pairs that
// already failed, which bounds the work of any pattern.
constexpr std::size_t kBudgetBase = 4096;
constexpr std::size_t kBudgetFactor = 4;
constexpr int kOverBudget = -2;

// Folds ASCII letters only and leaves bytes above 127 as they are, so the result does not depend
// on the locale.
inline unsigned char Upper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}
inline bool IsLower(unsigned char c) {
    return c >= 'a' && c <= 'z';
}

using TTable = std::array<bool, 256>;

enum class TNodeKind : unsigned char { nkChars, nkGroup, nkBol, nkEol, nkNot };
enum class TRep : unsigned char { rOne, rStar, rPlus };

// One parsed element. nkChars is every element that consumes exactly one
// character: a plain or escaped character, "#nnn", ".", a set, or "!" of any
// of these.
struct TNode {
    TNodeKind kind = TNodeKind::nkChars;
    TRep rep = TRep::rOne;
    // Set when "|" follows the element; the elements after it in the same sequence then form the
    // other branch.
    bool alt = false;
    TTable accept{};
    bool eolMatch = false; // matches at the end of the line, consuming nothing
    TEasyFirstKind first = TEasyFirstKind::fkCodes;
    std::vector<TNode> kids; // group: its sequence; "!": its operand
};

// Recursive descent over the mask with one shared cursor, i_. A parsing method starts with i_ on
// its first character and leaves it just behind the last one it read; ParseSeq inside a group is
// the exception and stops on the closing brace. Nothing resets i_, so a parser object serves for
// one Parse, and the mask must outlive it because m_ is a view.
class TMaskParser {
public:
    TMaskParser(std::string_view mask, bool caseSensitive) : m_(mask), cs_(caseSensitive) {}

    std::vector<TNode> Parse() { return ParseSeq(0, false, 0); }

private:
    // The index is 0-based and reported 1-based: in "a**" the second star is at index 2, so the
    // message says position 3.
    [[noreturn]] void Fail(std::size_t index) const {
        throw Exception(std::string(m_) + " is invalid mask at (" + std::to_string(index + 1) +
                        ")");
    }

    // Reads elements until the mask ends or, inside a group, until "}". openedAt is the index of
    // the group's brace, so that an unclosed group is reported where it starts: "ab{cd" gives
    // position 3, not the end of the mask.
    std::vector<TNode> ParseSeq(int depth, bool inGroup, std::size_t openedAt) {
        std::vector<TNode> seq;
        while (i_ < m_.size()) {
            const char c = m_[i_];
            if (c == '}') {
                if (inGroup) {
                    return seq;
                }
                Fail(i_);
            }
            if (c == '*' || c == '+') {
                // A repetition applies to the element just before it, which must have neither a
                // repetition nor a "|" yet. This refuses "*a", "a**" and "a|*".
                if (seq.empty() || seq.back().rep != TRep::rOne || seq.back().alt) {
                    Fail(i_);
                }
                seq.back().rep = c == '*' ? TRep::rStar : TRep::rPlus;
                ++i_;
                continue;
            }
            if (c == '|') {
                // Something must stand before "|", but nothing has to follow it: "a|" is accepted
                // and matches either "a" or nothing.
                if (seq.empty() || seq.back().alt) {
                    Fail(i_);
                }
                seq.back().alt = true;
                ++i_;
                continue;
            }
            seq.push_back(ParseAtom(depth));
        }
        if (inGroup) {
            Fail(openedAt);
        }
        return seq;
    }

    TNode ParseAtom(int depth) {
        const std::size_t at = i_;
        const char c = m_[i_];
        switch (c) {
        case '!': {
            ++i_;
            if (i_ >= m_.size() || std::strchr("*+|}", m_[i_]) != nullptr ||
                depth + 1 > kMaxDepth) {
                Fail(at);
            }
            // The operand is a single atom without its suffix, so "!" binds tighter than
            // repetition: in "!a*" the star is read later by ParseSeq and repeats the whole "!a".
            return MakeNot(ParseAtom(depth + 1));
        }
        case '{': {
            if (depth + 1 > kMaxDepth) {
                Fail(at);
            }
            ++i_;
            TNode group;
            group.kind = TNodeKind::nkGroup;
            // ParseSeq returns with i_ still on "}", which is why the brace is skipped afterwards.
            // The group's own "*", "+" or "|" is then picked up by the calling ParseSeq.
            group.kids = ParseSeq(depth + 1, true, at);
            ++i_; // the closing brace
            return group;
        }
        case '[':
            return ParseSet();
        case '\\':
            if (i_ + 1 >= m_.size()) {
                Fail(at);
            }
            i_ += 2;
            return CharNode(static_cast<unsigned char>(m_[at + 1]));
        case '#':
            return CharNode(ParseCode());
        case '.': {
            ++i_;
            TNode any;
            any.accept.fill(true);
            any.eolMatch = true;
            any.first = TEasyFirstKind::fkAny;
            return any;
        }
        case '^':
        case '$': {
            ++i_;
            TNode anchor;
            anchor.kind = c == '^' ? TNodeKind::nkBol : TNodeKind::nkEol;
            return anchor;
        }
        default:
            ++i_;
            return CharNode(static_cast<unsigned char>(c));
        }
    }

    // "#" and its decimal digits, at i_.
    unsigned char ParseCode() {
        const std::size_t at = i_;
        ++i_;
        unsigned value = 0;
        std::size_t digits = 0;
        while (i_ < m_.size() && m_[i_] >= '0' && m_[i_] <= '9') {
            // Accumulation stops once the value passes 255, so it peaks at 2559 and a long row of
            // digits cannot overflow. The digits are still consumed: "#0065" is code 65, while
            // "#651" is read as one number and refused.
            if (value <= 255) {
                value = value * 10 + static_cast<unsigned>(m_[i_] - '0');
            }
            ++i_;
            ++digits;
        }
        if (digits == 0 || value > 255) {
            Fail(at);
        }
        return static_cast<unsigned char>(value);
    }

    TNode CharNode(unsigned char ch) {
        TNode node;
        if (cs_) {
            node.accept[ch] = true;
        } else {
            // Comparing the folded forms sets the entries of both cases, so 'a' and 'A' give the
            // same table and the matcher needs no case handling of its own.
            for (int x = 0; x < 256; ++x) {
                node.accept[x] = Upper(static_cast<unsigned char>(x)) == Upper(ch);
            }
        }
        return node;
    }

    static bool IsSetEscape(char c) {
        // strchr also finds the terminating null of its list, so a null character has to be
        // excluded first.
        return c != 0 && std::strchr("!$*+-.[\\]^{|}", c) != nullptr;
    }

    // One member of a set at i_: "\c" for the characters of IsSetEscape, a
    // "#nnn" code, or the character itself (a backslash before any other
    // character is a member of its own).
    unsigned char ParseSetChar() {
        const char c = m_[i_];
        if (c == '\\' && i_ + 1 < m_.size() && IsSetEscape(m_[i_ + 1])) {
            i_ += 2;
            return static_cast<unsigned char>(m_[i_ - 1]);
        }
        if (c == '#') {
            return ParseCode();
        }
        ++i_;
        return static_cast<unsigned char>(c);
    }

    // Collects the written members first and applies case folding and negation at the end, in one
    // pass over the table. previous holds the last member read, as the possible start of a range;
    // -1 means there is none yet.
    TNode ParseSet() {
        const std::size_t open = i_;
        ++i_;
        bool negated = false;
        if (i_ < m_.size() && m_[i_] == '^') {
            negated = true;
            ++i_;
        }
        TTable members{};
        bool written = false;
        int previous = -1;
        for (;;) {
            if (i_ >= m_.size()) {
                Fail(open);
            }
            const char c = m_[i_];
            if (c == ']') {
                // A "]" directly after "[" or "[^" is an error and not a member; as a member it
                // has to be written "\]".
                if (!written) {
                    Fail(i_);
                }
                ++i_;
                break;
            }
            if (c == '-') {
                const std::size_t dash = i_;
                // A bare "-" needs a member on both sides, so "[-a]" and "[a-]" are refused; a
                // literal dash is written "\-".
                if (previous < 0 || dash + 1 >= m_.size() || m_[dash + 1] == ']') {
                    Fail(dash);
                }
                ++i_;
                const int last = ParseSetChar();
                // The start is a member already; an end below it adds nothing.
                for (int x = previous; x <= last; ++x) {
                    members[x] = true;
                }
                // The end of a range can start the next one: "[a-c-e]" covers a to c and then c to
                // e.
                previous = last;
                continue;
            }
            previous = ParseSetChar();
            members[previous] = true;
            written = true;
        }
        TNode node;
        for (int x = 0; x < 256; ++x) {
            // Folding has to come before negation. In a case-insensitive "[^a]" both 'a' and 'A'
            // first count as members and are then both excluded; folding after the negation would
            // let each case bring the other back in.
            bool in = members[x];
            if (!cs_ && !in) {
                const auto ux = static_cast<unsigned char>(x);
                const unsigned char other = IsLower(ux) ? Upper(ux)
                                            : (ux >= 'A' && ux <= 'Z')
                                                ? static_cast<unsigned char>(ux + 32)
                                                : ux;
                in = members[other];
            }
            node.accept[x] = in != negated;
        }
        node.eolMatch = negated;
        return node;
    }

    // An operand that takes one character is negated by inverting its table, which keeps it a
    // plain table test that can be repeated and matched forward. Groups, anchors and a "!" around
    // them cannot be expressed as a table and become an nkNot node with the operand as its child.
    static TNode MakeNot(TNode operand) {
        if (operand.kind == TNodeKind::nkChars) {
            for (bool& a : operand.accept) {
                a = !a;
            }
            // The end-of-line behaviour is inverted too. "!a" succeeds at the end of the line
            // because "a" fails there, while "!." fails there because "." succeeds.
            operand.eolMatch = !operand.eolMatch;
            operand.first = TEasyFirstKind::fkNegated;
            return operand;
        }
        TNode node;
        node.kind = TNodeKind::nkNot;
        node.first = TEasyFirstKind::fkNegated;
        node.kids.push_back(std::move(operand));
        return node;
    }

    std::string_view m_;
    bool cs_;
    std::size_t i_ = 0;
};

// The first element of seq that can consume a character, or nullptr.
const TNode* FirstConsumer(const std::vector<TNode>& seq) {
    for (const TNode& node : seq) {
        switch (node.kind) {
        case TNodeKind::nkChars:
        case TNodeKind::nkNot:
            return &node;
        case TNodeKind::nkGroup:
            // A group holding nothing but anchors yields nullptr, and the search goes on with the
            // element after it. Repetition and "|" play no part here: for "a*b" the result is the
            // node of "a".
            if (const TNode* inner = FirstConsumer(node.kids)) {
                return inner;
            }
            break;
        default:
            break;
        }
    }
    return nullptr;
}

enum TOp : unsigned char {
    opSet,     // one character of table a; b: matches at the end consuming nothing
    opRep,     // a run of table a, at least `min`; greedy, backtracks to fewer
    opSplit,   // try a, then b
    opJmp,     // go to a
    opBol,     // the token begins at column 1
    opEol,     // end of the line
    opEnter,   // start of one repetition of a group: register a = position
    opLoopEnd, // end of a repetition: to b when it consumed something, else to c
    opNot,     // program a does not match here; then consume one character
    opMatch,
};

struct TInstr {
    TOp op;
    unsigned char min = 0;
    int a = 0;
    int b = 0;
    int c = 0;
};

} // namespace

struct TEasyRegExpr::TProgram {
    std::vector<TInstr> code;
    int slots = 0;
};

struct TEasyRegExprScratch::TLevel {
    // A choice to return to, or a register to put back. For fRestore the fields are reused: pc is
    // the register index and pos its earlier value.
    struct TFrame {
        enum : unsigned char { fBranch, fRetry, fRestore } kind;
        int pc;
        std::size_t pos; // fRetry: the highest position still to give back
        std::size_t lo;  // fRetry: the lowest position allowed
    };
    std::vector<TFrame> stack;
    std::vector<std::size_t> regs;
    std::vector<std::uint64_t> visited;
};

// The constructor and destructor are defined here because destroying the levels needs the complete
// TLevel, which the header only declares.
TEasyRegExprScratch::TEasyRegExprScratch() = default;
TEasyRegExprScratch::~TEasyRegExprScratch() = default;

TEasyRegExprScratch::TLevel& TEasyRegExprScratch::AddLevel(std::size_t depth) {
    while (levels_.size() <= depth) {
        // Levels are held by pointer so that their addresses survive growth of the vector: Exec
        // keeps references into its own level while a nested "!" adds the next one.
        levels_.push_back(std::make_unique<TLevel>());
    }
    return *levels_[depth];
}

namespace {

// Emits instructions into the program current_ points at. Jump targets not yet known are filled in
// once the code they point to has been emitted. The tables are shared by the pattern and its "!"
// operands.
class TCompiler {
public:
    std::vector<std::unique_ptr<TEasyRegExpr::TProgram>> programs;
    std::vector<TTable> tables;

    // The slot is taken before compiling, so the pattern gets index 0 and operands met on the way
    // get later ones. current_ is saved and restored because CompileAtom calls this again in the
    // middle of the outer program; the programs are held by pointer, so the saved address stays
    // valid.
    std::size_t CompileProgram(const std::vector<TNode>& seq) {
        const std::size_t index = programs.size();
        programs.push_back(std::make_unique<TEasyRegExpr::TProgram>());
        TEasyRegExpr::TProgram* saved = current_;
        current_ = programs[index].get();
        CompileSeq(seq);
        Emit({opMatch});
        current_ = saved;
        return index;
    }

private:
    int Here() const { return static_cast<int>(current_->code.size()); }
    int Emit(TInstr instr) {
        current_->code.push_back(instr);
        return Here() - 1;
    }
    // Instructions are patched by index, since an Emit in between may move the vector's storage.
    TInstr& At(int pc) { return current_->code[static_cast<std::size_t>(pc)]; }

    // "X|" makes X an alternative to the rest of the sequence: when X
    // matches, the sequence is done.
    void CompileSeq(const std::vector<TNode>& seq) {
        std::vector<int> toEnd;
        for (const TNode& node : seq) {
            if (node.alt) {
                // For "a|bc" the code is 0 split(1, 3), 1 set a, 2 jmp 5, 3 set b, 4 set c, 5
                // match. The left branch is tried first, so an earlier alternative that matches
                // wins over a longer later one.
                const int split = Emit({opSplit});
                At(split).a = Here();
                CompileRepeated(node);
                toEnd.push_back(Emit({opJmp}));
                At(split).b = Here();
            } else {
                CompileRepeated(node);
            }
        }
        for (int pc : toEnd) {
            At(pc).a = Here();
        }
    }

    int Table(const TNode& node) {
        tables.push_back(node.accept);
        return static_cast<int>(tables.size()) - 1;
    }

    void CompileRepeated(const TNode& node) {
        if (node.kind == TNodeKind::nkChars) {
            TInstr instr{node.rep == TRep::rOne ? opSet : opRep};
            instr.a = Table(node);
            instr.b = node.eolMatch ? 1 : 0;
            instr.min = node.rep == TRep::rPlus ? 1 : 0;
            Emit(instr);
            return;
        }
        if (node.rep == TRep::rOne) {
            CompileAtom(node);
            return;
        }
        // Each repeated group, anchor or "!" has a register of its own for the position where the
        // current repetition began, so nested loops do not overwrite each other's start.
        const int slot = current_->slots++;
        int split = -1;
        if (node.rep == TRep::rStar) {
            split = Emit({opSplit});
            At(split).a = Here();
        }
        const int body = Here();
        TInstr enter{opEnter};
        enter.a = slot;
        Emit(enter);
        CompileAtom(node);
        TInstr loopEnd{opLoopEnd};
        loopEnd.a = slot;
        const int end = Emit(loopEnd);
        // For "{ab}*" the code is 0 split(1, 5), 1 enter, 2 set a, 3 set b, 4 loopEnd(0, 5). The
        // loop end goes back to the split, which offers another repetition or the way out.
        if (node.rep == TRep::rStar) {
            At(end).b = split;
            At(split).b = Here();
            At(end).c = Here();
        } else {
            // For "{ab}+" the code is 0 enter, 1 set a, 2 set b, 3 loopEnd(4, 5), 4 split(0, 5).
            // The split comes after the body, so the first repetition is compulsory.
            At(end).b = Here();
            const int again = Emit({opSplit});
            At(again).a = body;
            At(again).b = Here();
            At(end).c = Here();
        }
    }

    void CompileAtom(const TNode& node) {
        switch (node.kind) {
        case TNodeKind::nkGroup:
            // An unrepeated group adds no instruction of its own, so "{ab}c" compiles exactly like
            // "abc" and can be matched forward.
            CompileSeq(node.kids);
            break;
        case TNodeKind::nkBol:
            Emit({opBol});
            break;
        case TNodeKind::nkEol:
            Emit({opEol});
            break;
        case TNodeKind::nkNot: {
            TNode operand = node.kids[0];
            operand.rep = TRep::rOne;
            operand.alt = false;
            TInstr instr{opNot};
            // The operand becomes a separate program with its own opMatch, since it is run as a
            // test whose length is discarded.
            instr.a = static_cast<int>(CompileProgram({operand}));
            Emit(instr);
            break;
        }
        case TNodeKind::nkChars:
            break; // handled by CompileRepeated
        }
    }

    TEasyRegExpr::TProgram* current_ = nullptr;
};

// The characters a match of prog may begin with, at a position before the
// end of the line: the first characters of every consuming instruction
// reached without consuming, or every character when a match may consume
// nothing or the instruction is "!".
TTable StartCodes(const TEasyRegExpr::TProgram& prog, const std::vector<TTable>& tables,
                  int from = 0) {
    TTable codes{};
    std::vector<bool> seen(prog.code.size(), false);
    std::vector<int> work{from};
    auto add = [&](int table) {
        const TTable& t = tables[static_cast<std::size_t>(table)];
        for (std::size_t x = 0; x < 256; ++x) {
            codes[x] = codes[x] || t[x];
        }
    };
    while (!work.empty()) {
        const int pc = work.back();
        work.pop_back();
        // Loops in the code lead back to instructions already handled; without this check the walk
        // over a repeated group would not end.
        if (seen[static_cast<std::size_t>(pc)]) {
            continue;
        }
        seen[static_cast<std::size_t>(pc)] = true;
        const TInstr& in = prog.code[static_cast<std::size_t>(pc)];
        switch (in.op) {
        case opSet:
            add(in.a);
            break;
        case opRep:
            add(in.a);
            // A run that may be empty lets the next instruction see the same character: "a*b" may
            // begin with a or b.
            if (in.min == 0) {
                work.push_back(pc + 1);
            }
            break;
        case opSplit:
            work.push_back(in.a);
            work.push_back(in.b);
            break;
        case opJmp:
            work.push_back(in.a);
            break;
        case opBol:
        case opEnter:
            work.push_back(pc + 1);
            break;
        case opEol:
            break; // fails before the end of the line
        case opLoopEnd:
            // Both exits are followed, because the register that decides between them is unknown
            // here. The result may list too many characters but must not miss one, as callers skip
            // the pattern on a false entry.
            work.push_back(in.b);
            work.push_back(in.c);
            break;
        case opNot:
        case opMatch:
            codes.fill(true);
            return codes;
        }
    }
    return codes;
}

bool Disjoint(const TTable& a, const TTable& b) {
    for (std::size_t x = 0; x < 256; ++x) {
        if (a[x] && b[x]) {
            return false;
        }
    }
    return true;
}

// How many leading instructions of prog the forward pass matches exactly:
// single characters, runs and anchors, each run followed by the end of the
// pattern or by instructions that none of its characters can begin. Giving
// back part of such a run puts one of its characters where the rest must
// begin, so the backtracking machine could find no match the forward pass
// misses.
std::size_t ForwardPrefix(const TEasyRegExpr::TProgram& prog, const std::vector<TTable>& tables) {
    const std::vector<TInstr>& code = prog.code;
    std::size_t i = 0;
    for (; i < code.size(); ++i) {
        // Characters and anchors leave no choice, so they belong to the prefix unconditionally.
        // Any instruction other than these and runs ends it, including opMatch; the returned index
        // is therefore a valid instruction, and it is that of opMatch when the whole pattern
        // qualifies.
        const TInstr& in = code[i];
        if (in.op == opSet || in.op == opBol || in.op == opEol) {
            continue;
        }
        if (in.op != opRep) {
            break;
        }
        // "[a-z]*1" passes, since no letter can be the "1". "[a-z]*a" does not, since the run
        // would swallow the "a" that must follow. A program ends in opMatch, so a run has an
        // instruction after it.
        if (code[i + 1].op != opMatch &&
            !Disjoint(tables[static_cast<std::size_t>(in.a)],
                      StartCodes(prog, tables, static_cast<int>(i + 1)))) {
            break;
        }
    }
    return i;
}

} // namespace

TEasyRegExpr::TEasyRegExpr(std::string_view mask, bool caseSensitive)
    : mask_(mask), caseSensitive_(caseSensitive) {
    const std::vector<TNode> seq = TMaskParser(mask, caseSensitive).Parse();
    if (const TNode* first = FirstConsumer(seq)) {
        firstKind_ = first->first;
        if (firstKind_ == TEasyFirstKind::fkCodes) {
            for (int x = 0; x < 256; ++x) {
                // Lower-case letters are dropped in a case-insensitive pattern; their upper-case
                // partners are in the table already.
                firstCodes_[x] =
                    first->accept[x] && (caseSensitive || !IsLower(static_cast<unsigned char>(x)));
            }
        }
    }
    TCompiler compiler;
    compiler.CompileProgram(seq);
    programs_ = std::move(compiler.programs);
    tables_ = std::move(compiler.tables);
    // The header cannot see TOp, yet RunAfterFirst and OneCharacter compare against its own two
    // constants; reordering the enum must not break them unnoticed.
    static_assert(opSet == kSetOp && opRep == kRunOp);
    startCodes_ = StartCodes(*programs_[0], tables_);
    const TProgram& prog = *programs_[0];
    const std::size_t prefix = ForwardPrefix(prog, tables_);
    straight_ = prog.code[prefix].op == opMatch;
    resume_ = static_cast<int>(prefix);
    if (!straight_) {
        restCodes_ = StartCodes(prog, tables_, resume_);
    }
    for (std::size_t i = 0; i < prefix; ++i) {
        const TInstr& in = prog.code[i];
        TStep step{static_cast<unsigned char>(in.op), in.min, in.b != 0, -1, nullptr};
        if (in.op == opSet || in.op == opRep) {
            const TTable& table = tables_[static_cast<std::size_t>(in.a)];
            // Points into tables_, which must therefore be in place before the steps are built and
            // must not change later. Copying the object is deleted, so the pointers cannot end up
            // in another one.
            step.Accept = table.data();
            int stops = 0;
            for (int x = 0; x < 256; ++x) {
                if (!table[static_cast<std::size_t>(x)]) {
                    step.Stop = static_cast<short>(x);
                    ++stops;
                }
            }
            // "." rejects nothing and gets 256, meaning that the run goes on to the end of the
            // line. "[^x]" rejects one character and keeps the code of x, 120, from the loop. With
            // more rejected characters the run has to test the table character by character.
            if (stops == 0) {
                step.Stop = 256;
            } else if (stops > 1) {
                step.Stop = -1;
            }
        }
        steps_.push_back(step);
    }
    // The final step ends the loop in Forward, which has no bound check of its own.
    steps_.push_back({static_cast<unsigned char>(opMatch), 0, false, -1, nullptr});
}

TEasyRegExpr::~TEasyRegExpr() = default;

int TEasyRegExpr::MatchRest(std::string_view line, std::size_t start, bool atLineStart,
                            TEasyRegExprScratch& scratch) const {
    if (resume_ == 0) {
        return Run(0, line, start, atLineStart, scratch, 0);
    }
    const std::size_t at = Forward(line, start, atLineStart);
    // restCodes_ describes the position before a character, so it is not consulted at the end of
    // the line, where "$" or a negated set may still match.
    if (at == kFailed || (at < line.size() && !restCodes_[static_cast<unsigned char>(line[at])])) {
        return -1;
    }
    // The start is passed along with the position reached, because the returned length counts from
    // the start. Skipping the prefix loses no register, as it contains no opEnter.
    return Run(0, line, start, atLineStart, scratch, 0, resume_, at);
}

std::size_t TEasyRegExpr::Forward(std::string_view line, std::size_t start,
                                  bool atLineStart) const {
    const char* text = line.data();
    const std::size_t n = line.size();
    std::size_t pos = start;
    for (const TStep* step = steps_.data();; ++step) {
        switch (step->Op) {
        case opSet:
            if (pos < n) {
                if (!step->Accept[static_cast<unsigned char>(text[pos])]) {
                    return kFailed;
                }
                ++pos;
            } else if (!step->EolMatch) {
                return kFailed;
            }
            break;
        case opRep: {
            std::size_t p = pos;
            if (step->Stop >= 0) {
                // A run of every character but one (a comment or a string
                // up to its closing character): found with memchr.
                const void* stop =
                    step->Stop < 256 && p < n ? std::memchr(text + p, step->Stop, n - p) : nullptr;
                // memchr is called only with a non-empty range. No hit, a Stop of 256 and a
                // position already at the end all mean that the run reaches n.
                p = stop != nullptr
                        ? static_cast<std::size_t>(static_cast<const char*>(stop) - text)
                        : n;
            } else {
                while (p < n && step->Accept[static_cast<unsigned char>(text[p])]) {
                    ++p;
                }
            }
            // At the end of the line "." and negated sets match once more
            // without consuming.
            if (p < pos + step->Min && !(p == n && step->EolMatch && p + 1 >= pos + step->Min)) {
                return kFailed;
            }
            pos = p;
            break;
        }
        case opBol:
            // The test concerns where the token begins, not the current pos, so "^" gives the same
            // answer wherever it stands in the pattern.
            if (!atLineStart) {
                return kFailed;
            }
            break;
        case opEol:
            if (pos != n) {
                return kFailed;
            }
            break;
        default: // opMatch
            return pos;
        }
    }
}

// For callers without a scratch. Working memory is set up anew whenever the backtracking machine
// is needed, so repeated matching is better served by the other overload.
int TEasyRegExpr::Match(std::string_view line, std::size_t pos, bool atLineStart) const {
    TEasyRegExprScratch scratch;
    return Match(line, pos, atLineStart, scratch);
}

int TEasyRegExpr::MatchByBacktracking(std::string_view line, std::size_t pos,
                                      bool atLineStart) const {
    // Exec computes the remaining length without a sign, so a position past the end must be turned
    // away here.
    if (pos > line.size()) {
        return -1;
    }
    TEasyRegExprScratch scratch;
    return Run(0, line, pos, atLineStart, scratch, 0);
}

int TEasyRegExpr::Run(std::size_t program, std::string_view line, std::size_t pos, bool atLineStart,
                      TEasyRegExprScratch& scratch, std::size_t depth, int pc,
                      std::size_t at) const {
    if (at == kFailed) {
        at = pos;
    }
    // The first attempt keeps no record of visited pairs and is cheap for ordinary input. If it
    // runs over budget, the second starts over from the same instruction and position with the
    // record on. That attempt has no budget, so kOverBudget does not leave this method. Operands
    // of "!" come through here as well and get a budget of their own.
    const int result = Exec(program, line, pos, atLineStart, scratch, depth, false, pc, at);
    if (result != kOverBudget) {
        return result;
    }
    return Exec(program, line, pos, atLineStart, scratch, depth, true, pc, at);
}

int TEasyRegExpr::Exec(std::size_t program, std::string_view line, std::size_t start,
                       bool atLineStart, TEasyRegExprScratch& scratch, std::size_t depth, bool memo,
                       int firstPc, std::size_t firstPos) const {
    using TFrame = TEasyRegExprScratch::TLevel::TFrame;
    const TProgram& prog = *programs_[program];
    const TInstr* code = prog.code.data();
    TEasyRegExprScratch::TLevel& level = scratch.Level(depth);
    auto& stack = level.stack;
    // Clearing keeps the capacity, which lets later matches with the same scratch reuse the
    // memory.
    stack.clear();
    if (prog.slots > 0) {
        level.regs.assign(static_cast<std::size_t>(prog.slots),
                          std::numeric_limits<std::size_t>::max());
    }
    const unsigned char* text = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t n = line.size();
    // Counts the positions from start to n inclusive, since an instruction can also run at the end
    // of the line. With n = 10 and start = 4 there are 7.
    const std::size_t width = n - start + 1;
    std::size_t budget = std::numeric_limits<std::size_t>::max();
    if (memo) {
        level.visited.assign((prog.code.size() * width + 63) / 64, 0);
    } else {
        // With 10 instructions and a width of 7 the limit is 4096 + 4 * 10 * 7 = 4376 steps.
        budget = kBudgetBase + kBudgetFactor * prog.code.size() * width;
    }
    std::size_t steps = 0;
    int pc = firstPc;
    std::size_t pos = firstPos;

    for (;;) {
        if (memo) {
            // One bit per instruction and position: with a width of 7, instruction 2 at start + 2
            // is bit 16. A pair met again is treated as failed, so no instruction runs twice at
            // the same position and the work stays bounded.
            const std::size_t bit = static_cast<std::size_t>(pc) * width + (pos - start);
            std::uint64_t& word = level.visited[bit >> 6];
            const std::uint64_t mask = std::uint64_t{1} << (bit & 63);
            if ((word & mask) != 0) {
                goto fail;
            }
            word |= mask;
        } else if (++steps > budget) {
            return kOverBudget;
        }
        {
            // The enclosing block ends the scope of this reference before the fail label; a goto
            // may not jump past an initialisation into its scope.
            const TInstr& in = code[pc];
            switch (in.op) {
            case opSet:
                if (pos < n) {
                    if (tables_[static_cast<std::size_t>(in.a)][text[pos]]) {
                        ++pos;
                        ++pc;
                        continue;
                    }
                    goto fail;
                }
                if (in.b != 0) {
                    ++pc;
                    continue;
                }
                goto fail;
            case opRep: {
                const TTable& table = tables_[static_cast<std::size_t>(in.a)];
                std::size_t p = pos;
                while (p < n && table[text[p]]) {
                    ++p;
                }
                // The characters scanned count as steps, so repeated long runs use up the budget
                // as well as instructions do.
                steps += p - pos;
                std::size_t lo = pos + in.min;
                if (p < lo) {
                    // At the end of the line "." and negated sets match once
                    // more without consuming.
                    if (p == n && in.b != 0 && p + 1 >= lo) {
                        lo = p;
                    } else {
                        goto fail;
                    }
                }
                // The run takes all it can and records how far it may shrink. No frame is needed
                // when it took just the minimum, or when opMatch comes next and ends the match at
                // once.
                if (p > lo && code[pc + 1].op != opMatch) {
                    stack.push_back({TFrame::fRetry, pc + 1, p, lo});
                }
                pos = p;
                ++pc;
                continue;
            }
            case opSplit:
                // The second branch is kept for later, with the position it must start from.
                stack.push_back({TFrame::fBranch, in.b, pos, 0});
                pc = in.a;
                continue;
            case opJmp:
                pc = in.a;
                continue;
            case opBol:
                if (!atLineStart) {
                    goto fail;
                }
                ++pc;
                continue;
            case opEol:
                if (pos != n) {
                    goto fail;
                }
                ++pc;
                continue;
            case opEnter: {
                std::size_t& reg = level.regs[static_cast<std::size_t>(in.a)];
                // The old start goes on the stack before it is overwritten, so that backtracking
                // out of this repetition gives the loop end of an earlier one the value it had.
                stack.push_back({TFrame::fRestore, in.a, reg, 0});
                reg = pos;
                ++pc;
                continue;
            }
            // Without the comparison "{a*}*" would go round for ever at one position once the
            // inner run finds no more characters.
            case opLoopEnd:
                // A repetition that consumed nothing ends the repeating.
                pc = level.regs[static_cast<std::size_t>(in.a)] == pos ? in.c : in.b;
                continue;
            case opNot: {
                // The operand runs at the current position on the next scratch level, so its stack
                // and registers do not disturb this one. The parser's depth limit also bounds this
                // recursion.
                const int inner =
                    Run(static_cast<std::size_t>(in.a), line, pos, atLineStart, scratch, depth + 1);
                if (inner >= 0) {
                    goto fail;
                }
                if (pos < n) {
                    ++pos;
                }
                ++pc;
                continue;
            }
            case opMatch:
                return static_cast<int>(pos - start);
            }
        }
    fail:
        // Unwinds to the latest open choice. Register frames met on the way are put back first, so
        // the resumed branch sees the registers as they were when it was recorded.
        for (;;) {
            if (stack.empty()) {
                return -1;
            }
            TFrame& frame = stack.back();
            if (frame.kind == TFrame::fRestore) {
                level.regs[static_cast<std::size_t>(frame.pc)] = frame.pos;
                stack.pop_back();
                continue;
            }
            pc = frame.pc;
            if (frame.kind == TFrame::fBranch) {
                pos = frame.pos;
                stack.pop_back();
            } else {
                // Gives back one character per failure. For "a*ab" on "aab" the run first ends at
                // 2 and 'a' fails on 'b'; retried at 1, the rest matches and the length is 3. Once
                // the lowest position has been handed out the frame is removed.
                pos = --frame.pos;
                if (frame.pos <= frame.lo) {
                    stack.pop_back();
                }
            }
            break;
        }
    }
}

} // namespace lexmend
