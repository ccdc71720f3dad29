#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/HeadlessDriver.h"

namespace lexmend::ui {

// The headless driver fed by a script file, one action a line:
//   click FORM.CONTROL          type FORM.CONTROL TEXT
//   select FORM.CONTROL INDEX   check FORM.CONTROL [ITEM] on|off
//   key KEYNAME                 answer yes|no|ok|cancel
//   activate FORM               close FORM
//   popup FORM.CONTROL          wait MS
//   expect FORM.CONTROL[.PROPERTY] TEXT    dump
// Blank lines and lines starting with "#" are skipped. Each time the loop
// waits for input, the lines up to and including the next one that gives
// input are run (expect and dump give none). A failed expect, a failed
// action, or a wait after the last line ends the run with a TUIError that
// names the script line.
class TScriptDriver : public THeadlessDriver {
public:
    // Reads the file; throws TUIError when it cannot be read.
    explicit TScriptDriver(const std::string& fileName);
    // A script given as text (tests).
    TScriptDriver(std::string name, std::string_view text);
    int CurrentLine() const { return line_; }
    bool Exhausted() const { return next_ >= lines_.size(); }
    // Where dump writes (stdout by default).
    std::function<void(const std::string&)> OnDump;

protected:
    bool NextInput() override;
    std::string NoInputMessage() const override;

private:
    // Runs one line; true when it gave input.
    bool RunLine(std::string_view text);
    // One action each, given the rest of the line after the action's name.
    bool RunClick(std::string_view rest);
    bool RunPopup(std::string_view rest);
    bool RunType(std::string_view rest);
    bool RunSelect(std::string_view rest);
    bool RunCheck(std::string_view rest);
    bool RunKey(std::string_view rest);
    bool RunAnswer(std::string_view rest);
    bool RunActivate(std::string_view rest);
    bool RunClose(std::string_view rest);
    bool RunWait(std::string_view rest);
    bool RunExpect(std::string_view rest);
    bool RunDump(std::string_view rest);

    std::string name_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    int line_ = 0;
};

} // namespace lexmend::ui
