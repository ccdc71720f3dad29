// Lexing throughput of the Pascal and C++ rule sets on real source trees:
// from lines split beforehand, and (Store) from each unit's text put into a
// line store first, as the check reads it.
//
// The Pascal trees come from Debian's fpc-source and lazarus-src packages
// (see bench/tokenizer.sh); LEXMEND_BENCH_PASCAL and LEXMEND_BENCH_CPP
// override the folders (colon-separated). Before timing, every file is
// checked for the property that the token texts of each line, concatenated,
// give the line back; files that break it are listed on stderr.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tokenizer/EasySourceParser.h"
#include "tokenizer/LineStore.h"
#include "tokenizer/RuleSets.h"

namespace {

using namespace lexmend;
namespace fs = std::filesystem;

// One source file held in both forms: lines feeds Lex and the check, text feeds LexStore. The
// parser is given a pointer to lines, so a unit must stay in place while it is being lexed. bytes
// is the size of text, line ends included.
struct TUnit {
    std::string path;
    std::string text;
    std::vector<std::string> lines;
    std::size_t bytes = 0;
};

struct TCorpus {
    std::vector<TUnit> units;
    std::size_t bytes = 0;
};

// Splits the variable at colons and drops empty items, so "a::b" gives a and b. An unset or empty
// variable gives the fallback; one holding only colons gives no folders at all.
std::vector<std::string> Roots(const char* env, std::vector<std::string> fallback) {
    const char* value = std::getenv(env);
    if (value == nullptr || *value == 0) {
        return fallback;
    }
    std::vector<std::string> roots;
    std::stringstream list(value);
    std::string item;
    while (std::getline(list, item, ':')) {
        if (!item.empty()) {
            roots.push_back(item);
        }
    }
    return roots;
}

// Compares in lower case, so "UNIT.PAS" matches ".pas"; the entries of exts must therefore be
// lower case and include the dot. An empty entry matches names without an extension.
bool HasExtension(const fs::path& p, const std::vector<std::string>& exts) {
    std::string ext = p.extension().string();
    for (char& c : ext) {
        // std::tolower is undefined for negative values, which a plain char above 127 can be,
        // hence the cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const std::string& e : exts) {
        if (ext == e) {
            return true;
        }
    }
    return false;
}

// Reads every matching file under the roots into memory, so that no disk access falls inside a
// timed loop. Roots that are not folders are skipped, and if none is left the corpus is empty,
// which Lex and LexStore report.
TCorpus Load(const std::vector<std::string>& roots, const std::vector<std::string>& exts) {
    TCorpus corpus;
    for (const std::string& root : roots) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) {
            continue;
        }
        // The error_code forms keep an unreadable folder from throwing. When construction or
        // increment fails, the iterator becomes the end iterator and the walk of this root stops
        // with what it has found.
        for (auto it = fs::recursive_directory_iterator(
                 root, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec || !it->is_regular_file(ec) || !HasExtension(it->path(), exts)) {
                continue;
            }
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream text;
            // For an empty file this inserts nothing and sets failbit on text, but str() still
            // returns an empty string and the unit is kept with 0 bytes.
            text << in.rdbuf();
            TUnit unit;
            unit.path = it->path().string();
            unit.text = text.str();
            unit.bytes = unit.text.size();
            unit.lines = SplitLines(unit.text);
            corpus.bytes += unit.bytes;
            corpus.units.push_back(std::move(unit));
        }
    }
    return corpus;
}

// Files whose lines do not come back from their token texts.
void CheckConcatenation(const TCorpus& corpus, std::string_view rules, const char* label) {
    // One parser serves all files: the rules are loaded once, then SetLines and Reset start it
    // afresh on each unit.
    TEasySourceParser parser;
    parser.SetRules(LoadRuleLines(rules));
    std::size_t broken = 0;
    for (const TUnit& unit : corpus.units) {
        parser.SetLines(&unit.lines);
        parser.Reset();
        // One string per source line; each token is appended to the one that LineIndex names, so
        // the result can be compared line by line.
        std::vector<std::string> rebuilt(unit.lines.size());
        while (parser.NextToken() != -1) {
            rebuilt[static_cast<std::size_t>(parser.LineIndex())] += parser.TokenView();
        }
        // The loop leaves on -1 without adding the text the parser then holds. If it still stands
        // on a line, that text is added here; the bound check keeps the index inside rebuilt.
        if (parser.LineIndex() < static_cast<int>(unit.lines.size())) {
            rebuilt[static_cast<std::size_t>(parser.LineIndex())] += parser.TokenView();
        }
        for (std::size_t i = 0; i < unit.lines.size(); ++i) {
            if (rebuilt[i] != unit.lines[i]) {
                std::fprintf(stderr, "%s: %s line %zu does not come back from its tokens\n", label,
                             unit.path.c_str(), i + 1);
                ++broken;
                // Stops at the first differing line, so broken counts files and not lines. The
                // file stays in the corpus and is timed all the same.
                break;
            }
        }
    }
    std::fprintf(stderr, "%s: %zu files, %.1f MB, %zu breaking the concatenation property\n", label,
                 corpus.units.size(), static_cast<double>(corpus.bytes) / 1e6, broken);
}

