// Main dictionary compiler: builds the character tree, compresses runs,
// numbers the nodes by section and packs the file.
#include "dictionaries/DictionaryCompiler.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "dictionaries/DictionaryUtil.h"
#include "dictionaries/ZvmLayout.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/TextLines.h"

namespace lexmend {

namespace {

constexpr std::size_t kProgressWords = 50000;

void PutLe16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutLe32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// One character of the uncompressed tree; children sorted by character.
struct TTrieNode {
    std::uint8_t c = 0;
    bool endsWord = false;
    std::vector<std::uint32_t> children;
};

// One node of the file: its character, extra characters and children.
struct TPackedNode {
    std::uint8_t c = 0;
    bool endsWord = false;
    std::string extra;
    std::vector<std::uint32_t> children; // packed node ids
    std::uint32_t index = 0;             // global index in the file
};

class TPacker {
public:
    explicit TPacker(const std::vector<TTrieNode>& trie) : trie_(trie) {}

    // Packs the subtree of trie node t; returns its packed id.
    std::uint32_t Pack(std::uint32_t t, int level) {
        // Words are at most 500 bytes, so the recursion stays shallow.
        const std::uint32_t id = static_cast<std::uint32_t>(packed_.size());
        packed_.emplace_back();
        packed_[id].c = trie_[t].c;
        packed_[id].endsWord = trie_[t].endsWord;
        std::uint32_t tail = t;
        std::string extra;
        if (level >= 2) {
            // A chain of single children where no word ends becomes extra characters.
            while (extra.size() < kZvmMaxExtra && trie_[tail].children.size() == 1 &&
                   !trie_[trie_[tail].children[0]].endsWord) {
                tail = trie_[tail].children[0];
                extra.push_back(static_cast<char>(trie_[tail].c));
            }
        }
        std::vector<std::uint32_t> children;
        children.reserve(trie_[tail].children.size());
        for (std::uint32_t child : trie_[tail].children) {
            children.push_back(Pack(child, level + 1));
        }
        packed_[id].extra = std::move(extra);
        packed_[id].children = std::move(children);
        return id;
    }

