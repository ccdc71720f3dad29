// Main dictionary speed: IsWord on American.zvm for known and unknown words
// and for the words of a text (single thread, lookups per second, heap
// allocations per lookup), the near-word walks (is a word within two edits,
// every word within two edits), and the time and size of compiling
// American.zvm from the word list.
//   bench_dictionary                     Google Benchmark timings
//   bench_dictionary --count KIND N      N lookups of KIND (known, unknown or
//                                        text) in RunLookups and nothing else
//                                        timed, for instruction counts under
//                                        valgrind --tool=callgrind
//                                        --toggle-collect='*RunLookups*'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "dictionaries/DictionaryCompiler.h"
#include "dictionaries/MainDictionary.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

std::atomic<std::size_t> gAllocations{0};

const std::string kWordList = "/usr/share/dict/american-english";
const std::string kDictionary = std::string(LEXMEND_BIN_DIR) + "/American.zvm";

// An English text whose words are looked up in reading order, as a check
// run does (Debian's base system ships it).
const std::string kText = "/usr/share/common-licenses/GPL-3";

struct TWords {
    std::vector<std::string> known, unknown, text;
};

const TWords& Words(lexmend::TMainDictionary& d) {
    static TWords words = [&] {
        TWords w;
        d.SetMapped(true); // the near misses are looked up
        std::string text = lexmend::ReadFileToString(kWordList).value_or("");
        const lexmend::TCodePage& page = lexmend::TCodePage::Get(1252);
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            std::size_t lost = 0;
            std::string word = page.FromUtf8(text.substr(start, end - start), &lost);
            start = end + 1;
            if (word.empty() || lost) {
                continue;
            }
            w.known.push_back(word);
            // A near miss: the last two letters exchanged, or a letter added.
            std::string miss = word;
            if (miss.size() >= 2 && miss[miss.size() - 1] != miss[miss.size() - 2]) {
                std::swap(miss[miss.size() - 1], miss[miss.size() - 2]);
            } else {
                miss.push_back('q');
            }
            if (!d.IsWord(miss)) {
                w.unknown.push_back(miss);
            }
        }
        std::string prose = lexmend::ReadFileToString(kText).value_or("");
        std::string word;
        for (char c : prose) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'') {
                word.push_back(c);
            } else if (!word.empty()) {
                w.text.push_back(word);
                word.clear();
            }
        }
        // Random order, so the lookups do not walk the tree in file order.
        std::mt19937 rng(42);
        std::shuffle(w.known.begin(), w.known.end(), rng);
        std::shuffle(w.unknown.begin(), w.unknown.end(), rng);
        return w;
    }();
    return words;
}

enum class TKind { Known, Unknown, Text };

const std::vector<std::string>& WordsOf(lexmend::TMainDictionary& d, TKind kind) {
    const TWords& all = Words(d);
    return kind == TKind::Known ? all.known : kind == TKind::Unknown ? all.unknown : all.text;
}

void Lookups(benchmark::State& state, TKind kind) {
    lexmend::TMainDictionary d;
    d.Open(kDictionary);
    if (d.DictionaryFile() != kDictionary) {
        state.SkipWithError("American.zvm is not built");
        return;
    }
    const std::vector<std::string>& words = WordsOf(d, kind);
    if (words.empty()) {
        state.SkipWithError("no word list");
        return;
    }
    // Mapping (and what it builds) is not part of a lookup.
    d.SetMapped(true);
    std::size_t i = 0, found = 0, lookups = 0;
    const std::size_t allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        found += d.IsWord(words[i]) ? 1 : 0;
        if (++i == words.size()) {
            i = 0;
        }
        ++lookups;
    }
    const std::size_t allocations = gAllocations.load() - allocationsBefore;
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(static_cast<std::int64_t>(lookups));
    state.counters["allocs_per_lookup"] =
        lookups ? static_cast<double>(allocations) / static_cast<double>(lookups) : 0.0;
    state.counters["found_ratio"] =
        lookups ? static_cast<double>(found) / static_cast<double>(lookups) : 0.0;
}

// Every word of the list once, in random order: the worst case for the cache.
void BM_IsWordKnown(benchmark::State& state) {
    Lookups(state, TKind::Known);
}
// Near misses of every word, in random order.
void BM_IsWordUnknown(benchmark::State& state) {
    Lookups(state, TKind::Unknown);
}
// The words of an English text in reading order.
void BM_IsWordText(benchmark::State& state) {
    Lookups(state, TKind::Text);
}

