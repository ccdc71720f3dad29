// The script driver: reads the script's lines and runs each through a table
// of actions.
#include "platform/ui/ScriptDriver.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/ui/Form.h"
#include "platform/ui/HotKey.h"

namespace lexmend::ui {

namespace {
// Keeps empty lines, so that an index plus one is the line number shown in messages. "a\r\n\r\nb"
// gives "a", "" and "b", and a line break at the very end adds no further line.
std::vector<std::string> SplitScript(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// The next word (or "quoted text"); s moves past it.
std::string NextWord(std::string_view& s) {
    s = TrimView(s);
    std::string word;
    if (!s.empty() && s.front() == '"') {
        // Quotes let a word hold blanks: from "a b" c the word is a b, and s is left at the blank
        // before c.
        auto end = s.find('"', 1);
        if (end == std::string_view::npos) {
            throw TUIError("a quote is not closed");
        }
        word = std::string(s.substr(1, end - 1));
        s.remove_prefix(end + 1);
        return word;
    }
    auto end = s.find_first_of(" \t");
    word = std::string(s.substr(0, end));
    // The blank after the word stays in s; TextAfterTarget counts on finding it there.
    s.remove_prefix(end == std::string_view::npos ? s.size() : end);
    return word;
}

// The rest of the line as text: quotes around it are removed.
std::string RestText(std::string_view s) {
    s = TrimView(s);
    // The size test keeps a single quotation mark from being taken as both the opening and the
    // closing one.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
        s = s.substr(1, s.size() - 2);
    }
    return std::string(s);
}

// Splits at the first dot, so the control part may hold dots itself: Main.File.Open gives Main and
// File.Open. Main, .Open and Main. are refused because one part is missing.
void SplitTarget(const std::string& target, std::string& form, std::string& control) {
    auto dot = target.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
        throw TUIError("\"" + target + "\" is not FORM.CONTROL");
    }
    form = target.substr(0, dot);
    control = target.substr(dot + 1);
}

int ParseIndex(const std::string& text) {
    try {
        std::size_t used = 0;
        int value = std::stoi(text, &used);
        // The whole word must be used: for "12x" stoi reads 12 with used = 2, which is not 3, so
        // it is refused. Text that is no number and values out of range make stoi throw and end in
        // the same error. A negative number passes.
        if (used == text.size()) {
            return value;
        }
    } catch (const std::exception&) {
    }
    throw TUIError("\"" + text + "\" is not a number");
}

bool ParseOnOff(const std::string& text) {
    if (SameName(text, "on")) {
        return true;
    }
    if (SameName(text, "off")) {
        return false;
    }
    throw TUIError("\"" + text + "\" is neither on nor off");
}

// The text after a target: the one blank after it is dropped, and quotes
// around the text are removed.
std::string_view TextAfterTarget(std::string_view rest) {
    // Only one blank goes; any further ones belong to the text, so two blanks before x give " x".
    // Blanks at the end were already trimmed by RunLine and need quotes to survive.
    if (!rest.empty()) {
        rest.remove_prefix(1);
    }
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        rest = rest.substr(1, rest.size() - 2);
    }
    return rest;
}

// The names RunExpect accepts as the last part of a target; any other last part stays in the
// control's name.
constexpr const char* kProperties[] = {"text",  "caption",   "checked", "enabled", "visible",
                                       "count", "itemindex", "items",   "active"};
} // namespace

TScriptDriver::TScriptDriver(const std::string& fileName) : name_(fileName) {
    // Binary mode hands over the bytes as they are; SplitScript deals with the CR of a CR LF
    // itself.
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        throw TUIError("Cannot read the UI script \"" + fileName + "\": check LEXMEND_UI.");
    }
    std::ostringstream text;
    text << in.rdbuf();
    lines_ = SplitScript(text.str());
}

// Takes the script from memory; the name stands where the file name would in messages.
TScriptDriver::TScriptDriver(std::string name, std::string_view text)
    : name_(std::move(name)), lines_(SplitScript(text)) {}

// Runs lines until one of them gives input, and returns false once the script is used up.
// Comments, blank lines, expect and dump give none, so they run on the way to the next input,
// after whatever the previous input has caused.
bool TScriptDriver::NextInput() {
    while (next_ < lines_.size()) {
        line_ = static_cast<int>(next_) + 1;
        // next_ moves on before the line runs, so a line that fails is not run again, and a call
        // made while an action is running continues with the following line.
        std::string text = lines_[next_++];
        SetContext(name_ + ":" + std::to_string(line_) + ": ");
        bool input;
        try {
            input = RunLine(text);
        } catch (const TUIError& e) {
            std::string message = e.what();
            // rfind from position 0 matches only at the start, so the script name and line number
            // are put in front once and not repeated.
            if (message.rfind(where_, 0) != 0) {
                message = where_ + message;
            }
            throw TUIError(message);
        }
        if (input) {
            return true;
        }
    }
    return false;
}

std::string TScriptDriver::NoInputMessage() const {
    return name_ + ": the program waits for input after the last line of the script (line " +
           std::to_string(lines_.size()) + ")";
}

