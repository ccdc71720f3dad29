// lexmend ide: the host that plays the IDE for an expert package. It opens
// the files as modules, loads the package, and either runs the IDE under
// the terminal driver or carries out the given menu commands and
// property edits in order (for scripts, with LEXMEND_UI=script:FILE), then
// saves what changed.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "host/Command.h"
#include "host/Languages.h"
#include "host/ServiceLibrary.h"
#include "host/UiChoice.h"
#include "host/ide/Ide.h"
#include "platform/Errors.h"
#include "platform/terminal/TerminalDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Timer.h"

namespace lexmend::host {

namespace {

// Parses the command line into a list of actions, sets up an IDE host with the files and the
// package, then plays the actions against it. Parsing finishes first, so a usage error ends the
// command before anything is opened. Perform carries out one action on whatever is in front at
// that moment, so an action can depend on those before it. With a --run, --inspect or --type the
// actions are the whole run; otherwise they prepare the host and RunInteractive takes over. Saving
// and unloading come last in both cases.
constexpr const char* kName = "ide";

// One step from the command line, kept until the host is ready. Argument stays as typed and is
// split only in Perform, except that Type has its text already separated into Value; the other
// kinds leave Value empty.
struct TAction {
    enum class TKind { Menu, Inspect, Type, Select, Cursor, Current } Kind;
    std::string Argument, Value;
};

void PrintUsage() {
    std::cout << "Usage: lexmend ide [OPTIONS] FILE...\n"
                 "Opens Pascal units and their form files (.dfm, .lfm) as modules of an IDE,\n"
                 "loads the expert package and shows the IDE in the terminal. With --run,\n"
                 "--inspect or --type the steps run in the order given, without a terminal,\n"
                 "and every changed file is saved at the end.\n\n"
                 "Options:\n"
                 "  --expert BUILD         package to load: D4, D5, D6, D7 or D9 (default D9)\n"
                 "  --project FILE         the project that is open (a .dpr or .lpr among\n"
                 "                         the files is taken as well)\n"
                 "  --current FILE         bring an open file to the front\n"
                 "  --cursor LINE:COLUMN   put the editor's cursor there (1-based)\n"
                 "  --select NAME[,NAME]   select these components of the form\n"
                 "  --run CAPTION          choose the menu item with this caption\n"
                 "  --inspect COMP.PROP    press the property inspector's ellipsis button\n"
                 "  --type COMP.PROP=TEXT  type a value into the property inspector\n"
                 "  --language NAME        main dictionary of the checks: american, british,\n"
                 "                         french, german, ... (default: the project file's\n"
                 "                         language, else your configured dictionaries)\n"
                 "  --no-save              keep the changes in memory only\n"
                 "  --ui NAME              show the IDE with NAME: terminal or x11 (default:\n"
                 "                         the terminal, else the X display when DISPLAY is set)\n"
                 "Show the IDE's messages and dialogs with LEXMEND_UI=script:FILE to drive them.\n";
}

// Splits at the first separator only, so "a=b=c" at '=' gives "a" and "b=c". Without a separator
// the second half is empty, which callers cannot tell from text that ends in the separator.
std::pair<std::string, std::string> SplitOnce(const std::string& text, char sep) {
    const std::size_t at = text.find(sep);
    if (at == std::string::npos) {
        return {text, ""};
    }
    return {text.substr(0, at), text.substr(at + 1)};
}

// Looks in the form of the file in front. It returns only when both form and component exist and
// throws otherwise, so after a normal return the caller may dereference form.
ide::TDesignComponent& FindComponent(ide::THostIde& host, const std::string& name,
                                     ide::TDesignForm*& form) {
    ide::THostModule* module = host.Current();
    form = module ? module->Form() : nullptr;
    if (!form) {
        throw Exception("the file in front has no form; open a form file or its unit");
    }
    ide::TDesignComponent* c = form->Root().Find(name);
    if (!c) {
        throw Exception("the form has no component " + name);
    }
    return *c;
}

// Throws when a step cannot be done; Run decides whether that ends the command or only fails this
// step.
void Perform(ide::THostIde& host, const TAction& a) {
    switch (a.Kind) {
    case TAction::TKind::Menu:
        host.ChooseMenuItem(a.Argument);
        break;
    case TAction::TKind::Current:
        host.SetCurrentFile(a.Argument);
        break;
    case TAction::TKind::Cursor: {
        ide::THostModule* m = host.Current();
        // GetEditView(0) below needs at least one view, so a module without source or without an
        // open view is refused first.
        if (!m || !m->Source() || m->Source()->GetEditViewCount() == 0) {
            throw Exception("the file in front has no editor for --cursor");
        }
        auto [line, column] = SplitOnce(a.Argument, ':');
        lexmend::ide::TOTAEditPos pos;
        pos.Line = std::atoi(line.c_str());
        pos.Col = static_cast<std::int16_t>(std::atoi(column.c_str()));
        m->Source()->GetEditView(0)->SetCursorPos(pos);
        break;
    }
    case TAction::TKind::Select: {
        ide::TDesignForm* form = nullptr;
        std::vector<ide::TDesignComponent*> selection;
        std::string rest = a.Argument;
        // Takes one name a turn: "A,B" yields A and leaves "B", then yields B and leaves nothing.
        // The selection is assigned only after the loop, so an unknown name throws with the form's
        // old selection still in place.
        while (!rest.empty()) {
            auto [name, tail] = SplitOnce(rest, ',');
            selection.push_back(&FindComponent(host, name, form));
            rest = tail;
        }
        // form is still null when the argument was empty, and then no selection is touched.
        if (form) {
            form->Selection() = selection;
        }
        break;
    }
    case TAction::TKind::Inspect:
    case TAction::TKind::Type: {
        // Only the first dot separates, so "Label1.Font.Name" means component Label1 and property
        // "Font.Name".
        auto [component, prop] = SplitOnce(a.Argument, '.');
        ide::TDesignForm* form = nullptr;
        ide::TDesignComponent& c = FindComponent(host, component, form);
        if (a.Kind == TAction::TKind::Inspect) {
            host.Inspector().Edit(*form, c, prop);
        } else {
            host.Inspector().Type(*form, c, prop, a.Value);
        }
        break;
    }
    }
}

// The main window for a person: the editor text of the file in front.
void RunInteractive(ide::THostIde& host, const std::string& uiName,
                    const std::vector<std::string>& notes) {
    ChooseInteractiveDriver(kName, uiName);
    ui::TForm& main = host.MainForm();
    auto* editor = ui::TComponent::CreateNamed<ui::TMemo>(&main, "Editor");
    editor->SetParent(&main);
    editor->SetBounds(0, 0, main.ClientWidth(), main.ClientHeight());
    editor->SetReadOnly(true);
    // The IDE refreshes its menus and editor while idle, so the expert's
    // enabling rules are current whenever the user opens its menu.
    auto* idle = ui::TComponent::CreateNamed<ui::TTimer>(&main, "Idle");
    idle->SetInterval(250);
    std::string shown;
    // Runs about four times a second. It clicks the top-level menu items that have both a handler
    // and children, then copies the source of the file in front into the memo.
    idle->OnTimer = [&](ui::TTimer&) {
        ui::TMenuItem& bar = host.GetMainMenu()->Items();
        for (int i = 0; i < bar.Count(); ++i) {
            if (bar.Items(i)->OnClick && bar.Items(i)->Count() > 0) {
                bar.Items(i)->Click();
            }
        }
        ide::THostModule* m = host.Current();
        const std::string text = m && m->Source() ? m->Source()->Buffer().Text() : "";
        // The memo is set only when the text differs from what was last put there, so an unchanged
        // buffer is not written again at each tick.
        if (text != shown) {
            shown = text;
            editor->SetText(text);
        }
    };
    ui::Application().SetMainForm(&main);
    main.Show();
    // The notes wait until the main window is shown, and each one is a message box of its own.
    for (const std::string& note : notes) {
        ui::Application().MessageBox(note, "lexmend IDE", ui::mb::Ok | ui::mb::IconWarning);
    }
    // An exception from a handler must not end the session: its message is shown and the loop goes
    // on. EAbort is caught first because it means a silent stop, with nothing to report.
    while (!ui::Application().Terminated()) {
        try {
            ui::Application().HandleMessage();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ui::Application().MessageBox(e.what(), "lexmend IDE", ui::mb::Ok | ui::mb::IconError);
        }
    }
    main.Hide();
}

int Run(const std::vector<std::string>& args) {
    std::string build = "D9", project, uiName, language;
    std::vector<std::string> files;
    std::vector<TAction> actions;
    bool steps = false, save = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i on to the option's value, so the loop does not read it again as an argument. The
        // reference a still names the option itself, which the messages and comparisons below rely
        // on. Null means the list ended.
        auto value = [&]() -> const std::string* {
            return i + 1 < args.size() ? &args[++i] : nullptr;
        };
        if (a == "--help" || a == "-h") {
            PrintUsage();
            return kExitOk;
        }
        if (a == "--no-save") {
            save = false;
            continue;
        }
        // What does not begin with "--" is a file. -h has to be handled above this test, or it
        // would be taken for a file name.
        if (a.rfind("--", 0) != 0) {
            files.push_back(a);
            continue;
        }
        // The options without a value have been dealt with by now, so the rest can fetch theirs in
        // one place.
        const std::string* v = value();
        if (!v) {
            return UsageError(kName, a + " needs a value");
        }
        if (a == "--expert") {
            build = *v;
            if (build != "D4" && build != "D5" && build != "D6" && build != "D7" && build != "D9") {
                return UsageError(kName, "--expert takes D4, D5, D6, D7 or D9, not " + build);
            }
        } else if (a == "--project") {
            project = *v;
        } else if (a == "--language") {
            // Checked here so that a wrong name is a usage error before the host is built; the
            // name is applied only after the package is loaded.
            if (!LanguageDictionary(*v)) {
                return UsageError(kName,
                                  "--language takes " + LanguageNames() + " or a NAME.zvm file");
            }
            language = *v;
        } else if (a == "--ui") {
            uiName = *v;
        } else if (a == "--run") {
            actions.push_back({TAction::TKind::Menu, *v, ""});
            // Only --run, --inspect and --type set this. --select, --cursor and --current alone
            // still lead to the interactive window, with their effect already applied.
            steps = true;
        } else if (a == "--inspect") {
            actions.push_back({TAction::TKind::Inspect, *v, ""});
            steps = true;
        } else if (a == "--type") {
            // Split at the first '=', so "Edit1.Text=a=b" types "a=b" into Edit1.Text.
            auto [target, text] = SplitOnce(*v, '=');
            actions.push_back({TAction::TKind::Type, target, text});
            steps = true;
        } else if (a == "--select") {
            actions.push_back({TAction::TKind::Select, *v, ""});
        } else if (a == "--cursor") {
            actions.push_back({TAction::TKind::Cursor, *v, ""});
        } else if (a == "--current") {
            actions.push_back({TAction::TKind::Current, *v, ""});
        } else {
            return UsageError(kName, "unknown option " + a);
        }
    }

