// The batch check: inputs, one file's check, the run over workers.
#include "host/BatchCheck.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <unordered_map>

#include <unistd.h>

#include "engine/ForeignText.h"
#include "host/Command.h"
#include "host/FileParts.h"
#include "host/RunVocabularyBuilder.h"
#include "host/SourceFile.h"
#include "host/Workers.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"

namespace lexmend::host {

namespace fs = std::filesystem;

std::optional<TSourceLanguage> LanguageOfFile(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return std::nullopt;
    }
    std::string ext(path.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* e : {"pas", "pp", "dpr", "lpr", "inc", "dpk"}) {
        if (ext == e) {
            return TSourceLanguage::Pascal;
        }
    }
    for (const char* e : {"c", "cc", "cpp", "cxx", "h", "hh", "hpp", "hxx", "ipp", "tcc"}) {
        if (ext == e) {
            return TSourceLanguage::Cpp;
        }
    }
    return std::nullopt;
}

namespace {

TCheckInput Failed(const std::string& path, std::string error) {
    TCheckInput input;
    input.Path = path;
    input.Error = std::move(error);
    return input;
}

void AddFile(std::vector<TCheckInput>& out, const std::string& path,
             std::optional<TSourceLanguage> language, bool named, const TInputRules& rules) {
    TCheckInput input;
    input.Path = path;
    if (rules.Skip && rules.Skip(path)) {
        return;
    }
    std::optional<TFileKind> kind;
    if (rules.KindOf) {
        kind = rules.KindOf(path);
    } else if (auto byExtension = LanguageOfFile(path)) {
        kind = TFileKind{*byExtension, false};
    }
    if (kind && kind->Form) {
        input.Form = true;
    } else if (language) {
        input.Language = *language;
    } else if (kind) {
        input.Language = kind->Language;
    } else if (named) {
        input.Error = path + ": the language cannot be told from the extension; give "
                             "--lang pascal or --lang cpp";
    } else {
        return;
    }
    out.push_back(std::move(input));
}

std::string Reason(const std::error_code& ec) {
    return ec == std::errc::too_many_symbolic_link_levels ? "a symbolic link loop" : ec.message();
}

bool Walked(const std::string& path, const TInputRules& rules) {
    return rules.KindOf ? rules.KindOf(path).has_value() : LanguageOfFile(path).has_value();
}

// Walks one folder and those below it; a folder or entry that cannot be read
// is reported and the walk goes on with the rest. Links to folders are not
// followed; a link that loops is reported.
void WalkFolder(std::vector<std::string>& files, std::vector<TCheckInput>& errors,
                const fs::path& folder, const TInputRules& rules) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) {
        errors.push_back(Failed(folder.string(), folder.string() + ": the folder cannot be read (" +
                                                     Reason(ec) + ")"));
        return;
    }
    std::vector<fs::path> folders;
    for (; it != end; it.increment(ec)) {
        if (ec) {
            errors.push_back(Failed(folder.string(),
                                    folder.string() + ": the folder cannot be read to its end (" +
                                        Reason(ec) + ")"));
            break;
        }
        const fs::path& path = it->path();
        // The entry's own type as the folder listing gives it (no look-up
        // of each file); a link's target is looked up.
        std::error_code typeError;
        const bool link = it->is_symlink(typeError);
        if (!link && it->is_directory(typeError)) {
            if (!(rules.Skip && rules.Skip(path.string()))) {
                folders.push_back(path);
            }
            continue;
        }
        if (!Walked(path.string(), rules)) {
            continue;
        }
        if (!link) {
            if (it->is_regular_file(typeError)) {
                files.push_back(path.string());
            }
            continue;
        }
        const fs::file_status target = fs::status(path, typeError);
        if (typeError == std::errc::too_many_symbolic_link_levels) {
            errors.push_back(Failed(path.string(), path.string() + ": " + Reason(typeError)));
        } else if (fs::is_regular_file(target)) {
            files.push_back(path.string());
        }
    }
    for (const fs::path& sub : folders) {
        WalkFolder(files, errors, sub, rules);
    }
}

