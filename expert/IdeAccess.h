// What the menu controller needs of the IDE, one implementation per
// interface generation: the classic one finds the editor through the file
// the check started in, the newer one through the module in front.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ideapi/IdeClassic.h"
#include "ideapi/IdeServices.h"

namespace lexmend::expert {

class TLexmendMenu;

class TIdeAccess {
public:
    virtual ~TIdeAccess() = default;
    // The active project's file name, empty when none.
    virtual std::string ProjectName() = 0;
    // Selects a word in the checked file's editor (0-based line and column).
    virtual void SelectWord(TLexmendMenu& menu, const char* word, int line, int column) = 0;
    // Replaces the checked file's editor block with text.
    virtual void ReplaceBlock(TLexmendMenu& menu, const char* text) = 0;
    // The cursor of the editor's first view, 0-based; both 0 without one.
    virtual void EditorPos(TLexmendMenu& menu, int& column, int& line) = 0;
    // Walks the current module's form (only the selection when
    // selectedOnly); does nothing when the module has no form.
    virtual void WalkForm(TLexmendMenu& menu, bool selectedOnly) = 0;
    // Whether the form check may start (the busy flag and the module).
    virtual bool FormCheckAllowed(TLexmendMenu& menu) = 0;
};

// The implementation of this build; throws Exception when the IDE lacks a
// service it needs.
std::unique_ptr<TIdeAccess> CreateIdeAccess(lexmend::ide::IBorlandIDEServices& services);

} // namespace lexmend::expert