    std::vector<TPackedNode>& Packed() { return packed_; }

private:
    const std::vector<TTrieNode>& trie_;
    std::vector<TPackedNode> packed_;
};

// The words sorted, without duplicates.
std::vector<std::string> SortedWords(std::vector<std::string> words, std::size_t& duplicates) {
    std::sort(words.begin(), words.end());
    auto last = std::unique(words.begin(), words.end());
    duplicates = static_cast<std::size_t>(words.end() - last);
    words.erase(last, words.end());
    return words;
}

// The plain tree. Words are sorted, so a matching child is always the last one.
std::vector<TTrieNode> BuildTrie(const std::vector<std::string>& words) {
    std::vector<TTrieNode> trie(1);
    for (const std::string& w : words) {
        std::uint32_t node = 0;
        for (char ch : w) {
            const std::uint8_t c = static_cast<std::uint8_t>(ch);
            auto& kids = trie[node].children;
            if (!kids.empty() && trie[kids.back()].c == c) {
                node = kids.back();
                continue;
            }
            const std::uint32_t id = static_cast<std::uint32_t>(trie.size());
            trie[node].children.push_back(id);
            trie.emplace_back();
            trie.back().c = c;
            node = id;
        }
        trie[node].endsWord = true;
    }
    return trie;
}

// Children are stored with the most words below them first (ties in byte
// order), so look-ups scan fewer siblings. Children have larger ids than
// their parent, so one backward pass counts the words below each node.
void OrderChildrenByWords(std::vector<TTrieNode>& trie) {
    std::vector<std::uint32_t> below(trie.size(), 0);
    for (std::size_t id = trie.size(); id-- > 0;) {
        below[id] += trie[id].endsWord ? 1 : 0;
        for (std::uint32_t child : trie[id].children) {
            below[id] += below[child];
        }
    }
    for (TTrieNode& n : trie) {
        std::stable_sort(n.children.begin(), n.children.end(),
                         [&](std::uint32_t x, std::uint32_t y) { return below[x] > below[y]; });
    }
}

// Bytes the linkage block of `nodes` takes (a count byte for longer lists,
// then one link per child).
std::uint64_t LinkageEstimate(const std::vector<TPackedNode>& nodes) {
    const bool wide = nodes.size() >= kMainWideLinkNodes;
    std::uint64_t bytes = 0;
    for (const TPackedNode& n : nodes) {
        if (n.children.size() >= 2) {
            bytes += (n.children.size() > kZvmMaxInlineCount ? 1 : 0) +
                     n.children.size() * (wide ? 3 : 2);
        }
    }
    return bytes;
}

// Stores each distinct subtree once: nodes with the same character, extra
// characters, word end and children become one node that every parent
// links to. Look-ups follow links by index, so a shared subtree reads as
// its copies did. Ids of the result are compact, the root first.
std::vector<TPackedNode> ShareSubtrees(std::vector<TPackedNode>& nodes) {
    // Children have larger ids than their parent (the packer numbers in
    // preorder), so one backward pass sees every child before its parent.
    std::vector<std::uint32_t> canonical(nodes.size());
    std::unordered_map<std::string, std::uint32_t> seen;
    std::string key;
    for (std::size_t id = nodes.size(); id-- > 0;) {
        TPackedNode& n = nodes[id];
        for (std::uint32_t& child : n.children) {
            child = canonical[child];
        }
        key.assign(1, static_cast<char>(n.c));
        key.push_back(n.endsWord ? 1 : 0);
        key.push_back(static_cast<char>(n.extra.size()));
        key += n.extra;
        for (std::uint32_t child : n.children) {
            key.append(reinterpret_cast<const char*>(&child), sizeof child);
        }
        canonical[id] = seen.try_emplace(key, static_cast<std::uint32_t>(id)).first->second;
    }
    std::vector<std::uint32_t> compact(nodes.size(), UINT32_MAX);
    std::vector<TPackedNode> out;
    std::deque<std::uint32_t> queue{0};
    compact[0] = 0;
    out.push_back(nodes[0]);
    while (!queue.empty()) {
        const std::uint32_t id = queue.front();
        queue.pop_front();
        for (std::uint32_t child : nodes[id].children) {
            if (compact[child] == UINT32_MAX) {
                compact[child] = static_cast<std::uint32_t>(out.size());
                out.push_back(nodes[child]);
                queue.push_back(child);
            }
        }
    }
    for (TPackedNode& n : out) {
        for (std::uint32_t& child : n.children) {
            child = compact[child];
        }
    }
    return out;
}

using TSectionCounts = std::array<std::uint32_t, kZvmSectionCount>;

// Global indices: breadth-first order, grouped by section. Sets each node's
// index; returns the packed ids by index and the node count of each section.
std::vector<std::uint32_t> NumberNodes(std::vector<TPackedNode>& nodes, TSectionCounts& counts) {
    std::vector<std::uint32_t> order;
    order.reserve(nodes.size());
    // Shared subtrees are reached more than once and placed once.
    std::vector<bool> placed(nodes.size(), false);
    std::deque<std::uint32_t> queue{0};
    placed[0] = true;
    while (!queue.empty()) {
        std::uint32_t id = queue.front();
        queue.pop_front();
        order.push_back(id);
        for (std::uint32_t child : nodes[id].children) {
            if (!placed[child]) {
                placed[child] = true;
                queue.push_back(child);
            }
        }
    }
    counts = {};
    for (std::uint32_t id : order) {
        ++counts[nodes[id].extra.size()];
    }
    TSectionCounts next{};
    for (int k = 1; k < kZvmSectionCount; ++k) {
        next[k] = next[k - 1] + counts[k - 1];
    }
    std::vector<std::uint32_t> byIndex(nodes.size());
    for (std::uint32_t id : order) {
        const std::uint32_t index = next[nodes[id].extra.size()]++;
        nodes[id].index = index;
        byIndex[index] = id;
    }
    return byIndex;
}

// The linkage block, in node index order, and the node words.
std::string BuildLinkage(const std::vector<TPackedNode>& nodes,
                         const std::vector<std::uint32_t>& byIndex, bool wide,
                         std::vector<std::uint32_t>& nodeWords) {
    std::string linkage;
    const std::size_t total = byIndex.size();
    nodeWords.assign(total, 0);
    for (std::uint32_t index = 0; index < total; ++index) {
        const TPackedNode& n = nodes[byIndex[index]];
        const std::size_t childCount = n.children.size();
        std::uint32_t count = 0;
        std::uint32_t reference = kMainNoChildren;
        if (childCount == 1) {
            count = 1;
            reference = nodes[n.children[0]].index;
        } else if (childCount >= 2) {
            reference = static_cast<std::uint32_t>(linkage.size());
            if (childCount <= kZvmMaxInlineCount) {
                count = static_cast<std::uint32_t>(childCount);
            } else {
                linkage.push_back(static_cast<char>(childCount));
            }
            for (std::uint32_t child : n.children) {
                ZvmAppendLink(linkage, nodes[child].index, wide);
            }
            if (reference >= kMainNoChildren) {
                throw Exception("the word list makes a linkage block larger than a dictionary "
                                "file can hold; split it");
            }
        }
        nodeWords[index] = ZvmNodeWord(n.c, reference, count, n.endsWord);
    }
    return linkage;
}

// The first-letter table: an entry for each of the root's children.
std::string FirstLetterTable(const std::vector<TPackedNode>& nodes,
                             const std::vector<std::uint32_t>& nodeWords) {
    std::string table(kZvmFirstLetterTableSize, '\0');
    for (std::uint32_t child : nodes[0].children) {
        const TPackedNode& n = nodes[child];
        char* entry = table.data() + kZvmFirstLetterEntry * n.c;
        entry[kZvmFirstLetterEndsWord] = n.endsWord ? 1 : 0;
        entry[kZvmFirstLetterCount] = static_cast<char>(n.children.size());
        std::uint32_t reference = 0;
        if (n.children.size() == 1) {
            reference = nodes[n.children[0]].index;
        } else if (n.children.size() >= 2) {
            reference = ZvmNodeReference(nodeWords[n.index]);
            if (n.children.size() > kZvmMaxInlineCount) {
                ++reference; // past the count byte
            }
        }
        for (int i = 0; i < 4; ++i) {
            entry[kZvmFirstLetterReference + i] = static_cast<char>((reference >> (8 * i)) & 0xFF);
        }
    }
    return table;
}

// The file: header block, title, counts, the sections, the linkage block,
// the first-letter table and the reserved block.
std::string PackFile(const std::u16string& title, std::int32_t languageId, std::uint32_t wordCount,
                     const TSectionCounts& counts, const std::vector<TPackedNode>& nodes,
                     const std::vector<std::uint32_t>& byIndex,
                     const std::vector<std::uint32_t>& nodeWords, const std::string& linkage) {
    std::string out(kMainHeaderBlock, '\0');
    std::string_view banner = MainDictionaryBanner();
    std::copy(banner.begin(), banner.end(), out.begin());
    out.push_back(static_cast<char>(title.size()));
    for (char16_t unit : title) {
        PutLe16(out, unit);
    }
    PutLe16(out, 0);
    PutLe32(out, static_cast<std::uint32_t>(languageId));
    PutLe32(out, wordCount);
    PutLe32(out, static_cast<std::uint32_t>(byIndex.size()));
    for (std::uint32_t c : counts) {
        PutLe32(out, c);
    }
    for (std::uint32_t index = 0; index < byIndex.size(); ++index) {
        PutLe32(out, nodeWords[index]);
        out.append(nodes[byIndex[index]].extra);
    }
    PutLe32(out, static_cast<std::uint32_t>(linkage.size()));
    out.append(linkage);
    out.append(FirstLetterTable(nodes, nodeWords));
    out.append(kZvmReservedTableSize, '\0');
    return out;
}

} // namespace

TDictionaryCompiler::TDictionaryCompiler(int codePage) : codePage_(codePage) {
    TCodePage::Get(codePage); // refuses an unknown code page
}

void TDictionaryCompiler::SetTitle(std::string_view utf8Title) {
    std::u16string title;
    std::size_t i = 0;
    while (i < utf8Title.size()) {
        // Decode one UTF-8 sequence; invalid bytes become U+FFFD.
        unsigned char b = static_cast<unsigned char>(utf8Title[i]);
        char32_t u = 0xFFFD;
        std::size_t len = b < 0x80         ? 1
                          : (b >> 5) == 6  ? 2
                          : (b >> 4) == 14 ? 3
                          : (b >> 3) == 30 ? 4
                                           : 0;
        if (len == 0 || i + len > utf8Title.size() || !IsValidUtf8(utf8Title.substr(i, len))) {
            len = 1;
        } else if (len == 1) {
            u = b;
        } else {
            u = b & (0x7F >> len);
            for (std::size_t k = 1; k < len; ++k) {
                u = (u << 6) | (static_cast<unsigned char>(utf8Title[i + k]) & 0x3F);
            }
        }
        i += len;
        if (u >= 0x10000) {
            u -= 0x10000;
            title.push_back(static_cast<char16_t>(0xD800 + (u >> 10)));
            title.push_back(static_cast<char16_t>(0xDC00 + (u & 0x3FF)));
        } else {
            title.push_back(static_cast<char16_t>(u));
        }
    }
    if (title.size() > 255) {
        throw Exception("the dictionary title is longer than 255 characters; shorten it");
    }
    title_ = std::move(title);
}

bool TDictionaryCompiler::AddWord(std::string_view word) {
    const bool usable = !word.empty() && word.size() <= kMaxWordBytes &&
                        std::none_of(word.begin(), word.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (!usable) {
        ++stats_.skipped;
        return false;
    }
    words_.emplace_back(word);
    return true;
}

bool TDictionaryCompiler::AddUtf8Word(std::string_view utf8) {
    std::size_t lost = 0;
    std::string word = TCodePage::Get(codePage_).FromUtf8(utf8, &lost);
    if (lost > 0) {
        ++stats_.skipped;
        return false;
    }
    return AddWord(word);
}

void TDictionaryCompiler::AddWordListFile(const std::string& path) {
    std::optional<std::string> text = ReadFileToString(path);
    if (!text) {
        throw Exception("cannot read the word list '" + path + "'; check that the file exists");
    }
    TTextLines reader(StripUtf8Bom(*text));
    std::size_t lines = 0;
    for (std::string_view line; reader.Next(line);) {
        if (line.empty()) {
            continue;
        }
        AddUtf8Word(line);
        ++lines;
    }
    if (lines >= kProgressWords && OnProgress) {
        OnProgress("read " + std::to_string(lines) + " words from " + path);
    }
}

std::string TDictionaryCompiler::Build() {
    const std::size_t skipped = stats_.skipped;
    stats_ = TStats{};
    stats_.skipped = skipped;
    const std::vector<std::string> words = SortedWords(words_, stats_.duplicates);
    stats_.words = words.size();

    std::vector<TTrieNode> trie = BuildTrie(words);
    OrderChildrenByWords(trie);
    TPacker packer(trie);
    packer.Pack(0, 0);
    std::vector<TPackedNode>& nodes = packer.Packed();
    std::vector<TTrieNode>().swap(trie);
    // A word list too large for the plain tree shares its common subtrees.
    if (nodes.size() > kMainNoChildren || LinkageEstimate(nodes) >= kMainNoChildren) {
        nodes = ShareSubtrees(nodes);
    }

    TSectionCounts counts{};
    const std::vector<std::uint32_t> byIndex = NumberNodes(nodes, counts);
    const std::uint32_t total = static_cast<std::uint32_t>(nodes.size());
    // Single-child references have 20 bits.
    if (total > kMainNoChildren) {
        throw Exception("the word list makes " + std::to_string(total) +
                        " tree nodes, more than a dictionary file can hold; split it");
    }
    std::vector<std::uint32_t> nodeWords;
    const std::string linkage =
        BuildLinkage(nodes, byIndex, total >= kMainWideLinkNodes, nodeWords);

    std::string out = PackFile(title_, languageId_, static_cast<std::uint32_t>(words.size()),
                               counts, nodes, byIndex, nodeWords, linkage);
    stats_.nodes = total;
    stats_.sections = counts;
    stats_.linkageBytes = static_cast<std::uint32_t>(linkage.size());
    stats_.fileBytes = out.size();
    if (OnProgress && words.size() >= kProgressWords) {
        OnProgress("built " + std::to_string(total) + " nodes for " + std::to_string(words.size()) +
                   " words");
    }
    return out;
}

void TDictionaryCompiler::WriteFile(const std::string& path) {
    WriteFileAtomic(path, Build());
}

} // namespace lexmend
