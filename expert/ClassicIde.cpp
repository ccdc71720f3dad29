// The classic interface generation: the editor of the file the check
// started in, found by name through the tool services, and the form of the
// unit of the current file.
#include "expert/Build.h"

#if defined(LEXMEND_EXPERT_GEN_D4) || defined(LEXMEND_EXPERT_GEN_D5)

#include <filesystem>

#include "expert/EditorOps.h"
#include "expert/FormWalk.h"
#include "expert/IdeAccess.h"

namespace lexmend::expert {

namespace ide = lexmend::ide;

namespace {

// The tool services may be null, so the methods that use them test for that first and then give an
// empty name, zero positions or do nothing.
class TClassicIde final : public TIdeAccess {
public:
    explicit TClassicIde(ide::IBorlandIDEServices& services) : tools_(services.GetToolServices()) {}

    std::string ProjectName() override { return tools_ ? tools_->GetProjectName() : ""; }

    // Looks the editor up by the checked file's name on each call, so the selection goes to that
    // file even when another one has become current.
    void SelectWord(TLexmendMenu& menu, const char* word, int line, int column) override {
        if (ide::TIEditorInterface* editor = Editor(menu.CheckedFile())) {
            SelectWordIn(*editor, word, line, column);
        }
    }
    void ReplaceBlock(TLexmendMenu& menu, const char* text) override {
        if (ide::TIEditorInterface* editor = Editor(menu.CheckedFile())) {
            ReplaceBlockIn(*editor, text);
        }
    }
    // Asks about the current file, not the checked one; a null editor leaves both values at 0.
    void EditorPos(TLexmendMenu&, int& column, int& line) override {
        EditorPosOf(tools_ ? Editor(tools_->GetCurrentFile()) : nullptr, column, line);
    }

    bool FormCheckAllowed(TLexmendMenu& menu) override { return !menu.Busy(); }

    void WalkForm(TLexmendMenu& menu, bool selectedOnly) override {
        if (!tools_) {
            return;
        }
        std::filesystem::path unit(tools_->GetCurrentFile());
        // The module is looked up by its unit's name, also when the form file is current:
        // Unit1.dfm becomes Unit1.pas.
        unit.replace_extension(".pas");
        ide::TIModuleInterface* module = tools_->GetModuleInterface(unit.string());
        ide::TIFormInterface* form = module ? module->GetFormInterface() : nullptr;
        ide::TIComponentInterface* root = form ? form->GetFormComponent() : nullptr;
        if (!root) {
            return;
        }
        std::string rootName;
        if (ide::TPersistent* h = root->GetComponentHandle(); h && h->AsComponent()) {
            rootName = h->AsComponent()->Name();
        }
        // One walker serves the whole command, so its record of visited objects spans all selected
        // components. The last argument makes wide string properties count as text.
        TFormWalk<ide::TIComponentInterface> walk(menu, ProjectName(), true);
        if (!selectedOnly) {
            walk.Walk(root, rootName, true);
            return;
        }
        // Passing false keeps the walk out of a selected component's child components; objects
        // held in its properties are still entered.
        for (int i = 0; i < form->GetSelCount(); ++i) {
            walk.Walk(form->GetSelComponent(i), rootName, false);
        }
    }

private:
    ide::TIEditorInterface* Editor(const std::string& file) {
        ide::TIModuleInterface* module = tools_ ? tools_->GetModuleInterface(file) : nullptr;
        return module ? module->GetEditorInterface() : nullptr;
    }

    // Borrowed from the services and not freed here; it must stay valid while this object is in
    // use.
    ide::TIToolServices* tools_;
};

} // namespace

std::unique_ptr<TIdeAccess> CreateIdeAccess(ide::IBorlandIDEServices& services) {
    return std::make_unique<TClassicIde>(services);
}

} // namespace lexmend::expert

#endif
