#include "service/Lexmender.h"

#include "engine/ZelvikSpell3Base.h"
#include "platform/Errors.h"
#include "platform/ui/SourceEdit.h"
#include "service/DMStoredComp.h"
#include "service/LexmendGlob.h"
#include "service/frmViewSource.h"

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
    viewer_->EasyEditSource1->SetText(text);
}

void TLexmender::SetRules(const TStringList& rules) {
    viewer_->Parser.SetRules(rules);
}

std::string TLexmender::NextCheckableToken(int stringClass, int commentClass) {
    TEasySourceParser& parser = viewer_->Parser;
    for (;;) {
        const int token = parser.NextToken();
        if (parser.AtEnd()) {
            return {};
        }
        const bool counts = token == stringClass || (checkComments_ && token == commentClass);
        if (counts) {
            std::string text = parser.TokenText();
            if (!text.empty()) {
                return text;
            }
        }
    }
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
    parser.SetLines(&viewer.EasyEditSource1->Lines());
    parser.Reset();
    do {
        parser.NextToken();
    } while (!parser.AtEnd() && parser.LineIndex() < StartLine);
    parser.SetColumn(StartColumn);

    run_->BeginMultiPart();
    while (!parser.AtEnd()) {
        std::string text = NextCheckableToken(stringClass, commentClass);
        run_->CheckText(text);
    }
    run_->EndMultiPart();
}

std::int32_t ServiceProcessSource(const TSourceCheckRequest& request) {
    TLexmendGlob& glob = RequireLexmendGlob();
    TDMStoredComp& dm = RequireDMStoredComp();
    TLexmender lexmender(dm.ZelvikSpell(), glob.Options().CheckComments);
    if (request.Size != static_cast<std::int32_t>(sizeof(TSourceCheckRequest))) {
        Abort();
    }
    if (request.Source) {
        lexmender.SetSource(request.Source);
    }
    lexmender.OnSelectWord = request.OnSelectWord;
    lexmender.OnReplaceText = request.OnReplaceText;
    lexmender.SetRules(TLexmendGlob::LoadParserRules(request.Language));
    lexmender.StartLine = request.StartLine;
    lexmender.StartColumn = request.StartColumn;
    lexmender.UserData = request.UserData;
    lexmender.ShowViewer = request.ShowViewer != 0;
    lexmender.Run();
    return 0;
}

} // namespace lexmend
