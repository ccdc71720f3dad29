// The file side of an interactive fix: the file's text, the word the check
// run selected, corrections applied as undoable edits, and the mapping from
// the run's own copy of the text to the file once a correction has been
// taken back there (the run's copy keeps it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/SourceFile.h"

namespace lexmend::host {

class TFixSession {
public:
    explicit TFixSession(TSourceFile file) : file_(std::move(file)) {}

    TSourceFile& File() { return file_; }
    const TSourceFile& File() const { return file_; }

    // The run selected `word` (code-page text) at (line, column) of its copy.
    void SelectWord(std::string_view word, int line, int column);
    // The selection in the file: line, column and length in characters.
    int SelLine() const { return selLine_; }
    int SelColumn() const { return selColumn_; }
    int SelLength() const { return selLength_; }

    // Replaces the selection with code-page text, as one undoable edit; the
    // selection then covers the new text.
    void ReplaceSelection(std::string_view text);
    bool CanUndo() const { return !done_.empty(); }
    int Corrections() const { return static_cast<int>(done_.size()); }
    // Takes back the newest correction; the restored word becomes the selection.
    void Undo();
    // A new run started over the file's text as it is now: no correction
    // taken back is still in the run's copy.
    void RunRestarted() { undone_.clear(); }

private:
    struct TCorrection {
        TByteEdit Edit;
        int Line = 0, Column = 0;
        int OldLength = 0, NewLength = 0;
    };
    TSourceFile file_;
    int selLine_ = 0, selColumn_ = 0, selLength_ = 0;
    std::vector<TCorrection> done_;
    std::vector<TCorrection> undone_; // still applied in the run's copy
};

} // namespace lexmend::host
