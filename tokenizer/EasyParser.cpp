/*
 * Turns rule text into the lookup tables a lexer works from, and answers name and description
 * queries on them. SetRules asks a process-wide cache for the tables of a rule list; on a miss,
 * TEasyRuleReader reads the lines in order into a fresh TEasyRuleTables, and IndexBuckets then
 * derives each state's Dispatch and Tried. After that the tables are shared as const, so parsers
 * with equal rules point to one copy. Line order matters: a rule counts only if its states and
 * token were declared on earlier lines.
 */
#include "tokenizer/EasyParser.h"

#include <algorithm>
#include <mutex>

#include "platform/StringList.h"

namespace lexmend {

namespace {

// Relies on ASCII, where a lower-case letter is its capital plus 32: 'A' is 65 and 'a' is 97, so
// one loop marks both.
constexpr std::array<bool, 256> MakeWordChars() {
    std::array<bool, 256> t{};
    for (int c = '0'; c <= '9'; ++c) {
        t[c] = true;
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        t[c] = true;
        t[c + 32] = true;
    }
    t['_'] = true;
    return t;
}

// Codes 0 to 32 all count as blank. The cast matters where char is signed: a byte such as 0xE9
// would be negative there and pass for a blank.
inline bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Folds ASCII letters only; bytes from 128 up stay as they are, so accented letters never match
// across case.
inline unsigned char Upper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

// The result is a view into s, valid only as long as the text behind s.
std::string_view Trim(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && IsBlank(s[b])) {
        ++b;
    }
    while (e > b && IsBlank(s[e - 1])) {
        --e;
    }
    return s.substr(b, e - b);
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(static_cast<unsigned char>(a[i])) != Upper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Position of word in text, ignoring ASCII letter case, or npos.
std::size_t FindText(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) {
        return std::string_view::npos;
    }
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        if (SameText(text.substr(i, word.size()), word)) {
            return i;
        }
    }
    return std::string_view::npos;
}

// The four words of a rule line, taken from the line as written.
std::array<std::string_view, 4> RuleWords(std::string_view line) {
    // Words the line doesn't supply stay empty, and text after the fourth is ignored. Leading
    // blanks are not skipped, so a line that starts with one yields an empty first word.
    std::array<std::string_view, 4> words;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
    };
    for (std::string_view& word : words) {
        if (i >= line.size()) {
            break;
        }
        // An apostrophe with no partner later in the line falls through to the plain case and the
        // word ends at the next blank.
        if (line[i] == '\'') {
            const std::size_t close = line.find('\'', i + 1);
            if (close != std::string_view::npos) {
                // A quoted word may hold blanks; the character after its
                // closing apostrophe separates it from the next word.
                word = line.substr(i, close - i + 1);
                // In "S 'a b' T K" the closing apostrophe is at 6, so reading resumes at 8, on T.
                // The test keeps i within the line when fewer than two characters follow.
                i = close + 2 < line.size() ? close + 2 : line.size();
                skipBlanks();
                continue;
            }
        }
        std::size_t j = i;
        while (j < line.size() && !IsBlank(line[j])) {
            ++j;
        }
        word = line.substr(i, j - i);
        i = j;
        skipBlanks();
    }
    return words;
}

} // namespace

// The initializer is a constant expression, so the table is filled before any dynamic
// initialization and other globals may use it while they are being built.
const std::array<bool, 256> kWordChars = MakeWordChars();

TEasyParserRule& TEasyParserState::Bucket(unsigned char c) {
    std::unique_ptr<TEasyParserRule>& slot = Buckets[c];
    if (!slot) {
        slot = std::make_unique<TEasyParserRule>(CaseSensitive);
    }
    return *slot;
}

