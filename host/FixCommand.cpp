// lexmend fix: checks one file interactively in the terminal. The source
// is shown in an editor window, the checking service's spell dialog stands
// over it, each word the run stops at is selected there, corrections are
// applied to the file's text as undoable edits (Ctrl-Z in the editor takes
// the newest back), and the file is written back atomically when the run
// ends and again on exit if it changed since.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <termios.h>
#include <unistd.h>

#include "engine/CheckerSetup.h"
#include "host/BatchCheck.h"
#include "host/Command.h"
#include "host/FixSession.h"
#include "host/InlineDirectives.h"
#include "host/Languages.h"
#include "host/ProjectInputs.h"
#include "host/ServiceLibrary.h"
#include "host/UiChoice.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/terminal/TerminalDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/SourceEdit.h"
#include "platform/ui/StatusBar.h"

namespace lexmend::host {

namespace {

// Sets an integer value under the service's key for as long as the object
// lives, then puts back what was stored before (or removes the value).
class TStoredOptionOverride {
public:
    TStoredOptionOverride(std::string_view key, std::string name, std::int32_t value)
        : key_("\\" + std::string(key)), name_(std::move(name)) {
        TRegistry reg(HKEY_CURRENT_USER);
        if (reg.OpenKey(key_, true)) {
            old_ = reg.TryReadInteger(name_);
            reg.WriteInteger(name_, value);
        }
    }
    ~TStoredOptionOverride() {
        try {
            TRegistry reg(HKEY_CURRENT_USER);
            if (reg.OpenKey(key_, false)) {
                if (old_) {
                    reg.WriteInteger(name_, *old_);
                } else {
                    reg.DeleteValue(name_);
                }
            }
        } catch (const std::exception&) {
            // Nothing more can be done from a destructor; the store reports
            // write failures on the next write.
        }
    }
    TStoredOptionOverride(const TStoredOptionOverride&) = delete;
    TStoredOptionOverride& operator=(const TStoredOptionOverride&) = delete;

private:
    std::string key_;
    std::string name_;
    std::optional<std::int32_t> old_;
};

constexpr const char* kName = "fix";
constexpr const char* kUsage =
    "Usage: lexmend fix [--lang pascal|cpp] [--comments] [--profile code|prose]\n"
    "                   [--language NAME] FILE [LINE[:COLUMN]]\n"
    "Checks FILE in the terminal: the source is shown with each misspelled word\n"
    "selected and the spell dialog over it. Corrections are written back to FILE\n"
    "when the check ends; in the editor window Ctrl-Z takes the newest correction\n"
    "back and Esc quits (writing FILE again if it changed). With LINE (and COLUMN,\n"
    "both from 1) the check starts there.\n\n"
    "  --lang pascal|cpp  the language (default: by the file's extension)\n"
    "  --comments         check comments too\n"
    "  --ui NAME          show the windows with NAME: terminal or x11 (default: the\n"
    "                     terminal, else the X display when DISPLAY is set)\n"
    "  --profile code|prose  code (default) skips words shaped like code and the\n"
    "                     file's identifiers; prose checks as the checker's own defaults\n"
    "  --language NAME    main dictionary: american, british, french, german, ... (a\n"
    "                     language number or a NAME.zvm file too; default: the project\n"
    "                     file's language, else your configured dictionaries)\n"
    "  --help             show this help and exit\n";

// The service's spell dialog.
constexpr const char* kSpellForm = "TlxSpellForm";
// Pixels of one text row (a character cell on the terminal).
constexpr int kRowHeight = 16;

// The editor window with the file's text.
class TFixEditor {
public:
    TFixEditor(TFixSession& session, const std::string& path) : session_(session) {
        using namespace ui;
        form_ = TComponent::CreateNamed<TForm>(nullptr, "FixEditor");
        form_->SetCaption("lexmend fix - " + path);
        const TRect desk = Screen().PrimaryMonitor().BoundsRect();
        form_->SetBounds(desk.Left, desk.Top, desk.Width(), desk.Height());
        buffer_ = TComponent::CreateNamed<TSourceBuffer>(form_, "FixBuffer");
        buffer_->SetLines(session_.File().CheckLines());
        edit_ = TComponent::CreateNamed<ui::TSourceEdit>(form_, "FixEdit");
        edit_->SetParent(form_);
        edit_->SetSource(buffer_);
        edit_->SetReadOnly(true);
        status_ = TComponent::CreateNamed<TStatusBar>(form_, "FixStatus");
        status_->SetParent(form_);
        status_->SetSimplePanel(true);
        const int statusHeight = 16;
        edit_->SetBounds(0, 0, form_->ClientWidth(), form_->ClientHeight() - statusHeight);
        status_->SetBounds(0, form_->ClientHeight() - statusHeight, form_->ClientWidth(),
                           statusHeight);
        form_->SetKeyPreview(true);
        form_->OnKeyDown = [this](TWinControl&, std::uint16_t& key, TShiftState shift) {
            if (key == 'Z' && (shift & ssCtrl)) {
                Undo();
                key = 0;
            } else if (key == vk::Escape && finished_) {
                form_->Close();
                key = 0;
            }
        };
        form_->OnClose = [](TForm&, TCloseAction&) { Application().Terminate(); };
        form_->Show();
        form_->SetActiveControl(edit_);
    }

