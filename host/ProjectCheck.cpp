// One file's check in the batch check: the checker's stops, less what the
// project, the command line and the file's directives accept, with the
// corrections, and the corrections written with --write.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "host/BatchCheck.h"
#include "host/FormCheck.h"
#include "host/InlineDirectives.h"
#include "host/ProjectCheck.h"
#include "host/ProjectConfig.h"
#include "host/SourceFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"

namespace lexmend::host {

namespace {

const TFileRules& NoRules() {
    static const TFileRules none;
    return none;
}

} // namespace

std::string TFileRules::CorrectionFor(std::string_view word) const {
    return CorrectionIn(Corrections, word);
}

// Whether the first block of a file holds a NUL byte, as binary files do
// and source text does not.
static bool LooksBinary(std::string_view bytes) {
    constexpr std::size_t kBlock = 8192;
    return std::memchr(bytes.data(), '\0', std::min(bytes.size(), kBlock)) != nullptr;
}

std::optional<TFinding> StopFinding(TWordStop& stop, const TSourceFile& file,
                                    const TFileRules& rules, const TCheckSettings& settings) {
    const int maximum =
        settings.Suggestions ? std::max(rules.Suggestions.value_or(settings.MaxSuggestions), 0) : 0;
    TFinding f;
    f.Line = stop.Line + 1;
    f.Column = stop.Column + 1;
    f.Word = file.ToUtf8(stop.Word);
    if (!stop.Spelling.empty()) {
        f.Spelling = file.ToUtf8(stop.Spelling);
    }
    if (rules.Words.Contains(f.Word)) {
        return std::nullopt;
    }
    f.VocabularyKeys = std::move(stop.VocabularyKeys);
    f.FarKeys = std::move(stop.FarKeys);
    f.TextCondition = std::move(stop.TextCondition);
    f.Correction = rules.CorrectionFor(f.Word);
    if (f.Correction.empty() && !stop.Correction.empty()) {
        f.Correction = file.ToUtf8(stop.Correction);
    }
    if (!f.Correction.empty() && maximum > 0) {
        f.Suggestions.push_back(f.Correction);
    }
    for (const std::string& s : stop.Suggestions) {
        if (static_cast<int>(f.Suggestions.size()) >= maximum) {
            break;
        }
        std::string suggestion = file.ToUtf8(s);
        if (suggestion != f.Correction) {
            f.Suggestions.push_back(std::move(suggestion));
        }
    }
    return f;
}

TFileReport CheckFile(const TCheckInput& input, TSourceChecker& checker,
                      const TCheckSettings& settings, TFindingList* list) {
    TFileReport report;
    const TFileRules& rules = input.Rules ? *input.Rules : NoRules();
    try {
        if (input.Bytes && LooksBinary(*input.Bytes)) {
            report.Skipped = "a binary file (a NUL byte in its first 8 KB), skipped";
            return report;
        }
        TSourceFile file = input.Bytes ? TSourceFile(*input.Bytes, TCodePage::Active())
                                       : TSourceFile::Load(input.Path, TCodePage::Active());
        if (!input.Bytes && LooksBinary(file.Bytes())) {
            report.Skipped = "a binary file (a NUL byte in its first 8 KB), skipped";
            return report;
        }
        checker.SetComments(rules.Comments);
        checker.SetIdentifiersCount(!input.Form);
        // Each stop becomes a finding as the run stops there; with a list,
        // it is kept there in its compact form.
        const bool listed = list != nullptr && !settings.Write;
        auto take = [&](TWordStop& stop) {
            std::optional<TFinding> f = StopFinding(stop, file, rules, settings);
            if (!f) {
                return;
            }
            if (listed) {
                list->Add(*f);
            } else {
                report.Findings.push_back(std::move(*f));
            }
        };
        if (input.Form) {
            const TFormCheckText form =
                FormCheckText(file, input.Path, settings.ExcludedProperties);
            for (TWordStop& stop : checker.Check(form.Source, TSourceLanguage::Pascal)) {
                const std::size_t at = form.OffsetOf(stop.Line, stop.Column);
                if (at == static_cast<std::size_t>(-1)) {
                    continue; // not in a property's text
                }
                file.Position(at, stop.Line, stop.Column);
                take(stop);
            }
        } else {
            std::string converted;
            const std::string& text =
                file.CheckTextIsBytes() ? file.Bytes() : (converted = file.CheckText());
            // Directives begin with "lexmend:": a file without the word has
            // none, and its lines are not copied one by one to find that out.
            const TInlineDirectives directives =
                TInlineDirectives::MayHold(text)
                    ? TInlineDirectives::Scan(file.CheckLines(), input.Language)
                    : TInlineDirectives();
            checker.CheckEach(text, input.Language, [&](TWordStop& stop) {
                if (!directives.Empty() &&
                    (directives.LineDisabled(stop.Line) || directives.Words().Contains(stop.Word) ||
                     directives.InDirective(stop.Line, stop.Column))) {
                    return;
                }
                take(stop);
            });
        }

        if (settings.Write && !input.Bytes) {
            // Last word first, so that earlier positions stay where they are.
            const std::vector<std::string> lines = file.CheckLines();
            std::vector<TFinding*> order;
            for (TFinding& f : report.Findings) {
                order.push_back(&f);
            }
            std::sort(order.begin(), order.end(), [](const TFinding* a, const TFinding* b) {
                return a->Line != b->Line ? a->Line > b->Line : a->Column > b->Column;
            });
            for (TFinding* f : order) {
                if (f->Correction.empty() || f->Line < 1 ||
                    f->Line > static_cast<int>(lines.size())) {
                    continue;
                }
                // Only where the file holds the word as it was read (in a form
                // file, not where quotes or character codes spell it), and a
                // form file only gets corrections that need no quoting.
                const std::string word = TCodePage::Active().FromUtf8(f->Word, nullptr, '?');
                const std::string& line = lines[static_cast<std::size_t>(f->Line - 1)];
                const std::size_t column = static_cast<std::size_t>(f->Column - 1);
                if (column + word.size() > line.size() ||
                    line.compare(column, word.size(), word) != 0 ||
                    (input.Form && f->Correction.find('\'') != std::string::npos)) {
                    continue;
                }
                std::size_t lost = 0;
                const std::string replacement =
                    TCodePage::Active().FromUtf8(f->Correction, &lost, '?');
                if (lost > 0) {
                    continue; // the code page cannot hold the correction
                }
                file.Replace(f->Line - 1, f->Column - 1, static_cast<int>(word.size()),
                             replacement);
                f->Fixed = true;
            }
            file.Save(input.Path);
        }
    } catch (const std::exception& e) {
        report.Findings.clear();
        if (list) {
            *list = {};
        }
        report.Error = e.what();
        if (!report.Error.starts_with(input.Path + ":")) {
            report.Error = input.Path + ": " + report.Error;
        }
    }
    return report;
}

} // namespace lexmend::host