// Must run after the last rule is filed: a literal or pattern added later would be missing from
// Dispatch and Tried. Both are rebuilt from scratch, so a repeated call does not pile up entries.
void TEasyParserState::IndexBuckets() {
    Tried.clear();
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<unsigned char>(code);
        TEasyDispatch& d = Dispatch[c];
        d = {};
        // Without case sensitivity 'a' and 'A' share the bucket of 'A', but each gets its own
        // Dispatch entry. ReadRule files literals with the same folding; the two must agree or
        // literals would not be found.
        const TEasyParserRule* bucket = Buckets[CaseSensitive ? c : Upper(c)].get();
        if (bucket == nullptr) {
            continue;
        }
        if (IsWordChar(c) && !bucket->Literals.Empty()) {
            d.Literals = &bucket->Literals;
            for (int i = 0; i < bucket->Literals.Count(); ++i) {
                const std::string& text = bucket->Literals.Strings(i);
                // The bits of all literals in the bucket are merged, so they can rule a word out
                // but not prove a match. "END" sets size bit 3 and, as 'D' is 68 and 68 & 63 is 4,
                // end bit 4.
                d.LiteralSizes |= LiteralSizeBit(text.size());
                d.LiteralEnds |= text.empty()
                                     ? ~std::uint64_t{0}
                                     : LiteralEndBit(static_cast<unsigned char>(text.back()));
            }
        }
        // An index rather than a pointer, because Tried may reallocate while later characters add
        // to it.
        d.First = static_cast<std::uint32_t>(Tried.size());
        // Walks backwards so that Tried holds the patterns in the order of trying: the last in the
        // bucket comes first.
        for (std::size_t i = bucket->Patterns.size(); i-- > 0;) {
            const TEasyParserRegExpr* p = bucket->Patterns[i];
            // A bucket can hold patterns that don't fit this very character, since it may serve
            // both letter cases and some patterns are filed in all 256 buckets.
            if (p->MayStartWith(c)) {
                const bool* run = p->RunAfterFirst();
                TTriedKind kind = tkMatch;
                if (run != nullptr) {
                    // The run is compared by content with kWordChars; only an exact match of all
                    // 256 flags earns the word-run kind.
                    kind =
                        std::equal(run, run + 256, kWordChars.begin()) ? tkWordRun : tkFirstAndRun;
                } else if (p->OneCharacter()) {
                    kind = tkOneChar;
                }
                Tried.push_back({p, kind, run});
            }
        }
        d.Count = static_cast<std::uint32_t>(Tried.size()) - d.First;
    }
}