void WalkFolder(std::vector<TCheckInput>& out, const std::string& folder,
                std::optional<TSourceLanguage> language, const TInputRules& rules) {
    std::vector<std::string> files;
    std::vector<TCheckInput> errors;
    WalkFolder(files, errors, fs::path(folder), rules);
    out.insert(out.end(), errors.begin(), errors.end());
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        AddFile(out, f, language, false, rules);
    }
}

// What is not a regular file or folder, named on the command line.
std::string KindOf(const fs::file_status& st) {
    switch (st.type()) {
    case fs::file_type::fifo:
        return "a FIFO";
    case fs::file_type::character:
        return "a character device";
    case fs::file_type::block:
        return "a block device";
    case fs::file_type::socket:
        return "a socket";
    default:
        return "not a regular file";
    }
}

// "checking 120/1587 files" on a terminal's standard error, after the
// first second and at most ten times a second.
class TProgressLine {
public:
    explicit TProgressLine(bool enabled, std::size_t total)
        : enabled_(enabled && ::isatty(STDERR_FILENO)), total_(total),
          start_(std::chrono::steady_clock::now()) {}
    ~TProgressLine() { Clear(); }
    void Update(std::size_t done) {
        if (!enabled_) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - start_ < std::chrono::seconds(1) ||
            now - last_ < std::chrono::milliseconds(100)) {
            return;
        }
        last_ = now;
        std::fprintf(stderr, "\rlexmend: checking %zu/%zu files", done, total_);
        std::fflush(stderr);
        shown_ = true;
    }
    void Clear() {
        if (shown_) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
            shown_ = false;
        }
    }

private:
    bool enabled_;
    std::size_t total_;
    std::chrono::steady_clock::time_point start_, last_;
    bool shown_ = false;
};

// A file this large is checked in parts, at least kPartBytes each, by
// several workers at once, so that it does not end the run alone.
constexpr std::uintmax_t kSplitBytes = 512 * 1024;
constexpr std::uintmax_t kPartBytes = 256 * 1024;

// A task of the first pass: a file, or one part of a large file.
struct TPiece {
    std::size_t File = 0;
    int Part = 0;
    int Parts = 1;
    std::uintmax_t Size = 0;
};

// The first pass's tasks, the files in order and each file's parts in
// order; large files in parts when `split` (at most `jobs` parts).
std::vector<TPiece> Pieces(const std::vector<TCheckInput>& inputs, bool split, int jobs) {
    std::vector<TPiece> pieces;
    pieces.reserve(inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const TCheckInput& input = inputs[i];
        std::uintmax_t size = 0;
        if (!input.Error.empty()) {
            // A file that cannot be sized counts as empty.
        } else if (input.Bytes) {
            size = input.Bytes->size();
        } else {
            std::error_code ec;
            const std::uintmax_t bytes = fs::file_size(input.Path, ec);
            size = ec ? 0 : bytes;
        }
        int parts = 1;
        if (split && !input.Form && input.Error.empty() && size >= kSplitBytes) {
            parts = static_cast<int>(std::min<std::uintmax_t>(
                static_cast<std::uintmax_t>(std::max(jobs, 1)), size / kPartBytes));
        }
        for (int k = 0; k < parts; ++k) {
            pieces.push_back({i, k, parts, size / static_cast<std::uintmax_t>(parts)});
        }
    }
    return pieces;
}

// Task numbers with the largest piece first, ties in the order given.
std::vector<std::size_t> LongestFirst(const std::vector<TPiece>& pieces) {
    std::vector<std::size_t> order(pieces.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pieces[a].Size > pieces[b].Size; });
    return order;
}

// Small pieces are handed out together, so that the main process and the
// workers pass fewer, larger messages: up to kGroupPieces of them and about
// kGroupBytes.
constexpr std::uintmax_t kGroupBytes = 64 * 1024;
constexpr std::size_t kGroupPieces = 8;