// Finds the action by the first word and returns what it returns: true if the line gave the
// program input. The name must match exactly.
bool TScriptDriver::RunLine(std::string_view text) {
    using TAction = bool (TScriptDriver::*)(std::string_view rest);
    // A new action needs an entry here and a method that takes the rest of the line and tells
    // whether it gave input.
    static constexpr std::pair<std::string_view, TAction> kActions[] = {
        {"click", &TScriptDriver::RunClick},   {"popup", &TScriptDriver::RunPopup},
        {"type", &TScriptDriver::RunType},     {"select", &TScriptDriver::RunSelect},
        {"check", &TScriptDriver::RunCheck},   {"key", &TScriptDriver::RunKey},
        {"answer", &TScriptDriver::RunAnswer}, {"activate", &TScriptDriver::RunActivate},
        {"close", &TScriptDriver::RunClose},   {"wait", &TScriptDriver::RunWait},
        {"expect", &TScriptDriver::RunExpect}, {"dump", &TScriptDriver::RunDump},
    };
    std::string_view rest = TrimView(text);
    if (rest.empty() || rest.front() == '#') {
        return false;
    }
    const std::string command = NextWord(rest);
    for (const auto& [name, action] : kActions) {
        if (command == name) {
            return (this->*action)(rest);
        }
    }
    throw TUIError("unknown action \"" + command + "\"");
}

bool TScriptDriver::RunClick(std::string_view rest) {
    // The rest is the target: captions may hold blanks.
    std::string form, control;
    SplitTarget(RestText(rest), form, control);
    Click(form, control);
    return true;
}

bool TScriptDriver::RunPopup(std::string_view rest) {
    std::string form, control;
    SplitTarget(RestText(rest), form, control);
    Popup(form, control);
    return true;
}

bool TScriptDriver::RunType(std::string_view rest) {
    std::string form, control;
    // Only the first word is the target here, because the text follows it. A target with blanks
    // therefore has to be quoted.
    SplitTarget(NextWord(rest), form, control);
    Type(form, control, std::string(TextAfterTarget(rest)));
    return true;
}

bool TScriptDriver::RunSelect(std::string_view rest) {
    std::string form, control;
    SplitTarget(NextWord(rest), form, control);
    Select(form, control, ParseIndex(NextWord(rest)));
    return true;
}

bool TScriptDriver::RunCheck(std::string_view rest) {
    std::string form, control;
    SplitTarget(NextWord(rest), form, control);
    // The number is optional: "on" alone leaves b empty and applies to the control itself, while
    // "2 on" passes the index 2 along. The two words are read from left to right.
    std::string a = NextWord(rest), b = NextWord(rest);
    if (b.empty()) {
        Check(form, control, ParseOnOff(a));
    } else {
        Check(form, control, ParseOnOff(b), ParseIndex(a));
    }
    return true;
}

bool TScriptDriver::RunKey(std::string_view rest) {
    std::string key = NextWord(rest);
    // Tested before Key is called, so that a misspelt key fails with the word as the script wrote
    // it.
    if (!TextToShortCut(key)) {
        throw TUIError("unknown key \"" + key + "\"");
    }
    Key(key);
    return true;
}

bool TScriptDriver::RunAnswer(std::string_view rest) {
    std::string a = NextWord(rest);
    // mrNone stands for a word that is none of the four and leads to the error below.
    TModalResult r = SameName(a, "yes")      ? mrYes
                     : SameName(a, "no")     ? mrNo
                     : SameName(a, "ok")     ? mrOk
                     : SameName(a, "cancel") ? mrCancel
                                             : mrNone;
    if (r == mrNone) {
        throw TUIError("answer yes, no, ok or cancel, not \"" + a + "\"");
    }
    Answer(r);
    return true;
}

bool TScriptDriver::RunActivate(std::string_view rest) {
    Activate(RestText(rest));
    return true;
}

bool TScriptDriver::RunClose(std::string_view rest) {
    // The whole rest of the line is the form's name, so one with blanks needs no quotes.
    CloseForm(RestText(rest));
    return true;
}

bool TScriptDriver::RunWait(std::string_view rest) {
    Wait(ParseIndex(NextWord(rest)));
    return true;
}

// Reads FORM, FORM.CONTROL or FORM.CONTROL.PROPERTY, then the expected text. The text is a view
// into the line that NextInput holds while the action runs.
bool TScriptDriver::RunExpect(std::string_view rest) {
    std::string target = NextWord(rest);
    const std::string_view text = TextAfterTarget(rest);
    // A last part that names a property splits off FORM.CONTROL.
    std::string property;
    auto dot = target.rfind('.');
    // Needs two different dots, so a control may bear a property's name: Main.count means the
    // control count, while Main.List.count means the count of List. In Main.a.b the last part is
    // no property, and the control is a.b.
    if (dot != std::string::npos && target.find('.') != dot) {
        std::string last = target.substr(dot + 1);
        for (const char* p : kProperties) {
            if (SameName(last, p)) {
                property = last;
                target.erase(dot);
                break;
            }
        }
    }
    std::string form, control;
    auto first = target.find('.');
    // Without a dot the target is the form itself, and control stays empty.
    if (first == std::string::npos) {
        form = target;
    } else {
        form = target.substr(0, first);
        control = target.substr(first + 1);
    }
    Expect(form, control, property, text);
    // A check gives the program nothing to react to, so NextInput goes straight on to the next
    // line.
    return false;
}

// A handler in OnDump takes the place of standard output.
bool TScriptDriver::RunDump(std::string_view) {
    std::string dump = Dump();
    if (OnDump) {
        OnDump(dump);
    } else {
        std::fputs(dump.c_str(), stdout);
        // Flushed at once, so that the dump is not held back in the buffer when stdout is a file
        // or a pipe.
        std::fflush(stdout);
    }
    return false;
}

} // namespace lexmend::ui
