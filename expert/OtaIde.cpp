// The newer interface generation: the callbacks act on the source editor
// of the module in front, and the form comes from its form editor.
#include "expert/Build.h"

#if !defined(LEXMEND_EXPERT_GEN_D4) && !defined(LEXMEND_EXPERT_GEN_D5)

#include "expert/EditorOps.h"
#include "expert/FormWalk.h"
#include "expert/IdeAccess.h"
#include "platform/Errors.h"

namespace lexmend::expert {

namespace ide = lexmend::ide;

namespace {

// Serves the menu's commands through the module services. It keeps no editor or form pointer
// between calls but looks them up each time, since the module in front can change.
class TOtaIde final : public TIdeAccess {
public:
    // Throwing here spares the methods a null test on modules_, and it ends the menu's
    // construction too.
    explicit TOtaIde(ide::IBorlandIDEServices& services) : modules_(services.GetModuleServices()) {
        if (!modules_) {
            throw Exception("Error Retrieving IOTAModuleServices");
        }
    }

    // The active project of the project group, else the only project.
    std::string ProjectName() override {
        // The first project group met decides at once, even over projects already counted, and
        // gives an empty name when it has no active project. Without a group, one project gives
        // its file name, while none or two give an empty name because the choice would be
        // arbitrary.
        ide::IOTAProject* only = nullptr;
        int projects = 0;
        for (int i = 0; i < modules_->ModuleCount(); ++i) {
            ide::IOTAModule* m = modules_->Modules(i);
            if (!m) {
                continue;
            }
            if (ide::IOTAProjectGroup* group = m->AsProjectGroup()) {
                ide::IOTAProject* active = group->ActiveProject();
                return active ? active->FileName() : "";
            }
            if (ide::IOTAProject* p = m->AsProject()) {
                only = p;
                ++projects;
            }
        }
        return projects == 1 ? only->FileName() : "";
    }

    // Reached from the library's callback during a source check. With no source editor in front it
    // does nothing, and the check goes on.
    void SelectWord(TLexmendMenu&, const char* word, int line, int column) override {
        if (ide::IOTASourceEditor* editor = Source()) {
            SelectWordIn(*editor, word, line, column);
        }
    }
    void ReplaceBlock(TLexmendMenu&, const char* text) override {
        if (ide::IOTASourceEditor* editor = Source()) {
            ReplaceBlockIn(*editor, text);
        }
    }
    void EditorPos(TLexmendMenu&, int& column, int& line) override {
        // Hands on a null editor when none is found, so EditorPosOf has to cope with null.
        EditorPosOf(Source(), column, line);
    }

    bool FormCheckAllowed(TLexmendMenu& menu) override { return menu.CanCheckForm(); }

    void WalkForm(TLexmendMenu& menu, bool selectedOnly) override {
        ide::IOTAFormEditor* form = Form();
        ide::IOTAComponent* root = form ? form->GetRootComponent() : nullptr;
        if (!root) {
            return;
        }
        // Stays empty when the root's handle is missing or is no component; the walk then runs
        // with an empty root name.
        std::string rootName;
        if (ide::TPersistent* h = root->GetComponentHandle(); h && h->AsComponent()) {
            rootName = h->AsComponent()->Name();
        }
        TFormWalk<ide::IOTAComponent> walk(menu, ProjectName(), false);
        if (!selectedOnly) {
            walk.Walk(root, rootName, true);
            return;
        }
        // One walk object serves the whole selection, each component being a separate start. With
        // nothing selected the loop does not run.
        for (int i = 0; i < form->GetSelCount(); ++i) {
            walk.Walk(form->GetSelComponent(i), rootName, false);
        }
    }

private:
    // Returns the first editor of the current module for which the given conversion is not null. T
    // follows from the member function passed in, so Source and Form share the loop.
    template <class T> T* Find(T* (ide::IOTAEditor::*as)()) {
        ide::IOTAModule* module = modules_->CurrentModule();
        if (!module) {
            return nullptr;
        }
        for (int i = 0; i < module->GetModuleFileCount(); ++i) {
            ide::IOTAEditor* editor = module->GetModuleFileEditor(i);
            if (T* t = editor ? (editor->*as)() : nullptr) {
                return t;
            }
        }
        return nullptr;
    }
    ide::IOTASourceEditor* Source() { return Find(&ide::IOTAEditor::AsSourceEditor); }
    ide::IOTAFormEditor* Form() { return Find(&ide::IOTAEditor::AsFormEditor); }

    ide::IOTAModuleServices* modules_;
};

} // namespace

std::unique_ptr<TIdeAccess> CreateIdeAccess(ide::IBorlandIDEServices& services) {
    return std::make_unique<TOtaIde>(services);
}

} // namespace lexmend::expert

#endif