    ui::Application().Driver();
    ide::THostIde host;
    // Project files among the arguments are opened as projects before any module is opened. The
    // last four characters are compared, and the name must be longer than that, so a bare ".dpr"
    // does not count. A --project file follows, after these.
    for (const std::string& f : files) {
        const std::string ext = f.size() > 4 ? f.substr(f.size() - 4) : "";
        if (ui::SameName(ext, ".dpr") || ui::SameName(ext, ".lpr")) {
            host.OpenProject(f);
        }
    }
    if (!project.empty()) {
        host.OpenProject(project);
    }
    // This pass takes all the files again, so a .dpr or .lpr is opened as a file as well as a
    // project.
    for (const std::string& f : files) {
        host.OpenFile(f);
    }
    host.LoadPackage(ide::TExpertPackage::PathOf(build));
    if (!language.empty()) {
        // The library the package loaded: the checks of its commands use
        // this main dictionary.
        TServiceLibrary().SetLanguage(language);
    }
    // Taken once the package is loaded; a scripted run prints the notes to the error stream, the
    // interactive one shows them as messages.
    const std::vector<std::string> notes = host.TakeNotes();

    int status = kExitOk;
    if (steps) {
        for (const std::string& note : notes) {
            std::cerr << "lexmend ide: " << note << "\n";
        }
        for (const TAction& a : actions) {
            try {
                // Each step has its own try, so a failed one sets the exit status and the later
                // steps and the saving still happen. An EAbort leaves the status as it is.
                Perform(host, a);
            } catch (const EAbort&) {
            } catch (const std::exception& e) {
                // The IDE shows the message and goes on with the next step.
                PrintError(e.what());
                status = kExitError;
            }
        }
    } else {
        // No try here: a preparing action that fails leaves Run with its exception, before the
        // window opens and before anything is saved.
        for (const TAction& a : actions) {
            Perform(host, a);
        }
        RunInteractive(host, uiName, notes);
    }
    if (save) {
        // Reached after failed steps too, so changes made by the steps that worked are written.
        for (const std::string& written : host.SaveAll()) {
            std::cout << "saved " << written << "\n";
        }
    }
    host.UnloadPackages();
    return status;
}

const TCommandRegistrar registrar({kName,
                                   "ide [--expert BUILD] [--project FILE] [--run CAPTION]... "
                                   "FILE...",
                                   "play the IDE for the expert package: its menu, editor and "
                                   "property inspector",
                                   Run});

} // namespace

} // namespace lexmend::host