    void Status(std::string text) { status_->SetSimpleText(std::move(text)); }

    void Select() {
        edit_->SetSelection(session_.SelLine(), session_.SelColumn(), session_.SelLength());
        edit_->ScrollToCaret();
    }

    // Keeps the selected word's row clear of the spell dialog: the dialog
    // moves below or above the row when it fits there, else the editor
    // scrolls the row beside the dialog. Posted, so that it runs once the
    // run has shown and placed the dialog for the word.
    void KeepWordVisibleSoon() {
        ui::Application().PostMessage([this] { KeepWordVisible(); });
    }

    void KeepWordVisible() {
        using namespace ui;
        TForm* dialog = Screen().FindForm(kSpellForm);
        if (!dialog || !dialog->Visible()) {
            return;
        }
        const TRect client = edit_->ClientScreenRect();
        const int top = client.Top + (session_.SelLine() - edit_->TopLine()) * kRowHeight;
        const int bottom = top + kRowHeight;
        const TRect d = dialog->BoundsRect();
        const bool onScreen = top >= client.Top && bottom <= client.Bottom;
        if (onScreen && (d.Bottom <= top || d.Top >= bottom)) {
            return;
        }
        const TRect screen = dialog->Monitor().BoundsRect();
        if (onScreen && bottom + d.Height() <= screen.Bottom) {
            dialog->SetBounds(d.Left, bottom, d.Width(), d.Height());
            return;
        }
        if (onScreen && top - d.Height() >= screen.Top) {
            dialog->SetBounds(d.Left, top - d.Height(), d.Width(), d.Height());
            return;
        }
        // The rows of the editor above and below the dialog.
        const int rowsAbove = std::max(0, (d.Top - client.Top) / kRowHeight);
        const int firstBelow = (d.Bottom - client.Top + kRowHeight - 1) / kRowHeight;
        const int rowsBelow = std::max(0, edit_->VisibleLineCount() - firstBelow);
        const int line = session_.SelLine();
        if (rowsBelow > 0 && line >= firstBelow) {
            edit_->SetTopLine(line - firstBelow - (rowsBelow - 1) / 2);
        } else if (rowsAbove > 0) {
            edit_->SetTopLine(std::max(0, line - (rowsAbove - 1) / 2));
        }
    }

    void Replace(std::string_view text) {
        const int line = session_.SelLine(), column = session_.SelColumn();
        const int length = session_.SelLength();
        session_.ReplaceSelection(text);
        buffer_->Replace(line, column, length, text);
        Select();
    }

    void Undo() {
        if (!session_.CanUndo()) {
            Status("No correction to take back.");
            return;
        }
        session_.Undo();
        buffer_->SetLines(session_.File().CheckLines());
        Select();
        Status("Correction taken back." +
               std::string(finished_ ? " Esc quits and writes the file." : ""));
        if (!finished_) {
            // The run is past the restored word: it ends here, and a new
            // one starts at the word.
            resume_ = TPosition{session_.SelLine(), session_.SelColumn()};
            if (ui::TForm* dialog = ui::Screen().FindForm(kSpellForm);
                dialog && dialog->Visible()) {
                dialog->Close();
            }
        }
    }

    struct TPosition {
        int Line = 0, Column = 0;
    };
    // Where the next run starts after a correction was taken back during
    // this one; none when the run ended by itself.
    std::optional<TPosition> TakeResume() {
        std::optional<TPosition> r = resume_;
        resume_.reset();
        return r;
    }
    // A stop of the new run before the restored word was decided already.
    bool BeforeResumePoint(int line, int column) const {
        return skipBefore_ && (line < skipBefore_->Line ||
                               (line == skipBefore_->Line && column < skipBefore_->Column));
    }
    void SetSkipBefore(std::optional<TPosition> p) { skipBefore_ = p; }

