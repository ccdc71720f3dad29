#include "service/Lexmender.h"

#include <algorithm>
#include <array>
#include <limits>
#include <mutex>
#include <optional>

#include "engine/CodeProfile.h"
#include "engine/ZelvikSpell3Base.h"
#include "platform/Errors.h"
#include "platform/ui/SourceEdit.h"
#include "service/CodeProfileOption.h"
#include "service/DMStoredComp.h"
#include "service/IdentifierScanner.h"
#include "service/LexmendGlob.h"
#include "service/UnitRules.h"
#include "service/frmViewSource.h"
#include "tokenizer/LiteralText.h"

namespace lexmend {

namespace {
// The component's own multi-part text check.
class TComponentCheckRun : public TTextCheckRun {
public:
    explicit TComponentCheckRun(TZelvikSpell3Base& spell) : spell_(spell) {}
    void BeginMultiPart() override { spell_.BeginMultiPart(); }
    void CheckText(std::string& text) override { spell_.CheckText(text); }
    void EndMultiPart() override { spell_.EndMultiPart(); }
    void BindDialogEvents(std::function<void()> onShow, std::function<void()> onHide) override {
        spell_.OnSpellDialogShow = nullptr;
        spell_.OnSpellDialogHide = nullptr;
        if (onShow) {
            spell_.OnSpellDialogShow = [onShow](TZelvikSpell3Base&) { onShow(); };
        }
        if (onHide) {
            spell_.OnSpellDialogHide = [onHide](TZelvikSpell3Base&) { onHide(); };
        }
    }

private:
    TZelvikSpell3Base& spell_;
};
} // namespace

std::unique_ptr<TTextCheckRun> ComponentCheckRun(TZelvikSpell3Base& spell) {
    return std::make_unique<TComponentCheckRun>(spell);
}

TLexmender::TLexmender(TZelvikSpell3Base& spell, bool checkComments,
                       std::unique_ptr<TTextCheckRun> run)
    : spell_(spell), checkComments_(checkComments),
      run_(run ? std::move(run) : ComponentCheckRun(spell)),
      viewer_(ui::TComponent::Create<TfrmViewSource>(nullptr)) {}

TLexmender::~TLexmender() {
    viewer_->Free();
}

void TLexmender::SetSource(std::string_view text) {
    viewer_->Source.SetText(text);
}

void TLexmender::ViewSource(std::string_view text) {
    viewer_->Source.ViewText(text);
}

void TLexmender::SetRules(const TStringList& rules) {
    viewer_->Parser.SetRules(rules);
}

namespace {
constexpr int kNormal = kLexerNormalState;
} // namespace

int TLexmender::FirstColumn(int line) const {
    // StartColumn counts from 1 the way the lexer does; the IDE expert
    // passes the cursor column from 0, so reading starts one character
    // before the cursor.
    return line < StartLine    ? std::numeric_limits<int>::max()
           : line == StartLine ? StartColumn - 1
                               : 0;
}

bool TLexmender::InOtherLanguage(const std::string& text) {
    const TCodeProfile* profile = spell_.CodeProfile();
    return profile && profile->PassesText(text, [this](const std::string& word) {
        if (spell_.IsInAnyDictionary(word)) {
            return true;
        }
        std::string adjusted;
        spell_.AdjustCase(word, adjusted);
        return adjusted != word && spell_.IsInAnyDictionary(adjusted);
    });
}

void TLexmender::CheckSegments(const std::vector<TSegment>& segments) {
    TfrmViewSource& viewer = *viewer_;
    TEasySourceParser& parser = viewer.Parser;
    const TLineStore& buffer = viewer.Source;
    for (const TSegment& segment : segments) {
        // What lies before the start is not checked: a text that holds the
        // start is read from there.
        const int begin = std::max(segment.Begin, FirstColumn(segment.Line));
        if (segment.End <= begin ||
            (SkipText && SkipText(segment.Line, segment.Begin, segment.End))) {
            continue;
        }
        TLiteralText text(buffer.Line(segment.Line), begin, segment.End, segment.Syntax);
        if (text.Text.find_first_not_of(' ') == std::string::npos || InOtherLanguage(text.Text)) {
            continue;
        }
        viewer.BeginText(text, segment.Line);
        if (TCodeProfile* profile = spell_.CodeProfile()) {
            profile->SetInLiteral(segment.Syntax != TLiteralSyntax::Plain);
        }
        int grown = 0;
        try {
            run_->CheckText(text.Text);
            grown = viewer.EndText();
        } catch (...) {
            viewer.EndText();
            if (TCodeProfile* profile = spell_.CodeProfile()) {
                profile->SetInLiteral(false);
            }
            throw;
        }
        if (TCodeProfile* profile = spell_.CodeProfile()) {
            profile->SetInLiteral(false);
        }
        if (!parser.AtEnd()) {
            // The lexer reads its line in place, and a change may have moved
            // the lines' characters: it takes its line again, past the text
            // when that stood in it.
            const int shift = parser.LineIndex() == segment.Line ? grown : 0;
            parser.MoveTo(parser.LineIndex(), parser.Column() + shift, parser.CurrentState());
        }
    }
}

std::vector<TLexmender::TSegment> TLexmender::ReadLiteral(const TLiteralPrefix& prefix) {
    const TLineStore& buffer = viewer_->Source;
    return ReadLiteralParts(viewer_->Parser, Language, prefix, buffer.LineCount(),
                            [&buffer](int l) { return buffer.Line(l); });
}

std::vector<TLexmender::TSegment> TLexmender::ReadComment() {
    TEasySourceParser& parser = viewer_->Parser;
    std::vector<TSegment> segments;
    const std::string_view opener = parser.TokenView();
    const std::string_view text = parser.CurrentLine();
    const std::size_t after = static_cast<std::size_t>(parser.Column() - 1);
    const bool directive = Language == 0 && (opener == "{" || opener == "(*") &&
                           after < text.size() && text[after] == '$';
    TSegment segment{parser.LineIndex(), parser.TokenStart() - 1, parser.Column() - 1,
                     TLiteralSyntax::Plain};
    while (parser.CurrentState() != kNormal) {
        parser.NextToken();
        if (parser.AtEnd()) {
            break;
        }
        if (parser.LineIndex() != segment.Line) {
            segments.push_back(segment);
            segment.Line = parser.LineIndex();
            segment.Begin = parser.TokenStart() - 1;
        }
        segment.End = parser.Column() - 1;
    }
    segments.push_back(segment);
    if (directive || !checkComments_) {
        segments.clear();
    }
    return segments;
}

void TLexmender::Run() {
    TfrmViewSource& viewer = *viewer_;
    if (ShowViewer) {
        run_->BindDialogEvents([&viewer] { viewer.ZelvikSpell31SpellDialogShow(); },
                               [&viewer] { viewer.ZelvikSpell31SpellDialogHide(); });
    } else {
        run_->BindDialogEvents({}, {});
    }
    viewer.UserData = UserData;
    viewer.OnSelectWord = OnSelectWord;
    viewer.OnReplaceText = OnReplaceText;
    viewer.OnWordFound = OnWordFound;
    spell_.OnPromptWord = [&viewer](TZelvikSpell3Base& s, const std::string& word, bool repeated) {
        viewer.ZelvikSpell31PromptWord(s, word, repeated);
    };
    spell_.OnParserReplaceWord = [&viewer](TZelvikSpell3Base& s, bool before,
                                           const std::string& replacement, int state) {
        viewer.ZelvikSpell31ParserReplaceWord(s, before, replacement, state);
    };

    TEasySourceParser& parser = viewer.Parser;
    const int stringClass = parser.TokenIndex("tstring");
    const int commentClass = parser.TokenIndex("tcomment");
    const int identifierClass = Identifiers ? parser.TokenIndex("tident") : -1;
    parser.SetLines(&viewer.Source);
    parser.Reset();

    // The whole unit is read from its first character in the lexer's first
    // state, so every literal and comment is seen as the language has it;
    // what begins before the start is read but not checked.
    run_->BeginMultiPart();
    TLiteralPrefix previous; // the last token outside literals and comments
    bool asmWanted = false;  // after asm, before its "("
    int asmDepth = 0;        // parentheses open in the operands of asm
    for (;;) {
        const int before = parser.CurrentState();
        if (OnStep) {
            OnStep(parser.LineIndex(), parser.Column(),
                   before == kNormal && asmDepth == 0 && !asmWanted);
        }
        const int token = parser.NextToken();
        if (parser.AtEnd()) {
            break;
        }
        if (token == identifierClass && identifierClass >= 0) {
            Identifiers->Add(parser.TokenView());
        }
        if (before != kNormal) {
            // Inside something begun in the first state that is not checked
            // (a Pascal asm block, a directive, a comment with comments off).
            continue;
        }
        const int line = parser.LineIndex();
        if (token == stringClass && stringClass >= 0) {
            std::vector<TSegment> segments = ReadLiteral(previous);
            if (asmDepth == 0 && !asmWanted) {
                CheckSegments(segments);
            }
            previous.Clear();
            continue;
        }
        if (token == commentClass && commentClass >= 0) {
            CheckSegments(ReadComment());
            continue;
        }
        const std::string_view word = previous.Saw(parser.TokenView(), line, parser.TokenStart());
        if (word.empty()) {
            continue;
        }
        if (Language == 1) {
            // The string operands of asm ("...") are assembler, not text.
            if (word == "asm" || word == "__asm" || word == "__asm__" || word == "_asm") {
                asmWanted = true;
            } else if (word == "(" && (asmWanted || asmDepth > 0)) {
                asmWanted = false;
                ++asmDepth;
            } else if (word == ")" && asmDepth > 0) {
                --asmDepth;
            } else if (asmWanted && word != "volatile" && word != "__volatile__" &&
                       word != "goto" && word != "inline") {
                asmWanted = false;
            }
        }
    }
    run_->EndMultiPart();
}

namespace {
// The rule list of a language, read from the library's resources once a
// process (the lexer compiles a rule list it had lately only once too).
const TStringList& ParserRules(int language) {
    if (language != LEXMEND_LANGUAGE_PASCAL && language != LEXMEND_LANGUAGE_CPP) {
        static const TStringList none;
        return none;
    }
    static std::mutex mutex;
    static std::array<std::optional<TStringList>, 2> loaded;
    const std::lock_guard<std::mutex> lock(mutex);
    std::optional<TStringList>& rules = loaded[language == LEXMEND_LANGUAGE_PASCAL ? 0 : 1];
    if (!rules) {
        rules = TLexmendGlob::LoadParserRules(language);
    }
    return *rules;
}
} // namespace

std::int32_t ServiceProcessSource(const TSourceCheckRequest& request, TWordFoundEvent onWordFound,
                                  std::function<void(int, int, bool)> onStep) {
    TLexmendGlob& glob = RequireLexmendGlob();
    TDMStoredComp& dm = RequireDMStoredComp();
    const bool sized = request.Size == static_cast<std::int32_t>(sizeof(TSourceCheckRequest));
    // The file's project and the unit's directives.
    std::optional<TUnitRules> unit;
    if (sized) {
        // The request is a packed record: its members are copied out, never bound to a reference.
        const char* const source = request.Source;
        const std::int32_t language = request.Language;
        unit.emplace(dm.ZelvikSpell(), CallTarget().FileName, source, language);
    }
    TLexmender lexmender(dm.ZelvikSpell(), unit ? unit->Comments(glob.Options().CheckComments)
                                                : glob.Options().CheckComments);
    if (!sized) {
        Abort();
    }
    TCodeProfile* const profile = dm.ZelvikSpell().CodeProfile();
    const bool collect = profile && profile->VocabularyDeferred() && request.Source;
    if (unit->Ignored()) {
        // Not checked, but its identifiers still belong to the run.
        if (collect) {
            profile->Collected().Clear();
            AddUnitIdentifiers(request.Source, request.Language, profile->Collected());
        }
        return 0;
    }
    lexmender.SkipText = [&unit](int line, int begin, int end) {
        return unit->SkipsText(line, begin, end);
    };
    ApplyCodeProfile(dm.ZelvikSpell(), unit->CodeProfile(glob.Options().CodeProfile));
    if (request.Source) {
        TakeUnitVocabulary(dm.ZelvikSpell(), request.Source, request.Language);
    }
    if (TCodeProfile* p = dm.ZelvikSpell().CodeProfile(); p && p->VocabularyDeferred()) {
        lexmender.Identifiers = &p->Collected();
    }
    if (request.Source) {
        // The request's text outlasts the run, which is over when this returns.
        lexmender.ViewSource(request.Source);
    }
    lexmender.OnSelectWord = request.OnSelectWord;
    lexmender.OnReplaceText = request.OnReplaceText;
    lexmender.SetRules(ParserRules(request.Language));
    lexmender.Language = request.Language;
    lexmender.OnWordFound = std::move(onWordFound);
    lexmender.OnStep = std::move(onStep);
    lexmender.StartLine = request.StartLine;
    lexmender.StartColumn = request.StartColumn;
    lexmender.UserData = request.UserData;
    lexmender.ShowViewer = request.ShowViewer != 0;
    lexmender.Run();
    return 0;
}

} // namespace lexmend