// The tasks of the first pass, each a list of pieces: with `group`, the
// largest pieces first and small ones together, so that each of `jobs`
// workers still gets several tasks; else one piece a task, in their order.
std::vector<std::vector<std::size_t>> Groups(const std::vector<TPiece>& pieces, bool group,
                                             int jobs) {
    std::vector<std::vector<std::size_t>> groups;
    const std::size_t most = std::clamp<std::size_t>(
        pieces.size() / (4 * static_cast<std::size_t>(std::max(jobs, 1))), 1, kGroupPieces);
    if (!group || most == 1) {
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            groups.push_back({p});
        }
        return groups;
    }
    std::vector<std::size_t> current;
    std::uintmax_t bytes = 0;
    for (const std::size_t p : LongestFirst(pieces)) {
        if (pieces[p].Parts > 1 || pieces[p].Size >= kGroupBytes) {
            groups.push_back({p});
            continue;
        }
        current.push_back(p);
        bytes += pieces[p].Size;
        if (bytes >= kGroupBytes || current.size() >= most) {
            groups.push_back(std::move(current));
            current.clear();
            bytes = 0;
        }
    }
    if (!current.empty()) {
        groups.push_back(std::move(current));
    }
    return groups;
}

// Takes a decimal number ended by a colon from the front of `data`; false
// (and `data` left as it was) when it does not begin with one.
bool TakeNumber(std::string_view& data, std::size_t& value) {
    const std::size_t colon = data.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon >= 20) {
        return false;
    }
    std::size_t n = 0;
    for (std::size_t k = 0; k < colon; ++k) {
        if (data[k] < '0' || data[k] > '9') {
            return false;
        }
        n = n * 10 + static_cast<std::size_t>(data[k] - '0');
    }
    value = n;
    data.remove_prefix(colon + 1);
    return true;
}

// Takes a text written as its length, a colon and its bytes.
bool TakeText(std::string_view& data, std::string_view& text) {
    std::string_view rest = data;
    std::size_t length = 0;
    if (!TakeNumber(rest, length) || length > rest.size()) {
        return false;
    }
    text = rest.substr(0, length);
    data = rest.substr(length);
    return true;
}

// A deferred result: the report's length, a colon, the report, and the
// file's share of the vocabulary. False for a damaged result.
bool SplitResult(std::string_view result, std::string_view& report, std::string_view& share) {
    if (!TakeText(result, report)) {
        return false;
    }
    share = result;
    return true;
}

// Marks a part's result (see the first pass below) and the answer of a
// part that left its file to part 0.
constexpr char kPartMark = '\x02';
constexpr std::string_view kLeftToFirst = "\x03";

} // namespace

std::vector<TCheckInput> CollectInputs(const std::vector<std::string>& paths,
                                       std::optional<TSourceLanguage> language,
                                       const TInputRules& rules) {
    std::vector<TCheckInput> out;
    for (const std::string& path : paths) {
        std::error_code ec;
        const fs::file_status st = fs::status(path, ec);
        if (fs::is_directory(st)) {
            if (!(rules.Skip && rules.Skip(path))) {
                WalkFolder(out, path, language, rules);
            }
        } else if (fs::is_regular_file(st)) {
            AddFile(out, path, language, true, rules);
        } else if (fs::exists(st)) {
            // Reading a FIFO or a device would block or never end.
            out.push_back(Failed(path, path + ": " + KindOf(st) +
                                           ", not checked; name source files or folders"));
        } else if (ec && ec != std::errc::no_such_file_or_directory) {
            out.push_back(Failed(path, path + ": " + Reason(ec)));
        } else {
            out.push_back(Failed(path, path + ": no such file or folder"));
        }
    }
    return out;
}

