// Selecting a word and replacing the block in an editor, the same for both
// interface generations (their editors and views have the same
// operations under a few different names).
#pragma once

#include <cstring>
#include <memory>

#include "ideapi/IdeClassic.h"
#include "ideapi/IdeServices.h"

namespace lexmend::expert {

inline int ViewCount(lexmend::ide::IOTASourceEditor& e) {
    return e.GetEditViewCount();
}
inline int ViewCount(lexmend::ide::TIEditorInterface& e) {
    return e.GetViewCount();
}
inline lexmend::ide::IOTAEditView* FirstView(lexmend::ide::IOTASourceEditor& e) {
    return e.GetEditView(0);
}
inline lexmend::ide::TIEditView* FirstView(lexmend::ide::TIEditorInterface& e) {
    return e.GetView(0);
}

// Shows the word at the top of the view, the cursor before it, and marks
// it as a non-inclusive block.
template <class Editor> void SelectWordIn(Editor& editor, const char* word, int line, int column) {
    if (ViewCount(editor) < 1) {
        return;
    }
    auto* view = FirstView(editor);
    if (!view) {
        return;
    }
    lexmend::ide::TOTAEditPos top{1, line + 1};
    view->SetTopPos(top);
    // An editor column is 16 bits wide.
    const auto col = static_cast<std::int16_t>((column & 0xFFFF) + 1);
    lexmend::ide::TOTAEditPos cursor{col, line + 1};
    view->SetCursorPos(cursor);
    lexmend::ide::TOTACharPos p, q;
    cursor = view->GetCursorPos();
    view->ConvertPos(true, cursor, p);
    lexmend::ide::TOTAEditPos lineStart{1, line + 1};
    view->ConvertPos(true, lineStart, q);
    q.CharIndex = static_cast<std::int16_t>(p.CharIndex + std::strlen(word ? word : ""));
    editor.SetBlockVisible(false);
    editor.SetBlockType(lexmend::ide::TOTABlockType::btNonInclusive);
    editor.SetBlockStart(p);
    editor.SetBlockAfter(q);
    editor.SetBlockVisible(true);
}

// Replaces the editor's block through an undoable writer: one undo step.
template <class Editor> void ReplaceBlockIn(Editor& editor, const char* text) {
    if (ViewCount(editor) < 1) {
        return;
    }
    auto* view = FirstView(editor);
    if (!view) {
        return;
    }
    auto writer = editor.CreateUndoableWriter();
    const int s = view->CharPosToPos(editor.BlockStart());
    const int e = view->CharPosToPos(editor.BlockAfter());
    writer->CopyTo(s);
    writer->DeleteTo(e);
    writer->Insert(text ? text : "");
    writer.reset();
}

template <class Editor> void EditorPosOf(Editor* editor, int& column, int& line) {
    column = 0;
    line = 0;
    if (!editor || ViewCount(*editor) < 1) {
        return;
    }
    if (auto* view = FirstView(*editor)) {
        const lexmend::ide::TOTAEditPos pos = view->GetCursorPos();
        column = pos.Col - 1;
        line = pos.Line - 1;
    }
}

} // namespace lexmend::expert
