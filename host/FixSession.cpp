// Corrections of an interactive fix and their undo.
#include "host/FixSession.h"

namespace lexmend::host {

void TFixSession::SelectWord(std::string_view word, int line, int column) {
    // A correction taken back here is still in the run's copy: positions
    // after it on its line are shifted by the difference in length.
    for (auto it = undone_.rbegin(); it != undone_.rend(); ++it) {
        if (it->Line == line && column >= it->Column + it->NewLength) {
            column += it->OldLength - it->NewLength;
        }
    }
    selLine_ = line;
    selColumn_ = column;
    selLength_ = static_cast<int>(word.size());
}

void TFixSession::ReplaceSelection(std::string_view text) {
    TCorrection c;
    c.Line = selLine_;
    c.Column = selColumn_;
    c.OldLength = selLength_;
    c.NewLength = static_cast<int>(text.size());
    c.Edit = file_.Replace(selLine_, selColumn_, selLength_, text);
    done_.push_back(std::move(c));
    selLength_ = static_cast<int>(text.size());
}

void TFixSession::Undo() {
    if (done_.empty()) {
        return;
    }
    TCorrection c = std::move(done_.back());
    done_.pop_back();
    file_.Undo(c.Edit);
    file_.Position(c.Edit.Offset, selLine_, selColumn_);
    selLength_ = c.OldLength;
    undone_.push_back(std::move(c));
}

} // namespace lexmend::host
