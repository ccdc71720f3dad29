// The IDE the host plays for expert packages: open modules and the
// project, the file in front, the main window with its main menu (which
// ends with "&Help") and image list, the registered wizards and property
// editors, and the services objects of both interface generations.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/ide/ExpertLoader.h"
#include "host/ide/Module.h"
#include "host/ide/PropertyInspector.h"
#include "ideapi/IdeClassic.h"
#include "ideapi/IdeServices.h"

namespace lexmend::ui {
class TForm;
class TImageList;
class TMainMenu;
class TMenuItem;
} // namespace lexmend::ui

namespace lexmend::host::ide {

class THostIde final : public lexmend::ide::IBorlandIDEServices,
                       public lexmend::ide::INTAServices,
                       public lexmend::ide::IOTAModuleServices,
                       public lexmend::ide::TIToolServices {
public:
    THostIde();
    ~THostIde() override;
    THostIde(const THostIde&) = delete;
    THostIde& operator=(const THostIde&) = delete;

    // Opens a unit or form file as a module (a unit's form file beside it,
    // and the unit beside a form, join the module); the file comes to the
    // front. Throws Exception when it cannot be read or parsed.
    THostModule& OpenFile(const std::string& path);
    void OpenProject(const std::string& path);
    // Brings an open file to the front; throws when no module holds it.
    void SetCurrentFile(const std::string& path);
    THostModule* Current() { return current_; }
    const std::vector<std::unique_ptr<THostModule>>& OpenModules() const { return modules_; }

    // Loads an expert package and registers it.
    void LoadPackage(const std::string& path);
    // Frees the wizards and editors of every package, then the packages.
    void UnloadPackages();

    ui::TForm& MainForm() { return *mainForm_; }
    TPropertyInspector& Inspector() { return inspector_; }
    // Chooses a menu item by caption (accelerators ignored) as a user
    // would: opening its top-level item first. Throws Exception when it
    // is missing or disabled.
    void ChooseMenuItem(std::string_view caption);
    // Writes every modified buffer and form back to its file; returns
    // the files written.
    std::vector<std::string> SaveAll();
    // Takes back the last edit of the current unit's buffer.
    bool Undo();
    // What the user should know about the files opened since the last call
    // (one line each, naming the file and place).
    std::vector<std::string> TakeNotes() { return std::exchange(notes_, {}); }

    // IBorlandIDEServices
    lexmend::ide::INTAServices* GetNTAServices() override { return this; }
    lexmend::ide::IOTAModuleServices* GetModuleServices() override { return this; }
    lexmend::ide::TIToolServices* GetToolServices() override { return this; }
    void RegisterPackageWizard(std::unique_ptr<lexmend::ide::IOTAWizard> wizard) override;
    void RegisterPropertyEditor(std::string_view propertyType, std::string_view componentClass,
                                std::string_view propertyName,
                                lexmend::ide::TPropertyEditorFactory factory) override;
    // INTAServices
    ui::TMainMenu* GetMainMenu() override { return menu_; }
    ui::TImageList* GetImageList() override { return images_; }
    // IOTAModuleServices
    lexmend::ide::IOTAModule* CurrentModule() override { return current_; }
    int ModuleCount() override;
    lexmend::ide::IOTAModule* Modules(int index) override;
    // TIToolServices
    std::string GetProjectName() override { return project_ ? project_->FileName() : ""; }
    std::string GetCurrentFile() override { return currentFile_; }
    lexmend::ide::TIModuleInterface* GetModuleInterface(std::string_view fileName) override;

    const std::vector<std::unique_ptr<lexmend::ide::IOTAWizard>>& Wizards() const {
        return wizards_;
    }
    const std::vector<TEditorRegistration>& Editors() const { return editors_; }

private:
    THostModule* FindModule(std::string_view fileName);

    std::unique_ptr<ui::TForm> mainForm_;
    ui::TMainMenu* menu_ = nullptr;
    ui::TImageList* images_ = nullptr;
    std::vector<std::unique_ptr<THostModule>> modules_;
    std::unique_ptr<THostProject> project_;
    THostModule* current_ = nullptr;
    std::string currentFile_;
    std::vector<std::unique_ptr<TExpertPackage>> packages_;
    std::vector<std::unique_ptr<lexmend::ide::IOTAWizard>> wizards_;
    std::vector<TEditorRegistration> editors_;
    TPropertyInspector inspector_{editors_};
    std::vector<std::string> notes_;
};

} // namespace lexmend::host::ide