    void Finished(std::string text) {
        finished_ = true;
        Status(std::move(text));
        form_->Activate();
    }

    ui::TForm* Form() const { return form_; }

private:
    TFixSession& session_;
    ui::TForm* form_ = nullptr;
    ui::TSourceBuffer* buffer_ = nullptr;
    ui::TSourceEdit* edit_ = nullptr;
    ui::TStatusBar* status_ = nullptr;
    bool finished_ = false;
    std::optional<TPosition> resume_;
    std::optional<TPosition> skipBefore_;
};

struct TRunContext {
    TFixSession* Session;
    TFixEditor* Editor;
    // What the project and the file's directives accept.
    const TFileRules* Rules;
    const TInlineDirectives* Directives;
    // The project's first word list, offered by Add; empty for none.
    std::string WordList;
    bool AddOffered = false;
};

// A project correction is applied as a custom dictionary's auto-correct
// pair is: the word is changed without waiting for a person.
void ChangeInTheSpellDialog(std::string replacement) {
    ui::Application().PostInput([replacement = std::move(replacement)] {
        ui::TForm* dialog = ui::Screen().FindForm("TlxSpellForm");
        auto* edit =
            dialog ? dynamic_cast<ui::TEdit*>(dialog->FindComponent("ReplaceWithEdit")) : nullptr;
        auto* change =
            dialog ? dynamic_cast<ui::TControl*>(dialog->FindComponent("btnChange")) : nullptr;
        if (edit != nullptr && change != nullptr) {
            edit->SetText(replacement);
            change->Click();
        }
    });
}

// Add in the spell dialog asks where the word goes: the project's word list
// (then the run ignores it from here on) or the user's custom dictionary.
void OfferTheProjectWordList(TRunContext& c) {
    ui::TForm* dialog = ui::Screen().FindForm("TlxSpellForm");
    auto* add = dialog ? dynamic_cast<ui::TControl*>(dialog->FindComponent("btnAdd")) : nullptr;
    auto* word = dialog ? dynamic_cast<ui::TEdit*>(dialog->FindComponent("NotFoundEdit")) : nullptr;
    if (add == nullptr || word == nullptr) {
        return;
    }
    c.AddOffered = true;
    add->OnClick = [dialog, word, toDictionary = add->OnClick, &c](ui::TControl& button) {
        const std::string utf8 = c.Session->File().ToUtf8(word->Text());
        const int answer = ui::Application().MessageBox(
            "Add \"" + word->Text() + "\" to the project's word list " +
                TCodePage::Active().FromUtf8(c.WordList, nullptr, '?') +
                "?\nYes: the project's list. No: your custom dictionary.",
            "Add", ui::mb::YesNoCancel | ui::mb::IconQuestion);
        if (answer == ui::mrYes) {
            try {
                AppendToWordList(c.WordList, utf8);
            } catch (const std::exception& e) {
                ui::Application().MessageBox(e.what(), "Add", ui::mb::Ok | ui::mb::IconError);
                return;
            }
            if (auto* all = dynamic_cast<ui::TControl*>(dialog->FindComponent("btnIgnoreAll"))) {
                all->Click();
            }
        } else if (answer == ui::mrNo && toDictionary) {
            toDictionary(button);
        }
    };
}

// A word the project accepts is answered with Ignore at once, as a person
// would: the run goes on to the next word.
void IgnoreInTheSpellDialog() {
    ui::Application().PostInput([] {
        if (ui::TForm* dialog = ui::Screen().FindForm("TlxSpellForm")) {
            if (auto* button = dynamic_cast<ui::TControl*>(dialog->FindComponent("btnIgnore"))) {
                button->Click();
            }
        }
    });
}

extern "C" void SelectWordCallback(const char* word, std::int32_t line, std::int32_t column,
                                   intptr_t userData) {
    auto* c = reinterpret_cast<TRunContext*>(userData);
    const std::string w = word ? word : "";
    if (c->Directives->LineDisabled(line) || c->Directives->Words().Contains(w) ||
        c->Directives->InDirective(line, column) ||
        c->Rules->Words.Contains(c->Session->File().ToUtf8(w))) {
        IgnoreInTheSpellDialog();
        return;
    }
    const std::string correction = c->Rules->CorrectionFor(c->Session->File().ToUtf8(w));
    if (!correction.empty()) {
        std::size_t lost = 0;
        const std::string text = TCodePage::Active().FromUtf8(correction, &lost, '?');
        if (lost == 0) {
            c->Session->SelectWord(w, line, column);
            ChangeInTheSpellDialog(text);
            return;
        }
    }
    if (!c->WordList.empty() && !c->AddOffered) {
        OfferTheProjectWordList(*c);
    }
    c->Session->SelectWord(w, line, column);
    if (c->Editor->BeforeResumePoint(c->Session->SelLine(), c->Session->SelColumn())) {
        // Asked and answered before the correction was taken back.
        IgnoreInTheSpellDialog();
        return;
    }
    c->Editor->SetSkipBefore(std::nullopt);
    c->Editor->Select();
    c->Editor->KeepWordVisibleSoon();
    c->Editor->Status("Line " + std::to_string(c->Session->SelLine() + 1) + ", column " +
                      std::to_string(c->Session->SelColumn() + 1) + ": \"" + w + "\"");
}

extern "C" void ReplaceTextCallback(const char*, const char* newText, std::int32_t, std::int32_t,
                                    intptr_t userData) {
    auto* c = reinterpret_cast<TRunContext*>(userData);
    c->Editor->Replace(newText ? newText : "");
}

// Ctrl-Z undoes in the editor window, so the terminal must hand it over
// as a key instead of suspending the program; the driver gives the
// terminal back as it found it.
void KeepCtrlZForTheEditor() {
    termios mode{};
    if (::tcgetattr(STDIN_FILENO, &mode) == 0) {
        mode.c_cc[VSUSP] = _POSIX_VDISABLE;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    }
}

// "LINE" or "LINE:COLUMN", both from 1.
bool ParsePosition(const std::string& text, int& line, int& column) {
    const std::size_t colon = text.find(':');
    const std::string l = text.substr(0, colon);
    const std::string c = colon == std::string::npos ? "1" : text.substr(colon + 1);
    auto number = [](const std::string& s, int& v) {
        if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        v = std::stoi(s);
        return v >= 1;
    };
    return number(l, line) && number(c, column);
}

int Run(const std::vector<std::string>& args) {
    std::optional<TSourceLanguage> language;
    std::string dictionaryLanguage; // --language
    bool comments = false;
    std::string ui;
    bool codeProfile = true;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return kExitOk;
        } else if (a == "--comments") {
            comments = true;
        } else if (a == "--ui" || a.rfind("--ui=", 0) == 0) {
            ui = a == "--ui" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(5);
            if (ui.empty()) {
                return UsageError(kName, "--ui takes terminal or x11");
            }
        } else if (a == "--profile" || a.rfind("--profile=", 0) == 0) {
            const std::string v =
                a == "--profile" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(10);
            if (v != "code" && v != "prose") {
                return UsageError(kName, "--profile takes code or prose");
            }
            codeProfile = v == "code";
        } else if (a == "--language" || a.rfind("--language=", 0) == 0) {
            dictionaryLanguage =
                a == "--language" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(11);
            if (dictionaryLanguage.empty() || !LanguageDictionary(dictionaryLanguage)) {
                return UsageError(kName,
                                  "--language takes " + LanguageNames() + " or a NAME.zvm file");
            }
        } else if (a == "--lang" || a.rfind("--lang=", 0) == 0) {
            const std::string v =
                a == "--lang" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(7);
            if (v == "pascal") {
                language = TSourceLanguage::Pascal;
            } else if (v == "cpp") {
                language = TSourceLanguage::Cpp;
            } else {
                return UsageError(kName, "--lang takes pascal or cpp");
            }
        } else if (a.size() > 1 && a[0] == '-') {
            return UsageError(kName, "unknown option '" + a + "'");
        } else {
            positional.push_back(a);
        }
    }
    if (positional.empty() || positional.size() > 2) {
        return UsageError(kName, "give one FILE and, if you like, LINE[:COLUMN] to start at");
    }
    const std::string path = positional[0];
    int startLine = 1, startColumn = 1;
    if (positional.size() == 2 && !ParsePosition(positional[1], startLine, startColumn)) {
        return UsageError(kName, "the start is LINE or LINE:COLUMN, counted from 1, not '" +
                                     positional[1] + "'");
    }
    if (!language) {
        language = LanguageOfFile(path);
        if (!language) {
            return UsageError(kName, "the language of " + path +
                                         " cannot be told from its extension; give --lang");
        }
    }

