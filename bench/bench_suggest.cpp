// Suggestions of the spell checker set up as the checking service sets it
// up, over American.zvm beside the programs.
//   bench_suggest                 Google Benchmark timings of a few words
//   bench_suggest --list FILE     each line "MISSPELLING CORRECT [KINDS]": median and
//                                 95th-percentile time of GetSuggestions, top-1 and
//                                 top-5 accuracy, and the words missed (--misses FILE);
//                                 --suggestions FILE writes every word's whole list, to
//                                 compare two builds byte for byte; with a KINDS
//                                 column (suggest_make_list.py --kinds) top-1 and
//                                 top-5 by kind of error too
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "engine/CheckerSetup.h"
#include "engine/ZelvikSpell3Base.h"
#include "platform/CodePage.h"

using namespace lexmend;

namespace {

// --plain: the first stage alone, as the component does by default.
bool gPlain = false;

// Builds one checker and hands it to the caller. gPlain is read here, so the command line must
// have been scanned before the first call; changing it later does not affect a checker already
// made. SetExtended comes after SetUpAsService, so the command line has the last word on the
// extended stage.
std::unique_ptr<TZelvikSpell3Base> MakeChecker() {
    auto spell = std::make_unique<TZelvikSpell3Base>();
    SetUpAsService(*spell);
    spell->SuggestionsGenerator().SetExtended(!gPlain);
    spell->ReorderMainDictionaries();
    return spell;
}

// Each iteration times a single word, taking the ten misspellings in turn: the eleventh iteration
// asks for "teh" again. The reported time is thus a mean over words of different difficulty. The
// checker is built before the loop and is not timed.
void BM_GetSuggestions(benchmark::State& state) {
    static const char* words[] = {"teh",     "recieve", "accomodate", "seperate", "definately",
                                  "occured", "wierd",   "goverment",  "untill",   "beleive"};
    auto spell = MakeChecker();
    TStringList list;
    std::size_t i = 0;
    for (auto _ : state) {
        spell->GetSuggestions(words[i++ % std::size(words)], list);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_GetSuggestions)->Unit(benchmark::kMicrosecond);

// Measures speed and accuracy over a whole list, with one checker serving every word. Returns 0
// after printing the summary and 2 when the list cannot be read, the dictionary is not found or no
// line gives a word pair. Empty names for the two output files mean that they are not wanted.
int RunList(const std::string& file, const std::string& missesFile,
            const std::string& suggestionsFile) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << "bench_suggest: cannot read '" << file << "'\n";
        return 2;
    }
    const TCodePage& cp = TCodePage::Get(1252);
    auto spell = MakeChecker();
    if (spell->MainDictionaries().empty() && !spell->IsInMainDictionaries("the")) {
        std::cerr << "bench_suggest: American.zvm not found beside the program\n";
        return 2;
    }
    // Left unopened when no name is given; is_open() then serves in the loop as the test for
    // whether to write.
    std::ofstream misses;
    if (!missesFile.empty()) {
        misses.open(missesFile);
    }
    std::ofstream suggestions;
    if (!suggestionsFile.empty()) {
        suggestions.open(suggestionsFile);
    }
    // What a checker prepares once, at its first suggestion (the tables of
    // the near-word walks and of the letter pairs), is timed apart, as the
    // other checkers load their dictionaries before their first word.
    TStringList list;
    {
        const auto start = std::chrono::steady_clock::now();
        spell->GetSuggestions("wramup", list);
        const auto end = std::chrono::steady_clock::now();
        std::cout << "first suggestion (tables made once): "
                  << std::chrono::duration<double, std::milli>(end - start).count() << " ms\n";
    }
    // Milliseconds per word, kept singly because the median and the 95th percentile need the
    // sorted values.
    std::vector<double> times;
    int total = 0, top1 = 0, top5 = 0, any = 0;
    struct TKindCount {
        int total = 0, top1 = 0, top5 = 0;
    };
    // A map keeps the kinds sorted by name, so the summary lines come out in the same order on
    // each run.
    std::map<std::string, TKindCount> byKind;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // The first space ends the misspelling, so neither it nor the correction can contain one.
        // A line without a space has no correction to compare with and is passed over uncounted.
        const auto space = line.find(' ');
        if (space == std::string::npos) {
            continue;
        }
        // The checker works on code page 1252 text while the list is UTF-8: words are converted on
        // the way in, and suggestions are converted back before they are written.
        const std::string word = cp.FromUtf8(line.substr(0, space));
        const auto second = line.find(' ', space + 1);
        // For "teh the swap", space is 3 and second is 7, so the correction is the 3 characters
        // from 4 on, "the". With no second space the rest of the line is taken.
        const std::string correct = cp.FromUtf8(line.substr(
            space + 1, second == std::string::npos ? std::string::npos : second - space - 1));
        // Everything after the second space is the kind. Any combination joined by '+' is counted
        // under a single heading, which keeps rare pairs from each getting a row of their own.
        std::string kind = second == std::string::npos ? "" : line.substr(second + 1);
        if (kind.find('+') != std::string::npos) {
            kind = "two errors";
        }
        // Only the call itself stands between the two clock readings; comparing and writing the
        // results comes after.
        const auto start = std::chrono::steady_clock::now();
        spell->GetSuggestions(word, list);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        ++total;
        if (suggestions.is_open()) {
            suggestions << line.substr(0, space) << ":";
            for (const std::string& s : list) {
                suggestions << " " << cp.ToUtf8(s);
            }
            suggestions << "\n";
        }
        // Position of the correct word in the list, from 0, or -1 if it is absent. The comparison
        // is exact, so a suggestion differing only in case does not count.
        int at = -1;
        for (int i = 0; i < list.Count() && at < 0; ++i) {
            if (list[i] == correct) {
                at = i;
            }
        }
        top1 += at == 0;
        top5 += at >= 0 && at < 5;
        if (!kind.empty()) {
            TKindCount& k = byKind[kind];
            ++k.total;
            k.top1 += at == 0;
            k.top5 += at >= 0 && at < 5;
        }
        // Counts words that got at least one suggestion, right or wrong.
        any += !list.Empty();
        // A miss is anything but first place, so a correct word in second place is written too,
        // with position 1. The line holds the original entry, the position and up to five
        // suggestions, separated by tabs.
        if (misses.is_open() && at != 0) {
            misses << line << "\t" << at << "\t";
            for (int i = 0; i < std::min(list.Count(), 5); ++i) {
                misses << (i ? ", " : "") << cp.ToUtf8(list[i]);
            }
            misses << "\n";
        }
    }
    // Must precede the summary, which indexes times and divides by total.
    if (total == 0) {
        std::cerr << "bench_suggest: no words in '" << file << "'\n";
        return 2;
    }
    std::sort(times.begin(), times.end());
    // With an even count this is the upper of the two middle values: index 2 of 4. The 95th
    // percentile of 200 times is index 190.
    const double median = times[times.size() / 2];
    const double p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    double sum = 0;
    for (const double t : times) {
        sum += t;
    }
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024 below. It is the peak of the
    // whole process, dictionary included.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("lexmend%s\t%d words\ttop1 %.1f%%\ttop5 %.1f%%\tany %.1f%%\tmean %.3f ms\t"
                "median %.3f ms\tp95 %.3f ms\tpeak %.1f MB\n",
                gPlain ? " (first stage)" : "", total, 100.0 * top1 / total, 100.0 * top5 / total,
                100.0 * any / total, sum / total, median, p95, usage.ru_maxrss / 1024.0);
    for (const auto& [kind, k] : byKind) {
        std::printf("  %-12s %5d words\ttop1 %.1f%%\ttop5 %.1f%%\n", kind.c_str(), k.total,
                    100.0 * k.top1 / k.total, 100.0 * k.top5 / k.total);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string list, missesFile, suggestionsFile;
    // Looked for separately because it takes no value: the next loop stops one short of the end,
    // so in "--list FILE --plain" it would not reach the last argument.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--plain") {
            gPlain = true;
        }
    }
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--list") {
            list = argv[i + 1];
        } else if (std::string(argv[i]) == "--misses") {
            missesFile = argv[i + 1];
        } else if (std::string(argv[i]) == "--suggestions") {
            suggestionsFile = argv[i + 1];
        }
    }
    // A list selects the accuracy run and bypasses Google Benchmark entirely. Without one, --plain
    // still applies to the timings below, since gPlain is already set.
    if (!list.empty()) {
        return RunList(list, missesFile, suggestionsFile);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