const TCorpus& PascalCorpus() {
    // Loaded and checked once, on the first call, and shared by the plain and Store benchmarks.
    // Google Benchmark may call a benchmark function several times to settle the iteration count,
    // and a local static keeps the files from being read again.
    static const TCorpus corpus = [] {
        TCorpus c = Load(Roots("LEXMEND_BENCH_PASCAL", {"/usr/share/fpcsrc", "/usr/lib/lazarus"}),
                         {".pas", ".pp", ".inc", ".lpr", ".dpr"});
        CheckConcatenation(c, kPascalRules, "pascal");
        return c;
    }();
    return corpus;
}

const TCorpus& CppCorpus() {
    static const TCorpus corpus = [] {
        TCorpus c = Load(Roots("LEXMEND_BENCH_CPP", {"/usr/include/c++"}),
                         {"", ".h", ".hpp", ".tcc", ".cc", ".cpp"});
        CheckConcatenation(c, kCppRules, "cpp");
        return c;
    }();
    return corpus;
}

// Bytes, files and tokens a second of a lexing benchmark.
void Report(benchmark::State& state, const TCorpus& corpus, std::size_t tokens) {
    benchmark::DoNotOptimize(tokens);
    // Every iteration lexes the whole corpus: 3 iterations over 10 MB make 30 MB. tokens has
    // already been summed over all iterations, so it is not multiplied; kIsRate divides it by the
    // elapsed time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.bytes));
    state.counters["files"] = static_cast<double>(corpus.units.size());
    state.counters["tokens/s"] =
        benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}

// Times lexing alone: the lines are split and the rules loaded before the loop. An empty corpus is
// reported as an error before the loop is entered.
void Lex(benchmark::State& state, const TCorpus& corpus, std::string_view rules) {
    if (corpus.units.empty()) {
        state.SkipWithError("no source files found: run bench/tokenizer.sh or set the folders");
        return;
    }
    TEasySourceParser parser;
    parser.SetRules(LoadRuleLines(rules));
    std::size_t tokens = 0;
    for (auto _ : state) {
        for (const TUnit& unit : corpus.units) {
            parser.SetLines(&unit.lines);
            parser.Reset();
            while (parser.NextToken() != -1) {
                ++tokens;
            }
        }
    }
    Report(state, corpus, tokens);
}

// As the check reads a unit: its text split into a line store, then lexed
// from the store.
void LexStore(benchmark::State& state, const TCorpus& corpus, std::string_view rules) {
    if (corpus.units.empty()) {
        state.SkipWithError("no source files found: run bench/tokenizer.sh or set the folders");
        return;
    }
    TEasySourceParser parser;
    parser.SetRules(LoadRuleLines(rules));
    // Reused for all units, so whatever storage it keeps carries over from one to the next.
    TLineStore store;
    std::size_t tokens = 0;
    for (auto _ : state) {
        for (const TUnit& unit : corpus.units) {
            // Inside the timed loop on purpose, since the splitting is part of what is measured.
            // The text goes in before SetLines and Reset, so the parser starts on the new unit.
            store.SetText(unit.text);
            parser.SetLines(&store);
            parser.Reset();
            while (parser.NextToken() != -1) {
                ++tokens;
            }
        }
    }
    Report(state, corpus, tokens);
}

void BM_LexPascal(benchmark::State& state) {
    Lex(state, PascalCorpus(), kPascalRules);
}
void BM_LexCpp(benchmark::State& state) {
    Lex(state, CppCorpus(), kCppRules);
}

void BM_LexPascalStore(benchmark::State& state) {
    LexStore(state, PascalCorpus(), kPascalRules);
}
void BM_LexCppStore(benchmark::State& state) {
    LexStore(state, CppCorpus(), kCppRules);
}

// One iteration is a pass over a whole source tree, so a minimum of two seconds gives more passes
// to average.
BENCHMARK(BM_LexPascal)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LexCpp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LexPascalStore)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LexCppStore)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