    // The project file and the file's directives hold here too; added words
    // still go to the user's custom dictionary.
    std::shared_ptr<const TFileRules> rules;
    std::string wordList;
    try {
        TProjectInputs project{TProjectOptions{}};
        rules = project.RulesFor(path);
        const TProjectConfig config = [&] {
            const std::string file = FindProjectFile(path);
            return file.empty() ? TProjectConfig{} : TProjectConfig::Load(file);
        }();
        if (!config.WordFiles.empty()) {
            wordList = config.WordFiles.front();
        }
        if (dictionaryLanguage.empty() && config.Language) {
            if (!LanguageDictionary(*config.Language)) {
                PrintError(config.File + ": language takes " + LanguageNames() +
                           " or a NAME.zvm file");
                return kExitError;
            }
            dictionaryLanguage = *config.Language;
        }
    } catch (const EProjectConfigError& e) {
        PrintError(e.what());
        return kExitError;
    }
    TFixSession session(TSourceFile::Load(path, TCodePage::Active()));
    const TInlineDirectives directives =
        TInlineDirectives::Scan(session.File().CheckLines(), *language);
    if (ChooseInteractiveDriver(kName, ui) == "terminal") {
        KeepCtrlZForTheEditor();
    }

    int written = 0;
    std::string outcome;
    std::string failure; // a save that failed during the run
    {
        TServiceLibrary library;
        {
            // The library reads its "comments" option when it starts; for
            // --comments it sees the option on, and the user's stored value
            // comes back at once.
            std::optional<TStoredOptionOverride> override;
            if (comments) {
                override.emplace(kServiceRegistryKey, "comments", 1);
            }
            // The same for the profile, which the command always chooses.
            TStoredOptionOverride profile(kServiceRegistryKey, "codeprofile", codeProfile ? 1 : 0);
            library.Init(kServiceRegistryKey);
        }
        library.SetLanguage(dictionaryLanguage);
        TFixEditor editor(session, path);
        TRunContext context{&session, &editor, rules.get(), &directives, wordList};
        int line = startLine - 1, column = startColumn - 1;
        for (;;) {
            const std::string text = session.File().CheckText();
            TSourceCheckRequest request{};
            request.Size = sizeof(TSourceCheckRequest);
            request.Source = text.c_str();
            request.Language = static_cast<std::int32_t>(*language);
            request.StartLine = line;
            request.StartColumn = column;
            request.OnSelectWord = &SelectWordCallback;
            request.OnReplaceText = &ReplaceTextCallback;
            request.UserData = reinterpret_cast<intptr_t>(&context);
            editor.Status("Checking " + TCodePage::Active().FromUtf8(path) + "...");
            try {
                library.ProcessSource(request);
            } catch (const EAbort&) {
            } catch (const Exception& e) {
                // A dictionary or the settings could not be saved: the file's
                // corrections are still written, and the run ends with status 2.
                failure = e.what();
                break;
            }
            const auto resume = editor.TakeResume();
            if (!resume) {
                break;
            }
            // The new run reads the file's text as it is now, from the
            // start of the restored word's line (a literal is checked
            // whole); the stops before the word were answered already.
            session.RunRestarted();
            line = resume->Line;
            column = 0;
            editor.SetSkipBefore(resume);
        }
        if (session.File().Save(path)) {
            ++written;
        }
        editor.Finished(std::to_string(session.Corrections()) + " correction(s)" +
                        (written ? " written to " + path : "") +
                        (failure.empty() ? std::string() : ". " + failure) +
                        ". Ctrl-Z takes one back, Esc quits.");
        ui::Application().Run();
        if (session.File().Save(path)) {
            ++written;
        }
        editor.Form()->Release();
        ui::Application().ProcessMessages();
    }
    // Give the terminal back before the closing line.
    ui::Application().SetDriver(nullptr);
    std::cout << path << ": "
              << (written ? std::to_string(session.Corrections()) + " correction(s) written"
                          : std::string("not changed"))
              << "\n";
    if (!failure.empty()) {
        std::cerr << "lexmend fix: " << failure << "\n";
        return kExitError;
    }
    return kExitOk;
}

const TCommandRegistrar kRegistrar({kName, "fix [OPTIONS] FILE [LINE[:COLUMN]]",
                                    "check one file interactively in the terminal", Run});

} // namespace

} // namespace lexmend::host
