// Rule tree and phonetic encoder with the English, French, Russian and
// general rule tables.
#include "dictionaries/PhoneticsMap.h"

#include <algorithm>
#include <initializer_list>
#include <typeinfo>

#include "platform/CodePage.h"

namespace lexmend {

namespace {

// Turns a word into a short phonetic code by copying its first bytes in lower case and rewriting
// the rest through context rules, so that words spelled differently can be compared by code.
// SetLanguage fills both a character tree and per-first-byte rule lists from one of the tables
// below. A plain TPhoneticsMap encodes over the lists and a derived map goes through the virtual
// FindRule, and both paths keep the same limits and repeat handling. One list encoder serves
// several sinks: one builds the code, the others compare it with a target and can stop early.
// TPhoneticCodeMatcher also keeps snapshots between calls, so neighbouring words reuse the work on
// their common start.
struct TRule {
    const char* source;
    const char* replacement;
    std::int32_t consumed;
};

// Rules in the order they are added.
const std::initializer_list<TRule> kEnglishRules = {
    {"b", "b", 1},   {"cia", "x", 1}, {"ch", "x", 2},  {"ci", "s", 1},  {"ce", "s", 1},
    {"cy", "s", 1},  {"c", "k", 1},   {"dge", "j", 2}, {"dgy", "j", 2}, {"dgi", "j", 2},
    {"d", "t", 1},   {"f", "f", 1},   {"gha", "k", 2}, {"ghe", "k", 2}, {"ghi", "k", 2},
    {"gho", "k", 2}, {"ghu", "k", 2}, {"ghy", "k", 2}, {"gh", "", 2},   {"gn", "n", 2},
    {"gi", "j", 1},  {"ge", "j", 1},  {"gy", "j", 1},  {"g", "k", 1},   {"h", "h", 1},
    {"aha", "h", 2}, {"ahe", "h", 2}, {"ahi", "h", 2}, {"aho", "h", 2}, {"ahu", "h", 2},
    {"eha", "h", 2}, {"ehe", "h", 2}, {"ehi", "h", 2}, {"eho", "h", 2}, {"ehu", "h", 2},
    {"iha", "h", 2}, {"ihe", "h", 2}, {"ihi", "h", 2}, {"iho", "h", 2}, {"ihu", "h", 2},
    {"oha", "h", 2}, {"ohe", "h", 2}, {"ohi", "h", 2}, {"oho", "h", 2}, {"ohu", "h", 2},
    {"uha", "h", 2}, {"uhe", "h", 2}, {"uhi", "h", 2}, {"uho", "h", 2}, {"uhu", "h", 2},
    {"ah", "", 2},   {"eh", "", 2},   {"ih", "", 2},   {"oh", "", 2},   {"uh", "", 2},
    {"j", "j", 1},   {"ck", "k", 2},  {"k", "k", 1},   {"l", "l", 1},   {"m", "m", 1},
    {"n", "n", 1},   {"ph", "f", 2},  {"p", "p", 1},   {"q", "k", 1},   {"r", "r", 1},
    {"sh", "x", 2},  {"sio", "x", 1}, {"sia", "x", 1}, {"s", "s", 1},   {"tia", "x", 1},
    {"tio", "x", 1}, {"th", "0", 2},  {"tch", "x", 3}, {"t", "t", 1},   {"v", "f", 1},
    {"wa", "w", 1},  {"we", "w", 1},  {"wi", "w", 1},  {"wo", "w", 1},  {"wu", "w", 1},
    {"wy", "w", 1},  {"x", "ks", 1},  {"ya", "y", 1},  {"ye", "y", 1},  {"yi", "y", 1},
    {"yo", "y", 1},  {"yu", "y", 1},  {"yy", "y", 2},  {"z", "s", 1},
};

// Letters that share an output become interchangeable after the copied prefix: "tabe" and "tape"
// both give "tab" at the default depth of 2. The final vowel has no rule and is dropped.
const std::initializer_list<TRule> kFrenchRules = {
    {"b", "b", 1}, {"p", "b", 1}, {"c", "c", 1}, {"k", "c", 1}, {"q", "c", 1}, {"d", "d", 1},
    {"t", "d", 1}, {"l", "l", 1}, {"m", "m", 1}, {"n", "m", 1}, {"r", "r", 1}, {"g", "g", 1},
    {"j", "g", 1}, {"x", "x", 1}, {"z", "x", 1}, {"s", "x", 1}, {"f", "f", 1}, {"v", "f", 1},
};

// Used for language ids without a table of their own. Letters missing here, such as the vowels, h
// and w, leave no trace in the code beyond the copied prefix.
const std::initializer_list<TRule> kGeneralRules = {
    {"b", "b", 1}, {"f", "b", 1}, {"p", "b", 1}, {"v", "b", 1}, {"c", "k", 1}, {"g", "k", 1},
    {"j", "k", 1}, {"k", "k", 1}, {"q", "k", 1}, {"s", "k", 1}, {"x", "k", 1}, {"z", "k", 1},
    {"d", "d", 1}, {"t", "d", 1}, {"l", "l", 1}, {"m", "m", 1}, {"n", "m", 1}, {"r", "r", 1},
};

// Bytes of code page 1251.
const std::initializer_list<TRule> kRussianRules = {
    {"\xE1", "\xE1\xFC", 1},
    {"\xE2", "\xE2\xFC", 1},
    {"\xE3", "\xE3\xFC", 1},
    {"\xE4", "\xF2", 1},
    {"\xE7", "\xF1", 1},
    {"\xEA", "\xE3", 1},
    {"\xEB", "\xEB\xFC", 1},
    {"\xEC", "\xEC\xFC", 1},
    {"\xED", "\xED\xFC", 1},
    {"\xEF", "\xEF\xFC", 1},
    {"\xF0", "\xF0\xFC", 1},
    {"\xF1", "\xF1\xFC", 1},
    {"\xF2", "\xF2\xFC", 1},
    {"\xE6", "\xF8", 1},
    {"\xEE", "\xE0", 1},
    {"\xEE\xF0\xEE", "\xEE\xF0\xE0", 3},
    {"\xEE\xEB\xEE", "\xEE\xEB\xE0", 3},
    {"\xED\xED", "\xED", 2},
    {"\xF1\xF1", "\xF1", 2},
    {"\xE5\xE5", "\xE5", 2},
    {"\xE6\xE8", "\xE6\xFB", 2},
    {"\xF8\xE8", "\xF8\xFB", 2},
    {"\xF9", "\xF8\xFC", 1},
    {"\xF9\xF3", "\xF8\xFE", 2},
    {"\xF1\xF7", "\xF9", 2},
    {"\xF1\xF8", "\xF8", 1},
};

} // namespace

TReplaceNode::~TReplaceNode() = default;

// TPhoneticsMap does not override this, so its branches are plain nodes and the rule lists exist
// only in the root.
std::unique_ptr<TReplaceNode> TReplaceNode::Create() const {
    return std::make_unique<TReplaceNode>();
}

// With the English rules, "tca" walks t, then tc, and stops there. Since tc ends no rule, the
// result is the rule of t, consuming 1. The returned view points into the node, so it lasts only
// until that rule is replaced or its branch is cleared.
bool TReplaceNode::FindRule(std::string_view input, std::size_t pos, std::string_view& replacement,
                            std::int32_t& consumedLength) const {
    // Walk down along the input; the deepest node that ends a rule wins.
    const TReplaceNode* found = nullptr;
    const TReplaceNode* node = this;
    // A rule with an empty source sits on the starting node and acts as the fallback when no
    // branch matches.
    if (node->endsRule_) {
        found = node;
    }
    while (pos < input.size() && node->hasBranches_) {
        // The cast keeps bytes from 0x80 up, such as the Russian letters, from becoming negative
        // indexes where char is signed.
        const TReplaceNode* next = node->branches_[static_cast<unsigned char>(input[pos])].get();
        if (!next) {
            break;
        }
        node = next;
        ++pos;
        if (node->endsRule_) {
            found = node;
        }
    }
    if (!found) {
        return false;
    }
    replacement = found->replacementText_;
    consumedLength = found->consumedLength_;
    return true;
}

// Freeing a direct branch frees its whole subtree. The node's own rule is left in place, which the
// derived ClearRules allows for.
void TReplaceNode::ClearRules() {
    for (auto& branch : branches_) {
        branch.reset();
    }
    hasBranches_ = false;
}

void TReplaceNode::AddRule(std::string_view source, std::string_view replacement,
                           std::int32_t consumedLength) {
    TReplaceNode* node = this;
    for (char ch : source) {
        auto& branch = node->branches_[static_cast<unsigned char>(ch)];
        if (!branch) {
            branch = Create();
            node->hasBranches_ = true;
        }
        node = branch.get();
    }
    // A separate flag marks the rule because an empty replacement is valid: "gh" emits nothing yet
    // still consumes two bytes.
    node->endsRule_ = true;
    node->replacementText_ = std::string(replacement);
    node->consumedLength_ = consumedLength;
}

void TPhoneticsMap::SetLanguage(std::int32_t languageId) {
    // The whole id is compared here, although only its low byte picks the table. Going from 1033
    // to 2057 therefore rebuilds the same English rules, and calling again with the current id
    // keeps rules added by hand.
    if (languageId == ruleLanguage_) {
        return;
    }
    ruleLanguage_ = languageId;
    ClearRules();
    const std::initializer_list<TRule>* table = &kGeneralRules;
    switch (languageId & 0xFF) {
    case 9:
        table = &kEnglishRules;
        break;
    case 25:
        table = &kRussianRules;
        break;
    case 12:
        table = &kFrenchRules;
        break;
    default:
        break;
    }
    for (const TRule& rule : *table) {
        AddRule(rule.source, rule.replacement, rule.consumed);
    }
}

// Values of 0 or below are ignored, which keeps the depth positive for the encoders that cast it
// to an unsigned size.
void TPhoneticsMap::SetStartDepth(std::int32_t n) {
    if (n > 0) {
        prefixDepth_ = n;
    }
}

std::string TPhoneticsMap::Encode(std::string_view word) const {
    std::string code;
    EncodeInto(word, code);
    return code;
}

// The tree, the lists and the first-byte index describe the same rules, so they have to be emptied
// together.
void TPhoneticsMap::ClearRules() {
    TReplaceNode::ClearRules();
    for (auto& rules : rulesByFirst_) {
        rules.clear();
    }
    firstBytes_.fill(TFirstByte{});
    // The root's own rule (an empty source) outlives a clear, as in the tree.
    longestReplacement_ = EndsRule() ? ReplacementText().size() : 0;
}

void TPhoneticsMap::AddRule(std::string_view source, std::string_view replacement,
                            std::int32_t consumedLength) {
    TReplaceNode::AddRule(source, replacement, consumedLength);
    // This is an upper bound: replacing a rule with a shorter text does not lower it. A value that
    // is too high only makes the matcher stop later.
    longestReplacement_ = std::max(longestReplacement_, replacement.size());
    // An empty source has no first byte to be listed under. EncodeListed reads that rule from the
    // root instead.
    if (source.empty()) {
        return;
    }
    const unsigned char first = static_cast<unsigned char>(source.front());
    auto& rules = rulesByFirst_[first];
    auto same = std::find_if(rules.begin(), rules.end(),
                             [&](const TListedRule& rule) { return rule.source == source; });
    // Overwriting in place leaves the source, and so the list order and the index, unchanged.
    if (same != rules.end()) {
        same->replacement = std::string(replacement);
        same->consumed = consumedLength;
        return;
    }
    // Inserting before the first shorter source keeps longest first, and sources of equal length
    // stay in the order they were added.
    auto at = std::find_if(rules.begin(), rules.end(), [&](const TListedRule& rule) {
        return rule.source.size() < source.size();
    });
    rules.insert(at, TListedRule{std::string(source), std::string(replacement), consumedLength});
    TFirstByte& entry = firstBytes_[first];
    // Rebuilt in full because an insertion shifts positions. In the English table "c" is added at
    // index 5 and moves to 6 when "ck" goes in before it.
    entry = TFirstByte{};
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (rules[i].source.size() == 1) {
            entry.single = static_cast<std::int32_t>(i);
        } else {
            const unsigned char second = static_cast<unsigned char>(rules[i].source[1]);
            entry.hasLonger = true;
            // The 256 possible second bytes are spread over four 64-bit words. For 'h', which is
            // 104, this sets bit 40 of word 1.
            entry.seconds[second >> 6] |= std::uint64_t{1} << (second & 63);
        }
    }
}