void BM_CompileAmerican(benchmark::State& state) {
    std::size_t bytes = 0, nodes = 0;
    for (auto _ : state) {
        lexmend::TDictionaryCompiler compiler(1252);
        compiler.SetLanguageId(1033);
        compiler.SetTitle("American English");
        compiler.AddWordListFile(kWordList);
        std::string image = compiler.Build();
        bytes = image.size();
        nodes = compiler.Stats().nodes;
        benchmark::DoNotOptimize(image.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["nodes"] = static_cast<double>(nodes);
}

// Words of 6 to 14 letters written backwards ("noitcnuf"), most of them
// far from every word, and words with two slips (the first two letters
// exchanged and the last left out), all near one.
struct TNearCases {
    std::vector<std::string> reversed, slipped;
};

const TNearCases& NearCases(lexmend::TMainDictionary& d) {
    static TNearCases cases = [&] {
        TNearCases c;
        const std::vector<std::string>& known = Words(d).known;
        for (std::size_t i = 0; i < known.size() && c.reversed.size() < 2000; i += 7) {
            const std::string& w = known[i];
            if (w.size() < 6 || w.size() > 14 || w.find('\'') != std::string::npos) {
                continue;
            }
            c.reversed.emplace_back(w.rbegin(), w.rend());
            std::string slip = w.substr(0, w.size() - 1);
            std::swap(slip[0], slip[1]);
            c.slipped.push_back(slip);
        }
        return c;
    }();
    return cases;
}

// The code profile's question for a word it does not know: is any word
// within two edits? `reversed` words are mostly far, so the walk must
// cover every branch that could still come near.
void NearWords(benchmark::State& state, bool reversed, bool listAll) {
    lexmend::TMainDictionary d;
    d.Open(kDictionary);
    if (d.DictionaryFile() != kDictionary) {
        state.SkipWithError("American.zvm is not built");
        return;
    }
    const TNearCases& cases = NearCases(d);
    const std::vector<std::string>& words = reversed ? cases.reversed : cases.slipped;
    if (words.empty()) {
        state.SkipWithError("no word list");
        return;
    }
    d.HasNearWord(words[0], 2, 1); // what the first walk builds is not timed
    std::size_t i = 0, near = 0, found = 0;
    for (auto _ : state) {
        if (listAll) {
            d.FindNearWords(words[i], 2, 8000, [&](std::string_view) { ++found; });
        } else {
            near += d.HasNearWord(words[i], 2, 200000).value_or(true) ? 1 : 0;
        }
        if (++i == words.size()) {
            i = 0;
        }
    }
    benchmark::DoNotOptimize(near + found);
    state.SetItemsProcessed(state.iterations());
    const double n = static_cast<double>(state.iterations());
    state.counters[listAll ? "words_per_walk" : "near_ratio"] =
        n > 0 ? static_cast<double>(listAll ? found : near) / n : 0.0;
}

void BM_HasNearWordReversed(benchmark::State& state) {
    NearWords(state, true, false);
}
void BM_HasNearWordSlipped(benchmark::State& state) {
    NearWords(state, false, false);
}
// Every word within two edits, as suggestions gather them.
void BM_FindNearWordsSlipped(benchmark::State& state) {
    NearWords(state, false, true);
}

BENCHMARK(BM_IsWordKnown);
BENCHMARK(BM_IsWordUnknown);
BENCHMARK(BM_IsWordText);
BENCHMARK(BM_HasNearWordReversed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HasNearWordSlipped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindNearWordsSlipped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompileAmerican)->Unit(benchmark::kMillisecond);

// `count` lookups cycling through `words`; kept out of line so that a
// profiler can count exactly this.
[[gnu::noinline]] std::size_t RunLookups(lexmend::TMainDictionary& d,
                                         const std::vector<std::string>& words, std::size_t count) {
    std::size_t found = 0;
    for (std::size_t n = 0, i = 0; n < count; ++n) {
        found += d.IsWord(words[i]) ? 1 : 0;
        if (++i == words.size()) {
            i = 0;
        }
    }
    return found;
}

int CountLookups(const char* kindName, const char* countText) {
    const TKind kind = std::strcmp(kindName, "known") == 0     ? TKind::Known
                       : std::strcmp(kindName, "unknown") == 0 ? TKind::Unknown
                       : std::strcmp(kindName, "text") == 0    ? TKind::Text
                                                               : static_cast<TKind>(-1);
    const std::size_t count = std::strtoull(countText, nullptr, 10);
    if (static_cast<int>(kind) < 0 || count == 0) {
        std::fprintf(stderr, "usage: bench_dictionary --count known|unknown|text N\n");
        return 2;
    }
    lexmend::TMainDictionary d;
    d.Open(kDictionary);
    if (d.DictionaryFile() != kDictionary) {
        std::fprintf(stderr, "bench_dictionary: %s is not built\n", kDictionary.c_str());
        return 2;
    }
    const std::vector<std::string>& words = WordsOf(d, kind);
    if (words.empty()) {
        std::fprintf(stderr, "bench_dictionary: no word list\n");
        return 2;
    }
    const std::size_t found = RunLookups(d, words, count);
    std::printf("%s: %zu lookups, %zu found\n", kindName, count, found);
    return 0;
}

} // namespace

// Counts heap allocations, so the lookups can show they make none.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--count") == 0) {
        return CountLookups(argv[2], argv[3]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
