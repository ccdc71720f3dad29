// An editor buffer of the IDE host: the text of one source file as bytes,
// its views (cursor and top line), its block, and its undo list. Every
// change through a writer is one undoable step.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ideapi/IdeTypes.h"

namespace lexmend::host::ide {

using lexmend::ide::TOTABlockType;
using lexmend::ide::TOTACharPos;
using lexmend::ide::TOTAEditPos;

struct TViewState {
    TOTAEditPos Cursor;
    TOTAEditPos Top;
};

// One part of a change: `Removed` bytes at `Offset` became `Inserted`. The
// parts of one change are in text order, each offset counted in the text
// with the parts before it made.
struct TTextEdit {
    std::size_t Offset = 0;
    std::size_t Removed = 0;
    std::string Inserted;
};

class TEditBuffer {
public:
    explicit TEditBuffer(std::string text) : text_(std::move(text)) {}

    const std::string& Text() const { return text_; }
    bool Modified() const { return modified_; }
    void SetModified(bool m) { modified_ = m; }

    // Replaces the whole text as one undoable step (nothing when equal);
    // `edits` tell which parts changed (found from the two texts when empty).
    void Change(std::string text, std::vector<TTextEdit> edits = {});
    bool CanUndo() const { return !undo_.empty(); }
    // Takes back the last step; false when there is none.
    bool Undo();

    // Told of each step made and of each step taken back, so that a file
    // behind the buffer can follow.
    std::function<void(const std::vector<TTextEdit>&)> OnChange;
    std::function<void()> OnUndo;

    int LineCount() const;
    // Byte offset where a 1-based line starts (the text's end past the last).
    int LineStart(int line) const;
    int LineLength(int line) const;
    // Linear position of a character position (the character index may
    // lie past the end of its line, as in virtual space; it is clamped).
    int CharPosToPos(const TOTACharPos& pos) const;
    TOTACharPos PosToCharPos(int pos) const;

    std::vector<TViewState>& Views() { return views_; }

    TOTACharPos BlockStart = {};
    TOTACharPos BlockAfter = {};
    TOTABlockType BlockType = TOTABlockType::btNonInclusive;
    bool BlockVisible = false;

private:
    std::string text_;
    std::vector<std::string> undo_;
    bool modified_ = false;
    std::vector<TViewState> views_{TViewState{}};
};

// Applies CopyTo / DeleteTo / Insert to a buffer; the change is made when
// the writer goes.
class TBufferEdit {
public:
    explicit TBufferEdit(TEditBuffer& buffer) : buffer_(&buffer) {}
    ~TBufferEdit();
    TBufferEdit(const TBufferEdit&) = delete;
    TBufferEdit& operator=(const TBufferEdit&) = delete;

    void CopyTo(int position);
    void DeleteTo(int position);
    void Insert(std::string_view text);
    int CurrentPos() const { return static_cast<int>(pos_); }

private:
    std::size_t Clamp(int position) const;
    // The part being made at the writer's place.
    TTextEdit& Here();
    TEditBuffer* buffer_;
    std::string out_;
    std::size_t pos_ = 0;
    std::vector<TTextEdit> edits_;
};

// The text of the buffer from `position`, at most `count` bytes.
int ReadBuffer(const TEditBuffer& buffer, int position, char* out, int count);

} // namespace lexmend::host::ide