bool TPhoneticsMap::UsesListedRules() const {
    // A derived map may find rules its own way; only this class's lookup is
    // known to match the lists.
    return typeid(*this) == typeid(TPhoneticsMap);
}

// Must give the same code as EncodeThroughTree, so a change to the limits or the repeat test
// belongs in both. English "nation" keeps "na", takes x from "tio" while consuming only the t,
// skips i and o, then adds n, which makes "naxn".
template <class Sink>
void TPhoneticsMap::EncodeListed(std::string_view word, Sink& sink,
                                 const TEncodeState* resume) const {
    const TCodePage& page = TCodePage::Active();
    const std::size_t size = word.size();
    TEncodeState at;
    if (resume) {
        at = *resume;
    } else {
        if (size == 0) {
            return;
        }
        const std::size_t keep =
            std::min<std::size_t>(static_cast<std::size_t>(prefixDepth_), size);
        // Prefix bytes bypass the rules and are not charged to the budget. The last one still
        // counts for the repeat test below.
        for (std::size_t i = 0; i < keep; ++i) {
            at.last = page.Lower(word[i]);
            if (!sink.Put(at.last, i + 1)) {
                return;
            }
        }
        at.haveLast = keep > 0;
        at.pos = keep;
        at.seen = keep;
        at.budget = codeLimit_;
    }
    std::size_t& pos = at.pos;
    while (pos < size) {
        // Called before the lookup changes anything, so a sink can store the state and later
        // resume from exactly this point.
        if (sink.Mark(at, longestReplacement_)) {
            return;
        }
        // The longest listed source that the lower-cased input starts with,
        // else the root's own rule.
        const std::string* replacement = nullptr;
        std::int32_t consumed = 0;
        const std::size_t left = size - pos;
        const unsigned char first = static_cast<unsigned char>(page.Lower(word[pos]));
        const std::vector<TListedRule>& rules = rulesByFirst_[first];
        const TFirstByte& entry = firstBytes_[first];
        at.seen = std::max(at.seen, pos + 1);
        // The second byte matters even when the word ends before it. For "dat" the t sets seen to
        // 4 in a 3-byte word, because a following h would select "th" instead.
        if (entry.hasLonger) {
            at.seen = std::max(at.seen, pos + 2);
        }
        // If the second byte begins no longer source, the list scan is skipped. Otherwise the scan
        // also reaches the one-byte rule, which stands last and matches at once.
        if (entry.hasLonger && left >= 2 &&
            entry.HasSecond(static_cast<unsigned char>(page.Lower(word[pos + 1])))) {
            for (const TListedRule& rule : rules) {
                const std::size_t n = rule.source.size();
                if (n > left) {
                    // Depends on where the word ends.
                    at.seen = std::max(at.seen, pos + n);
                    continue;
                }
                std::size_t k = 1;
                while (k < n && rule.source[k] == page.Lower(word[pos + k])) {
                    ++k;
                }
                // The byte that failed to match was read too, so it counts as seen, but never
                // beyond the end of this source.
                at.seen = std::max(at.seen, pos + std::min(k + 1, n));
                if (k == n) {
                    replacement = &rule.replacement;
                    consumed = rule.consumed;
                    break;
                }
            }
        } else if (entry.single >= 0) {
            // No longer source can match here.
            const TListedRule& rule = rules[static_cast<std::size_t>(entry.single)];
            replacement = &rule.replacement;
            consumed = rule.consumed;
        }
        // A byte without a rule is dropped and leaves the last emitted byte as it was, so equal
        // sounds on either side of it still collapse.
        if (!replacement) {
            if (!EndsRule()) {
                ++pos;
                continue;
            }
            replacement = &ReplacementText();
            consumed = ConsumedLength();
        }
        // Only rules that consume one byte collapse, and a skipped repeat costs no budget. English
        // "dated" gives "dat": the final d maps to t, which was the last byte emitted.
        if (collapseRepeats_ && at.haveLast && consumed == 1 && !replacement->empty() &&
            replacement->front() == at.last) {
            ++pos;
            continue;
        }
        for (char c : *replacement) {
            if (!sink.Put(c, at.seen)) {
                return;
            }
            at.last = c;
            at.haveLast = true;
        }
        // A replacement is put out whole before the limit is tested, so the code can run past the
        // limit. With 1 left, "ks" still adds both bytes.
        at.budget -= static_cast<std::int32_t>(replacement->size());
        if (at.budget <= 0) {
            break;
        }
        // A rule consumes at least one byte, so the loop always advances.
        pos += static_cast<std::size_t>(consumed > 0 ? consumed : 1);
    }
}

