#include "host/FileParts.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/InlineDirectives.h"
#include "host/SourceFile.h"
#include "platform/CodePage.h"
#include "platform/ScopeExit.h"
#include "platform/UniqueFd.h"

namespace lexmend::host {

namespace {

// The lines of `text` as the source run splits them (at CR LF, LF or CR):
// one for each line break, and one for a text after the last.
int LinesIn(std::string_view text) {
    int lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++lines;
        }
    }
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
        ++lines;
    }
    return lines;
}

} // namespace

std::vector<std::size_t> PartStarts(std::size_t size, int parts,
                                    const std::function<std::size_t(std::size_t)>& feedFrom) {
    if (parts < 2) {
        return {};
    }
    std::vector<std::size_t> starts{0};
    for (int k = 1; k < parts; ++k) {
        const std::size_t share =
            size / static_cast<std::size_t>(parts) * static_cast<std::size_t>(k);
        const std::size_t from = std::max(share, starts.back() + 1);
        const std::size_t feed = feedFrom(from - 1);
        if (feed == std::string_view::npos || feed + 1 >= size) {
            return {};
        }
        starts.push_back(feed + 1);
    }
    starts.push_back(size);
    return starts;
}

std::vector<std::size_t> PartStarts(std::string_view text, int parts) {
    return PartStarts(text.size(), parts, [text](std::size_t at) { return text.find('\n', at); });
}

namespace {

// Reads `size` bytes at `offset` of the file; false when it holds fewer.
bool ReadAt(int fd, std::size_t offset, std::size_t size, std::string& out) {
    out.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The first line feed of the file at or after `at`, or npos.
std::size_t FeedFrom(int fd, std::size_t at, std::size_t size) {
    constexpr std::size_t kChunk = 4096;
    std::string chunk;
    for (std::size_t from = at; from < size; from += kChunk) {
        if (!ReadAt(fd, from, std::min(kChunk, size - from), chunk)) {
            return std::string_view::npos;
        }
        const std::size_t feed = chunk.find('\n');
        if (feed != std::string::npos) {
            return from + feed;
        }
    }
    return std::string_view::npos;
}

} // namespace

TFilePart CheckFilePart(const TCheckInput& input, TSourceChecker& checker,
                        const TCheckSettings& settings, int part, int parts, TFindingList* list) {
    TFilePart out;
    auto whole = [&] {
        out.Whole = true;
        if (list) {
            *list = {};
        }
        if (part == 0) {
            out.Report = CheckFile(input, checker, settings, list);
        }
        return std::move(out);
    };
    if (input.Form || input.Bytes || settings.Write || parts < 2 || part < 0 || part >= parts ||
        !input.Error.empty()) {
        return whole();
    }
    try {
        const TUniqueFd fd(::open(input.Path.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat st {};
        if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return whole(); // part 0 says what is wrong
        }
        const std::size_t size = static_cast<std::size_t>(st.st_size);
        const std::vector<std::size_t> starts =
            PartStarts(size, parts, [&](std::size_t at) { return FeedFrom(fd.Get(), at, size); });
        if (starts.empty()) {
            return whole();
        }
        const std::size_t begin = starts[static_cast<std::size_t>(part)];
        const std::size_t end = starts[static_cast<std::size_t>(part) + 1];
        std::string bytes;
        if (!ReadAt(fd.Get(), begin, end - begin, bytes)) {
            return whole();
        }
        constexpr std::size_t kBinaryBlock = 8192; // as a whole file's check looks
        if (part == 0 &&
            std::memchr(bytes.data(), '\0', std::min(bytes.size(), kBinaryBlock)) != nullptr) {
            return whole();
        }
        out.TextSize = size;
        // A NUL byte ends the text the run reads; directives are read from
        // the whole text; a byte order mark counts at the file's start only.
        out.Refused = std::memchr(bytes.data(), '\0', bytes.size()) != nullptr ||
                      TInlineDirectives::MayHold(bytes) ||
                      (part > 0 && bytes.starts_with("\xEF\xBB\xBF"));
        if (out.Refused) {
            return out;
        }
        const TSourceFile file(std::move(bytes), TCodePage::Active());
        out.Utf8 = file.Utf8();
        std::string converted;
        const std::string& text =
            file.CheckTextIsBytes() ? file.Bytes() : (converted = file.CheckText());
        out.Lines = LinesIn(text);

        const TFileRules none;
        const TFileRules& rules = input.Rules ? *input.Rules : none;
        checker.SetComments(rules.Comments);
        checker.SetIdentifiersCount(true);
        checker.SetFreshLines(part + 1 < parts);
        const TScopeExit reset{[&checker] { checker.SetFreshLines(false); }};
        // Each stop of the part's lines becomes a finding as the run stops
        // there (with a list, kept there in its compact form); lines count
        // from the part's start.
        const bool listed = list != nullptr && !settings.Write;
        checker.CheckEach(text, input.Language, [&](TWordStop& stop) {
            if (stop.Line < 0 || stop.Line >= out.Lines) {
                return;
            }
            if (std::optional<TFinding> f = StopFinding(stop, file, rules, settings)) {
                if (listed) {
                    list->Add(*f);
                } else {
                    out.Report.Findings.push_back(std::move(*f));
                }
            }
        });
        if (part + 1 < parts) {
            const std::vector<int> fresh = checker.FreshLines();
            out.EndsFresh = !fresh.empty() && fresh.back() == out.Lines;
        } else {
            out.EndsFresh = true;
        }
    } catch (const std::exception&) {
        // Part 0 reports what went wrong as the whole file's check does.
        out = TFilePart{};
        return whole();
    }
    return out;
}

std::optional<TFileReport> JoinParts(std::vector<TFilePart>& parts) {
    if (parts.empty()) {
        return std::nullopt;
    }
    std::size_t findings = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const TFilePart& part = parts[k];
        if (part.Whole || part.Refused || !part.Report.Error.empty() ||
            !part.Report.Skipped.empty() || part.TextSize != parts[0].TextSize ||
            part.Utf8 != parts[0].Utf8 || (k + 1 < parts.size() && !part.EndsFresh)) {
            return std::nullopt;
        }
        findings += part.Report.Findings.size();
    }
    TFileReport joined;
    joined.Findings.reserve(findings);
    int first = 0; // the part's first line in the file
    for (TFilePart& part : parts) {
        for (TFinding& f : part.Report.Findings) {
            f.Line += first;
            joined.Findings.push_back(std::move(f));
        }
        first += part.Lines;
    }
    return joined;
}

} // namespace lexmend::host