int TBatchCheck::Run(const std::vector<TCheckInput>& inputs) {
    TFindingsWriter writer(*Out, Format);
    bool errors = false;
    // Set-up errors arrive with this mark instead of a file name.
    const std::string kNotChecked = std::string(1, '\x01') + "not checked: ";
    std::set<std::string> setUpErrors;
    std::size_t notChecked = 0;

    // A run that decides on the vocabulary after reading every file: each
    // file is checked once, without suggestions, and its stops carry what
    // the vocabulary, the far-word test and the other languages would
    // decide; the workers then answer the far-word tests and the
    // suggestions of the words that stand, each word once for the run.
    const bool deferred = Settings.CodeProfile && Settings.DeferVocabulary && !Settings.Write;
    TCheckSettings settings = Settings; // each file's check
    settings.FreshLines = false;
    if (deferred) {
        settings.Vocabulary = nullptr;
        settings.Suggestions = false;
    } else {
        settings.DeferVocabulary = false;
    }
    const bool suggest = deferred && Settings.Suggestions && Settings.MaxSuggestions > 0;

    std::unique_ptr<TSourceChecker> checker;
    std::string setUpError;
    TProgressLine progress(Progress, inputs.size());
    // A deferred run on several workers checks each large file in parts at
    // once, and joins them into what a check of the whole file gives.
    const std::vector<TPiece> pieces = Pieces(inputs, deferred && Jobs > 1, Jobs);
    // A deferred run takes results in any order: its small files go to the
    // workers in groups. A group whose worker is lost has its files checked
    // again one by one, which costs a second worker when one of them ends
    // the worker again: only with four workers or more.
    const bool grouped = deferred && Jobs >= 4;
    const std::vector<std::vector<std::size_t>> groups = Groups(pieces, grouped, Jobs);
    TWorkerPool pool;
    pool.Jobs = Jobs;
    // Checked in this process, the files' identifiers would be held twice:
    // kept by the checker and in the run's vocabulary. The checker keeps
    // none then; the words they would have made known at once wait for the
    // vocabulary as a later file's would.
    const bool alone = pool.InProcess(groups.size());
    if (Jobs > 1 && !grouped) {
        pool.Order = LongestFirst(pieces);
    }
    // A deferred run writes its findings at the end: each file's result is
    // taken as soon as it is in, and what goes to standard error is kept
    // until the first pass ends, to be told in the order of the files.
    pool.InOrder = !deferred;
    std::vector<std::string> told(deferred ? inputs.size() : 0);
    auto tell = [&](std::size_t i, const std::string& message) {
        if (deferred) {
            told[i] += message;
            return;
        }
        progress.Clear();
        Out->flush();
        *Err << message << std::flush;
    };
    pool.SetUp = [&] {
        if (checker || !setUpError.empty()) {
            return; // made before the workers were forked
        }
        try {
            // The checker of a deferred run answers the suggestions itself.
            TCheckSettings made = settings;
            made.Suggestions = deferred ? Settings.Suggestions : settings.Suggestions;
            checker = MakeChecker(made);
        } catch (const std::exception& e) {
            setUpError = e.what();
        }
    };
    // A file's result; in a deferred run the report's length first, then
    // the file's identifiers and the names on its author lines (kept as
    // known for the files after it unless `keep` is false).
    auto encode = [&](const TCheckInput& input, const TFileReport& report, bool keep, bool whole,
                      TFindingList findings = {}) {
        std::string result = EncodeReport(report, std::move(findings));
        if (deferred) {
            const std::string length = std::to_string(result.size()) + ":";
            result.reserve(result.size() + length.size() + 64);
            result.insert(0, length);
            if (checker) {
                // A form's text is not the project's code: its words add nothing.
                const bool shared = !input.Form && report.Error.empty() && report.Skipped.empty();
                // An identifier this worker sent with a share the run takes
                // is not sent again; a part's share may be left (when its
                // file is checked whole after all).
                const TProjectVocabulary identifiers =
                    checker->TakeIdentifiers(keep && !alone, shared && whole && !alone);
                if (shared) {
                    result += EncodeUnitWords(identifiers, identifiers.Names());
                }
            }
        }
        return result;
    };
    auto checkWhole = [&](std::size_t i) {
        const TCheckInput& input = inputs[i];
        TFileReport report;
        TFindingList findings; // compact, however many there are
        if (!input.Error.empty()) {
            report.Error = input.Error;
        } else if (!checker) {
            report.Error = kNotChecked + setUpError;
        } else {
            report = CheckFile(input, *checker, settings, &findings);
        }
        return encode(input, report, true, true, std::move(findings));
    };
    // A part's result: kPartMark; '1' or '0' for whether its run ended
    // outside everything, its text was UTF-8 and it refused to be checked;
    // the file's size and the part's lines, each ended by a colon; then the
    // result as a file's.
    auto pieceTask = [&](std::size_t p) {
        const TPiece& piece = pieces[p];
        if (piece.Parts == 1 || !checker) {
            return piece.Part == 0 ? checkWhole(piece.File) : std::string(kLeftToFirst);
        }
        const TCheckInput& input = inputs[piece.File];
        TFindingList findings; // compact, however many there are
        const TFilePart part =
            CheckFilePart(input, *checker, settings, piece.Part, piece.Parts, &findings);
        if (part.Whole) {
            return piece.Part == 0 ? encode(input, part.Report, true, true, std::move(findings))
                                   : std::string(kLeftToFirst);
        }
        std::string result(1, kPartMark);
        result += part.EndsFresh ? '1' : '0';
        result += part.Utf8 ? '1' : '0';
        result += part.Refused ? '1' : '0';
        result += std::to_string(part.TextSize);
        result += ':';
        result += std::to_string(part.Lines);
        result += ':';
        // Part 0 is read from the file's start, as the whole file's run reads it.
        result += encode(input, part.Report, piece.Part == 0, false, std::move(findings));
        return result;
    };

    // The files' identifiers wait in a temporary file; the run holds only
    // the words its open findings ask about.
    TRunVocabularyBuilder gathered(true);
    std::vector<TFindingList> found(inputs.size());
    bool firstPass = true;
    std::size_t filesDone = 0;
    // A file's report and its shares of the vocabulary (one for each part).
    auto takeFile = [&](std::size_t i, const TFileReport& report, TFindingList findings,
                        const std::vector<std::string_view>& shares) {
        if (report.Error.starts_with(kNotChecked)) {
            // A checker that cannot be set up fails every file alike: say so once.
            ++notChecked;
            if (setUpErrors.insert(report.Error).second) {
                tell(i, "lexmend: " + report.Error.substr(kNotChecked.size()) + "\n");
            }
            errors = true;
        } else if (!report.Error.empty()) {
            tell(i, "lexmend: " + EscapeFileName(report.Error) + "\n");
            errors = true;
        } else if (!report.Skipped.empty()) {
            tell(i, "lexmend: " + EscapeFileName(inputs[i].Path) + ": " + report.Skipped + "\n");
        }
        if (firstPass) {
            progress.Update(++filesDone);
        }
        if (!deferred) {
            findings.ForEach([&](TFinding& f) { writer.Add(inputs[i].Path, f); });
            return;
        }
        found[i] = std::move(findings);
        gathered.AddFile(inputs[i].Path, shares);
    };
    auto takeWhole = [&](std::size_t i, std::string result, bool ok) {
        std::string_view data = result;
        std::string_view share;
        if (ok && deferred && !SplitResult(result, data, share)) {
            data = {}; // damaged: the decoder says so
        }
        // The findings keep the room of the message, or of a copy of the
        // report when the share is the larger part of it.
        std::string bytes;
        std::string shareText;
        if (ok && data.size() >= share.size()) {
            shareText = share;
            const std::size_t from =
                data.empty() ? 0 : static_cast<std::size_t>(data.data() - result.data());
            const std::size_t size = data.size();
            result.resize(from + size);
            result.erase(0, from);
            bytes = std::move(result);
            share = shareText;
        } else if (ok) {
            bytes = data;
        }
        TFileReport report;
        TFindingList findings;
        try {
            report = ok ? DecodeReport(std::move(bytes), &findings)
                        : TFileReport{{}, inputs[i].Path + ": " + result, {}};
        } catch (const std::exception& e) {
            report.Error = inputs[i].Path + ": " + e.what();
        }
        takeFile(i, report, std::move(findings), {share});
    };
    // The results of the parts of files checked in parts, until all are in.
    std::unordered_map<std::size_t, std::vector<std::pair<std::string, bool>>> partResults;
    std::unordered_map<std::size_t, int> partsIn;
    std::vector<std::size_t> rechecks; // files whose parts could not be joined
    auto joinFile = [&](std::size_t i) {
        std::vector<std::pair<std::string, bool>> held = std::move(partResults[i]);
        partResults.erase(i);
        partsIn.erase(i);
        if (held[0].second && !held[0].first.starts_with(kPartMark)) {
            takeWhole(i, std::move(held[0].first), true); // part 0 checked it whole
            return;
        }
        std::vector<TFilePart> parts(held.size());
        // Each part's findings stay compact; the join is shown on the parts
        // without them, and the lists are put one after another.
        std::vector<TFindingList> lists(held.size());
        std::vector<std::string_view> shares(held.size());
        bool joinable = true;
        for (std::size_t k = 0; k < held.size() && joinable; ++k) {
            std::string_view data = held[k].first;
            joinable = held[k].second && data.size() > 2 && data[0] == kPartMark;
            if (!joinable) {
                break;
            }
            parts[k].EndsFresh = data[1] == '1';
            parts[k].Utf8 = data.size() > 3 && data[2] == '1';
            parts[k].Refused = data.size() <= 3 || data[3] != '0';
            data.remove_prefix(std::min<std::size_t>(data.size(), 4));
            // The two numbers, each ended by a colon.
            std::size_t lines = 0;
            joinable = TakeNumber(data, parts[k].TextSize) && TakeNumber(data, lines) &&
                       lines < (1u << 31);
            parts[k].Lines = static_cast<int>(lines);
            std::string_view report;
            joinable = joinable && SplitResult(data, report, shares[k]);
            try {
                parts[k].Report = joinable ? DecodeReport(report, &lists[k]) : TFileReport{};
            } catch (const std::exception&) {
                joinable = false;
            }
        }
        std::optional<TFileReport> joined;
        if (joinable) {
            joined = JoinParts(parts);
        }
        if (!joined) {
            rechecks.push_back(i);
            return;
        }
        // A part's lines count from its start: its line counts place them.
        TFindingList findings;
        int first = 0;
        for (std::size_t k = 0; k < lists.size(); ++k) {
            if (first == 0) {
                findings.Append(std::move(lists[k]));
            } else {
                lists[k].ForEach([&](TFinding& f) {
                    f.Line += first;
                    findings.Add(f);
                });
                lists[k] = {};
            }
            first += parts[k].Lines;
        }
        takeFile(i, *joined, std::move(findings), shares);
    };
    auto pieceResult = [&](std::size_t p, std::string result, bool ok) {
        const TPiece& piece = pieces[p];
        if (piece.Parts == 1) {
            takeWhole(piece.File, std::move(result), ok);
            return;
        }
        auto& held = partResults[piece.File];
        held.resize(static_cast<std::size_t>(piece.Parts));
        held[static_cast<std::size_t>(piece.Part)] = {std::move(result), ok};
        if (++partsIn[piece.File] == piece.Parts) {
            joinFile(piece.File);
        }
    };

    // A group's result: each piece's result after its length and a colon.
    pool.Task = [&](std::size_t g) {
        if (groups[g].size() == 1) {
            return pieceTask(groups[g][0]);
        }
        std::string out;
        for (const std::size_t p : groups[g]) {
            const std::string result = pieceTask(p);
            out += std::to_string(result.size());
            out += ':';
            out += result;
        }
        return out;
    };
    pool.OnResult = [&](std::size_t g, std::string result, bool ok) {
        if (groups[g].size() == 1) {
            pieceResult(groups[g][0], std::move(result), ok);
            return;
        }
        std::string_view rest = result;
        for (const std::size_t p : groups[g]) {
            std::string_view own;
            if (!ok || !TakeText(rest, own)) {
                // The worker was lost (or its answer is damaged): each of its
                // files is checked again on its own.
                ok = false;
                if (pieces[p].Parts == 1) {
                    rechecks.push_back(pieces[p].File);
                } else {
                    pieceResult(p, result, false);
                }
                continue;
            }
            pieceResult(p, std::string(own), true);
        }
    };

    // The later phases of a deferred run: the far-word tests, then the
    // suggestions. A phase's task is a kind ('F' or 'S') and words, one a
    // line; its answer one line for each word, each ended by a NUL.
    constexpr std::size_t kWordsPerTask = 64;
    int phase = 0;
    std::vector<std::string> words;                       // of the phase under way
    std::unordered_map<std::string, std::string> answers; // by word
    auto tasks = [&](char kind) {
        std::vector<std::string> texts;
        for (std::size_t k = 0; k < words.size(); k += kWordsPerTask) {
            std::string text(1, kind);
            for (std::size_t n = k; n < std::min(words.size(), k + kWordsPerTask); ++n) {
                text += words[n];
                text += '\n';
            }
            texts.push_back(std::move(text));
        }
        return texts;
    };
    auto codePageWord = [](const TFinding& f) {
        return TCodePage::Active().FromUtf8(f.Word, nullptr, '?');
    };
    // Files whose parts did not join are checked whole first, each a task
    // 'W' and the file's number.
    bool rechecking = false;
    pool.NextPhase = [&]() -> std::vector<std::string> {
        if (!deferred) {
            return {};
        }
        firstPass = false;
        if (phase == 0 && !rechecks.empty() && !rechecking) {
            rechecking = true;
            std::vector<std::string> texts;
            for (const std::size_t i : rechecks) {
                texts.push_back("W" + std::to_string(i));
            }
            return texts;
        }
        rechecking = false;
        if (phase == 0) {
            progress.Clear();
            Out->flush();
            for (const std::string& message : told) {
                *Err << message;
            }
            Err->flush();
            for (const TFindingList& findings : found) {
                findings.ForEach([&](const TFinding& f) {
                    for (const std::string& k : f.VocabularyKeys) {
                        gathered.Ask(k);
                    }
                    // Every word of a condition is asked about (the answer
                    // given here only goes on to the next).
                    TForeignText::Decide(f.TextCondition, [&](std::string_view w) {
                        gathered.Ask(w);
                        return false;
                    });
                });
            }
            const std::shared_ptr<TProjectVocabulary> vocabulary = gathered.Finish();
            for (TFindingList& findings : found) {
                findings.EraseIf([&](const TFinding& f) {
                    return std::any_of(
                               f.VocabularyKeys.begin(), f.VocabularyKeys.end(),
                               [&](const std::string& k) { return vocabulary->Contains(k); }) ||
                           (!f.TextCondition.empty() &&
                            TForeignText::Decide(f.TextCondition, [&](std::string_view w) {
                                return vocabulary->Contains(w);
                            }));
                });
            }
            // The far-word tests of the words that stand.
            words.clear();
            answers.clear();
            for (const TFindingList& findings : found) {
                findings.ForEach([&](const TFinding& f) {
                    for (const std::string& k : f.FarKeys) {
                        if (answers.emplace(k, std::string()).second) {
                            words.push_back(k);
                        }
                    }
                });
            }
            phase = 1;
            if (!words.empty()) {
                return tasks('F');
            }
        }
        if (phase == 1) {
            for (TFindingList& findings : found) {
                findings.EraseIf([&](const TFinding& f) {
                    return std::any_of(f.FarKeys.begin(), f.FarKeys.end(),
                                       [&](const std::string& k) { return answers[k] == "1"; });
                });
            }
            // The suggestions of the words that stand, as a stop would get them.
            words.clear();
            answers.clear();
            if (suggest) {
                for (const TFindingList& findings : found) {
                    findings.ForEach([&](const TFinding& f) {
                        std::string word = codePageWord(f);
                        if (answers.emplace(word, std::string()).second) {
                            words.push_back(std::move(word));
                        }
                    });
                }
            }
            phase = 2;
            if (!words.empty()) {
                return tasks('S');
            }
        }
        return {};
    };
    pool.PhaseTask = [&](std::string_view text) {
        std::string out;
        const char kind = text.empty() ? '\0' : text[0];
        text.remove_prefix(text.empty() ? 0 : 1);
        if (kind == 'W') {
            std::size_t i = 0;
            for (const char c : text) {
                i = i * 10 + static_cast<std::size_t>(c - '0');
            }
            return i < inputs.size() ? checkWhole(i) : out;
        }
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            const std::string word(text.substr(0, end));
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            if (checker && kind == 'F') {
                out += checker->FarWords({word});
            } else if (checker && kind == 'S') {
                for (const std::string& s : checker->StopSuggestions(word)) {
                    out += s;
                    out += '\n';
                }
            }
            out += '\0';
        }
        return out;
    };
    pool.OnPhaseResult = [&](std::size_t k, std::string result, bool ok) {
        if (rechecking) {
            takeWhole(rechecks[k], std::move(result), ok);
            return;
        }
        // A task that failed leaves its words as they are.
        std::string_view rest = result;
        for (std::size_t n = k * kWordsPerTask;
             ok && n < std::min(words.size(), (k + 1) * kWordsPerTask) && !rest.empty(); ++n) {
            const std::size_t end = rest.find('\0');
            answers[words[n]] = std::string(rest.substr(0, end));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
    };

    writer.Begin();
    Out->flush();
    if (Jobs > 1 && groups.size() > 1) {
        // The workers are forked from this process: the checker and its
        // tables are made once here and shared by all of them.
        pool.SetUp();
        if (checker) {
            checker->Prepare();
        }
    }
    pool.Run(groups.size());
    progress.Clear();
    if (deferred) {
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const int maximum = std::max(inputs[i].Rules && inputs[i].Rules->Suggestions
                                             ? *inputs[i].Rules->Suggestions
                                             : Settings.MaxSuggestions,
                                         0);
            found[i].ForEach([&](TFinding& f) {
                if (suggest) {
                    // As one file's check puts them: its correction first.
                    if (!f.Correction.empty() && maximum > 0) {
                        f.Suggestions.push_back(f.Correction);
                    }
                    std::string_view list = answers[codePageWord(f)];
                    while (!list.empty() && static_cast<int>(f.Suggestions.size()) < maximum) {
                        const std::size_t end = list.find('\n');
                        std::string suggestion = TCodePage::Active().ToUtf8(list.substr(0, end));
                        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
                        if (suggestion != f.Correction) {
                            f.Suggestions.push_back(std::move(suggestion));
                        }
                    }
                }
                f.VocabularyKeys.clear();
                f.FarKeys.clear();
                f.TextCondition.clear();
                writer.Add(inputs[i].Path, f);
            });
            found[i] = {}; // written
        }
    }
    writer.End();
    if (notChecked > 0) {
        *Err << "lexmend: " << notChecked << " of " << inputs.size() << " file(s) not checked\n";
    }
    if (errors) {
        return kExitError;
    }
    return writer.Unfixed() > 0 ? kExitFindings : kExitOk;
}

} // namespace lexmend::host