namespace {

struct TStringSink {
    std::string* code;
    bool Put(char c, std::size_t) {
        code->push_back(c);
        return true;
    }
    // Building the code needs all of its bytes, so this sink never ends the encoding early.
    bool Mark(const auto&, std::size_t) const { return false; }
};

// Compares bytes as they are produced and stores none of them. After a mismatch it keeps counting,
// since the caller must still tell a longer code from one that is not.
struct TMatchSink {
    std::string_view target;
    std::size_t length = 0;
    bool same = true;
    bool longer = false;
    // Where the code stopped being a start of the target: one past the last
    // input byte that the decision to put the differing byte depended on.
    std::size_t differsAt = SIZE_MAX;
    // `seen`: one past the last input byte the byte's value depended on.
    bool Put(char c, std::size_t seen) {
        // This test comes first and makes the indexing of the target below valid.
        if (length >= target.size()) {
            longer = true;
            // An earlier mismatch may already have settled the difference, so the smaller position
            // is kept.
            differsAt = std::min(differsAt, seen);
            return false;
        }
        if (same && target[length] != c) {
            same = false;
            differsAt = seen;
        }
        ++length;
        return true;
    }
    // Once the code differs, only its length matters: the rest of the code
    // is at most budget - 1 bytes plus one replacement.
    bool Mark(const auto& state, std::size_t longestReplacement) const {
        return FitsAnyway(same, length, state.budget, longestReplacement, target.size());
    }
    // The budget is spent only while positive, so at most budget - 1 bytes can precede a final
    // replacement. With length 4, budget 3 and a longest replacement of 2, the code ends at 8
    // bytes or fewer, and a target of 8 settles the answer.
    static bool FitsAnyway(bool same, std::size_t length, std::int32_t budget,
                           std::size_t longestReplacement, std::size_t targetSize) {
        if (same) {
            return false;
        }
        // The clamp covers a code limit of 0 or below, where one replacement can still be emitted.
        const std::size_t rest =
            static_cast<std::size_t>(std::max(budget - 1, 0)) + longestReplacement;
        return length + rest <= targetSize;
    }
};

} // namespace