namespace {
// With duplicate names the first index wins, so a state declared twice collects its rules under
// the first declaration.
int IndexOfName(const std::vector<TEasyStateName>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (SameText(names[i].Name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int IndexOfName(const std::vector<std::string>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (SameText(names[i], name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// One empty table set stands in until rules are assigned, which lets the accessors use tables_
// without a null check.
const std::shared_ptr<const TEasyRuleTables>& NoRules() {
    static const auto none = std::make_shared<const TEasyRuleTables>();
    return none;
}
} // namespace

TCustomEasyParser::TCustomEasyParser() : tables_(NoRules()) {}

// The first matching entry wins, so a later comment line with the same header does not replace it;
// an unknown word gives an empty string.
std::string TCustomEasyParser::Description(std::string_view word) const {
    for (const auto& [name, text] : tables_->Descriptions) {
        if (SameText(name, word)) {
            return text;
        }
    }
    return {};
}

namespace {

// Reads rule lines into a parser's lists and tables.
class TEasyRuleReader {
public:
    explicit TEasyRuleReader(TEasyRuleTables& target) : p_(target) {}

    void ReadLine(std::string_view raw) {
        const std::string_view line = Trim(raw);
        if (line.empty()) {
            return;
        }
        if (line.substr(0, 2) == "//") {
            ReadComment(Trim(line.substr(2)));
            return;
        }
        if (line == "CaseSensitive") {
            p_.CaseSensitive = true;
            return;
        }
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos) {
            const std::string_view key = Trim(line.substr(0, eq));
            const std::string_view value = Trim(line.substr(eq + 1));
            if (SameText(key, "State")) {
                DeclareState(line, value);
                return;
            }
            if (SameText(key, "Token")) {
                p_.TokenNames.emplace_back(value);
                return;
            }
            if (SameText(key, "Delimiters")) {
                // Taken from after the '=' without trimming, so a blank directly after it counts
                // as a delimiter; blanks at the end of the line are already gone. A later line
                // replaces an earlier one.
                p_.Delimiters = std::string(line.substr(eq + 1));
                return;
            }
        }
        // Lines with an '=' but no known key also get here, as a rule's pattern may contain '='.
        // The untrimmed line is passed, so a rule line that begins with a blank has an empty first
        // word and is ignored.
        ReadRule(raw);
    }

private:
    void ReadComment(std::string_view text) {
        static constexpr std::string_view kHeaders[] = {"Language", "Author", "Version",
                                                        "Copyright"};
        // The headers are tried in array order and may stand anywhere in the comment, so a line
        // naming both Version and Language is filed under Language.
        for (std::string_view header : kHeaders) {
            const std::size_t at = FindText(text, header);
            if (at != std::string_view::npos) {
                std::string_view rest = text.substr(at + header.size());
                while (!rest.empty() && (IsBlank(rest[0]) || rest[0] == ':' || rest[0] == '=')) {
                    rest.remove_prefix(1);
                }
                p_.Descriptions.emplace_back(std::string(header), std::string(Trim(rest)));
                return;
            }
        }
        if (text.find('@') != std::string_view::npos ||
            FindText(text, "http") != std::string_view::npos ||
            FindText(text, "www.") != std::string_view::npos) {
            p_.Descriptions.emplace_back("Address", std::string(text));
        }
    }

    void DeclareState(std::string_view line, std::string_view value) {
        TEasyStateName state;
        const std::size_t comma = value.find(',');
        if (comma == std::string_view::npos) {
            state.Name = std::string(value);
        } else {
            state.Name = std::string(Trim(value.substr(0, comma)));
            state.CaseSensitive = SameText(Trim(value.substr(comma + 1)), "CaseSensitive");
        }
        // Looks at the whole line, so the exact word also counts after a second comma or inside
        // the state's name. The test after the first comma ignores letter case; this one does not.
        if (line.find("CaseSensitive") != std::string_view::npos) {
            state.CaseSensitive = true;
        }
        // StateNames and States grow together so that one index serves both. The table stays null
        // until a rule for the state arrives.
        p_.StateNames.push_back(std::move(state));
        p_.States.emplace_back();
    }

    void ReadRule(std::string_view line) {
        const auto [from, pattern, to, token] = RuleWords(line);
        if (from.empty() || to.empty() || token.empty()) {
            return;
        }
        const TEasyRule rule{IndexOfName(p_.StateNames, to), IndexOfName(p_.TokenNames, token)};
        const int state = IndexOfName(p_.StateNames, from);
        // An undeclared state or token drops the rule silently; no error is raised.
        if (state < 0 || rule.NewState < 0 || rule.Token < 0 || pattern.empty()) {
            return;
        }
        std::unique_ptr<TEasyParserState>& slot = p_.States[static_cast<std::size_t>(state)];
        if (!slot) {
            slot = std::make_unique<TEasyParserState>(
                p_.StateNames[static_cast<std::size_t>(state)].CaseSensitive);
        }
        TEasyParserState& table = *slot;

        // The size test keeps a pattern that is a lone apostrophe from passing as quoted, where
        // size - 2 would wrap around.
        if (pattern.size() >= 2 && pattern.front() == '\'' && pattern.back() == '\'') {
            const std::string_view text = pattern.substr(1, pattern.size() - 2);
            if (text.empty()) {
                return;
            }
            const auto first = static_cast<unsigned char>(text[0]);
            table.Bucket(table.CaseSensitive ? first : Upper(first)).Literals.Add(text, rule);
            return;
        }
        if (pattern == "$") {
            table.EndOfLineRules.push_back(rule);
            return;
        }
        auto compiled = std::make_unique<TEasyParserRegExpr>(pattern, table.CaseSensitive, rule);
        // The raw pointer stays valid when RegExprs grows, because the vector moves the
        // unique_ptrs and not the patterns themselves.
        const TEasyParserRegExpr* p = compiled.get();
        table.RegExprs.push_back(std::move(compiled));
        switch (p->FirstKind()) {
        case TEasyFirstKind::fkCodes:
            for (int c = 0; c < 256; ++c) {
                if (p->FirstCodes()[static_cast<std::size_t>(c)]) {
                    table.Bucket(static_cast<unsigned char>(c)).Patterns.push_back(p);
                }
            }
            break;
        case TEasyFirstKind::fkAny:
            for (int c = 0; c < 256; ++c) {
                table.Bucket(static_cast<unsigned char>(c)).Patterns.push_back(p);
            }
            break;
        // Negated patterns go to the front, and as trying starts at the back they come after all
        // others. Filing A, N1, B, N2 with N1 and N2 negated gives N2, N1, A, B, tried as B, A,
        // N1, N2.
        case TEasyFirstKind::fkNegated:
            for (int c = 0; c < 256; ++c) {
                auto& list = table.Bucket(static_cast<unsigned char>(c)).Patterns;
                list.insert(list.begin(), p);
            }
            break;
        case TEasyFirstKind::fkNone:
            break;
        }
    }

    TEasyRuleTables& p_;
};

// The tables of the rule lists assigned lately, newest last: the batch
// check assigns the same rules for every file it checks.
class TRuleTablesCache {
public:
    // Returns the tables for lines, compiling them on a miss. Two threads that miss on the same
    // list at once each compile it and both results are stored, which costs an entry but changes
    // no result.
    template <typename Lines> std::shared_ptr<const TEasyRuleTables> Get(const Lines& lines) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = entries_.begin(); it != entries_.end(); ++it) {
                if (Same((*it)->Rules, lines)) {
                    // Copied before the erase, which invalidates the iterator. Putting it back at
                    // the end marks it as the latest used.
                    auto found = *it;
                    entries_.erase(it);
                    entries_.push_back(found);
                    return found;
                }
            }
        }
        // Compiled outside the lock; an invalid pattern throws here.
        auto fresh = std::make_shared<TEasyRuleTables>();
        TEasyRuleReader reader(*fresh);
        for (const auto& line : lines) {
            reader.ReadLine(Text(line));
        }
        // Kept word for word, since Same compares later lists with this text; even a changed blank
        // makes a different list.
        for (const auto& line : lines) {
            fresh->Rules.emplace_back(Text(line));
        }
        for (const auto& state : fresh->States) {
            if (state) {
                state->IndexBuckets();
            }
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        // Drops the entry unused for longest. Parsers that still hold its tables keep them alive
        // through their shared_ptr.
        if (entries_.size() >= kEntries) {
            entries_.erase(entries_.begin());
        }
        entries_.push_back(fresh);
        return fresh;
    }

private:
    static constexpr std::size_t kEntries = 8;
    static std::string_view Text(const std::string& line) { return line; }
    static std::string_view Text(const TStringList::Item& item) { return item.text; }
    template <typename Lines>
    static bool Same(const std::vector<std::string>& rules, const Lines& lines) {
        std::size_t i = 0;
        for (const auto& line : lines) {
            if (i >= rules.size() || rules[i] != Text(line)) {
                return false;
            }
            ++i;
        }
        // Catches a list that is only the beginning of the stored one.
        return i == rules.size();
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<const TEasyRuleTables>> entries_;
};

TRuleTablesCache& RuleTablesCache() {
    static TRuleTablesCache cache;
    return cache;
}

} // namespace

// If Get throws, the assignment does not happen and the parser keeps its previous tables.
void TEasyParser::SetRules(const std::vector<std::string>& rules) {
    tables_ = RuleTablesCache().Get(rules);
}

void TEasyParser::SetRules(const TStringList& rules) {
    tables_ = RuleTablesCache().Get(rules);
}

int TEasyParser::StateIndex(std::string_view name) const {
    return IndexOfName(tables_->StateNames, name);
}

int TEasyParser::TokenIndex(std::string_view name) const {
    return IndexOfName(tables_->TokenNames, name);
}

} // namespace lexmend
