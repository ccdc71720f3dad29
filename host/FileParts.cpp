#include "host/FileParts.h"

#include <cstring>

#include "host/InlineDirectives.h"
#include "host/SourceFile.h"
#include "platform/CodePage.h"
#include "platform/ScopeExit.h"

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

std::vector<std::size_t> PartStarts(std::string_view text, int parts) {
    if (parts < 2) {
        return {};
    }
    std::vector<std::size_t> starts{0};
    for (int k = 1; k < parts; ++k) {
        const std::size_t share =
            text.size() / static_cast<std::size_t>(parts) * static_cast<std::size_t>(k);
        const std::size_t from = std::max(share, starts.back() + 1);
        const std::size_t feed = from == 0 ? std::string_view::npos : text.find('\n', from - 1);
        if (feed == std::string_view::npos || feed + 1 >= text.size()) {
            return {};
        }
        starts.push_back(feed + 1);
    }
    starts.push_back(text.size());
    return starts;
}

TFilePart CheckFilePart(const TCheckInput& input, TSourceChecker& checker,
                        const TCheckSettings& settings, int part, int parts) {
    TFilePart out;
    auto whole = [&] {
        out.Whole = true;
        if (part == 0) {
            out.Report = CheckFile(input, checker, settings);
        }
        return std::move(out);
    };
    if (input.Form || settings.Write || parts < 2 || part < 0 || part >= parts ||
        !input.Error.empty()) {
        return whole();
    }
    try {
        TSourceFile file = input.Bytes ? TSourceFile(*input.Bytes, TCodePage::Active())
                                       : TSourceFile::Load(input.Path, TCodePage::Active());
        // A NUL byte marks a binary file, or ends the text the run reads.
        if (std::memchr(file.Bytes().data(), '\0', file.Bytes().size()) != nullptr) {
            return whole();
        }
        std::string converted;
        const std::string& text =
            file.CheckTextIsBytes() ? file.Bytes() : (converted = file.CheckText());
        if (TInlineDirectives::MayHold(text)) {
            return whole();
        }
        const std::vector<std::size_t> starts = PartStarts(text, parts);
        if (starts.empty()) {
            return whole();
        }
        const std::size_t begin = starts[static_cast<std::size_t>(part)];
        const std::size_t end = starts[static_cast<std::size_t>(part) + 1];
        const std::string source = text.substr(begin, end - begin);
        const int first = LinesIn(std::string_view(text).substr(0, begin));
        const int lines = LinesIn(source);

        const TFileRules none;
        const TFileRules& rules = input.Rules ? *input.Rules : none;
        checker.SetComments(rules.Comments);
        checker.SetIdentifiersCount(true);
        checker.SetFreshLines(part + 1 < parts);
        const TScopeExit reset{[&checker] { checker.SetFreshLines(false); }};
        std::vector<TWordStop> stops = checker.CheckText(source, input.Language);
        if (part + 1 < parts) {
            const std::vector<int> fresh = checker.FreshLines();
            out.EndsFresh = !fresh.empty() && fresh.back() == lines;
        } else {
            out.EndsFresh = true;
        }
        std::erase_if(stops,
                      [&](const TWordStop& stop) { return stop.Line < 0 || stop.Line >= lines; });
        for (TWordStop& stop : stops) {
            stop.Line += first;
        }
        out.TextSize = text.size();
        for (TWordStop& stop : stops) {
            if (std::optional<TFinding> f = StopFinding(stop, file, rules, settings)) {
                out.Report.Findings.push_back(std::move(*f));
            }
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
        if (part.Whole || !part.Report.Error.empty() || !part.Report.Skipped.empty() ||
            part.TextSize != parts[0].TextSize || (k + 1 < parts.size() && !part.EndsFresh)) {
            return std::nullopt;
        }
        findings += part.Report.Findings.size();
    }
    TFileReport joined;
    joined.Findings.reserve(findings);
    for (TFilePart& part : parts) {
        for (TFinding& f : part.Report.Findings) {
            joined.Findings.push_back(std::move(f));
        }
    }
    return joined;
}

} // namespace lexmend::host