void TPhoneticsMap::EncodeInto(std::string_view word, std::string& code) const {
    if (!UsesListedRules()) {
        EncodeThroughTree(word, code);
        return;
    }
    code.clear();
    TStringSink sink{&code};
    EncodeListed(word, sink, nullptr);
}

// A code that is a proper start of the target counts as NotLonger, not Equal.
TPhoneticsMap::TCodeMatch TPhoneticsMap::MatchCode(std::string_view word,
                                                   std::string_view target) const {
    if (!UsesListedRules()) {
        std::string code;
        EncodeThroughTree(word, code);
        if (code == target) {
            return TCodeMatch::Equal;
        }
        return code.size() <= target.size() ? TCodeMatch::NotLonger : TCodeMatch::Longer;
    }
    TMatchSink sink{target};
    EncodeListed(word, sink, nullptr);
    if (sink.longer) {
        return TCodeMatch::Longer;
    }
    return sink.same && sink.length == target.size() ? TCodeMatch::Equal : TCodeMatch::NotLonger;
}

// FindRule is virtual and receives the whole lower-cased word, so a derived map can look at
// context on both sides of the position.
void TPhoneticsMap::EncodeThroughTree(std::string_view word, std::string& code) const {
    code.clear();
    const TCodePage& page = TCodePage::Active();
    // Lower-case into a stack buffer for the usual word lengths.
    char small[256];
    std::string large;
    char* lower = small;
    if (word.size() > sizeof small) {
        large.resize(word.size());
        lower = large.data();
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        lower[i] = page.Lower(word[i]);
    }
    std::string_view rest(lower, word.size());
    if (rest.empty()) {
        return;
    }
    std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(prefixDepth_), rest.size());
    code.append(rest.substr(0, keep));
    std::size_t pos = keep;
    std::int32_t budget = codeLimit_;
    while (pos < rest.size()) {
        std::string_view replacement;
        std::int32_t consumed = 0;
        // The root's own rule is already part of this lookup, so failure means that the byte is
        // dropped.
        if (!FindRule(rest, pos, replacement, consumed)) {
            ++pos;
            continue;
        }
        if (collapseRepeats_ && !code.empty() && consumed == 1 && !replacement.empty() &&
            replacement.front() == code.back()) {
            ++pos;
            continue;
        }
        code.append(replacement);
        budget -= static_cast<std::int32_t>(replacement.size());
        if (budget <= 0) {
            break;
        }
        // A rule consumes at least one byte, so the loop always advances.
        pos += static_cast<std::size_t>(consumed > 0 ? consumed : 1);
    }
}

// EncodeListed is a template over the sink type, so this Mark replaces the base one without being
// virtual.
struct TPhoneticCodeMatcher::TSink : TMatchSink {
    std::vector<TSnapshot>* snapshots;
    bool Mark(const TPhoneticsMap::TEncodeState& state, std::size_t longestReplacement) {
        // Recorded before the stop test, so the point where encoding ended early is also available
        // for resuming.
        snapshots->push_back(TSnapshot{state, length, same, differsAt});
        return TMatchSink::Mark(state, longestReplacement);
    }
};

// The target is copied but the map is only pointed to, so the map must outlive the matcher. Its
// rules and settings must also stay unchanged between Match calls, because the snapshots hold
// results computed from them.
TPhoneticCodeMatcher::TPhoneticCodeMatcher(const TPhoneticsMap& map, std::string_view target)
    : map_(&map), listed_(map.UsesListedRules()), target_(target) {}

TPhoneticsMap::TCodeMatch TPhoneticCodeMatcher::Match(std::string_view word, std::size_t unchanged,
                                                      bool* noneBelow) {
    using TCodeMatch = TPhoneticsMap::TCodeMatch;
    // False stands for "not known", and the tree path below returns with that answer.
    if (noneBelow) {
        *noneBelow = false;
    }
    if (!listed_) {
        return map_->MatchCode(word, target_);
    }
    // A state whose decisions depended only on bytes of the shared start,
    // and that stands inside it, holds for this word too.
    const std::size_t most = std::min(previous_.size(), word.size());
    // The caller's count is taken without comparing those bytes, so too high a value would keep
    // snapshots that do not fit this word.
    std::size_t shared = std::min(unchanged, most);
    while (shared < most && previous_[shared] == word[shared]) {
        ++shared;
    }
    // Both pos and seen only grow along the list, so removing from the back is enough. After
    // "dating", the word "dates" shares 3 bytes: the snapshot behind the t had seen 5 and goes,
    // while the one at position 2 stays.
    while (!snapshots_.empty() &&
           std::max(snapshots_.back().state.seen, snapshots_.back().state.pos) > shared) {
        snapshots_.pop_back();
    }
    // Assigned only after the comparison above, which still needs the old word.
    previous_.assign(word);
    TSink sink{{target_}, &snapshots_};
    const TPhoneticsMap::TEncodeState* resume = nullptr;
    TPhoneticsMap::TEncodeState from;
    if (!snapshots_.empty()) {
        // Resume at the lookup of the last snapshot, which Mark records again.
        const TSnapshot last = snapshots_.back();
        snapshots_.pop_back();
        from = last.state;
        resume = &from;
        // The comparison so far is restored with the position. The longer flag needs no saving,
        // because encoding ends as soon as it is set.
        sink.length = last.length;
        sink.same = last.same;
        sink.differsAt = last.differsAt;
    }
    // With English rules and the target "dap", "data" differs at a t decided by its first 4 bytes,
    // so no word starting with it can match. For "dat" alone that decision reaches to byte 4, past
    // its end, so longer words stay open.
    map_->EncodeListed(word, sink, resume);
    // A difference decided by bytes of this word alone holds for every word
    // that starts with it: their codes start with the same bytes.
    if (noneBelow) {
        *noneBelow = sink.differsAt <= word.size();
    }
    if (sink.longer) {
        return TCodeMatch::Longer;
    }
    return sink.same && sink.length == target_.size() ? TCodeMatch::Equal : TCodeMatch::NotLonger;
}

// Both limits must hold, and the word length is counted in bytes.
bool TPhoneticsMap::DistanceAcceptable(std::string_view word, std::int32_t distance) const {
    if (distance > maxDistance_) {
        return false;
    }
    if (distanceDivisor_ <= 0) {
        return true;
    }
    // The division rounds down: with the default divisor 2, a 5-byte word allows a distance of 2
    // and a 1-byte word allows 0. From 8 bytes on, the default maximum of 4 is what limits it.
    return distance <= static_cast<std::int32_t>(word.size()) / distanceDivisor_;
}

} // namespace lexmend
