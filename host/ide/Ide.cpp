/*
 * Runs the host's side of the IDE: it opens files into modules, tracks which one is in front,
 * holds what packages register, and works the main menu as a user would. Module and project paths
 * are made absolute and normalized before they are stored or compared, so FindModule can match
 * them by spelling. The current module and the current file are set together, since one module may
 * hold both a unit and its form. Wizards and property editors come from packages and must be
 * released before them, which UnloadPackages sees to.
 */
#include "host/ide/Ide.h"

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menu.h"

namespace lexmend::host::ide {

namespace fs = std::filesystem;
namespace ide = lexmend::ide;

namespace {

bool IsFormFile(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ui::SameName(ext, ".dfm") || ui::SameName(ext, ".lfm");
}

std::string ReadWhole(const std::string& path) {
    // The test is for a missing result, not for empty text, so an empty file that can be read
    // passes through as an empty string.
    std::optional<std::string> text = ReadFileToString(path);
    if (!text) {
        throw Exception("cannot read " + path + "; check that it exists and is readable");
    }
    return std::move(*text);
}

std::unique_ptr<TDesignForm> LoadForm(const std::string& path) {
    return std::make_unique<TDesignForm>(path, ReadWhole(path));
}

// The form file beside a unit, or the unit beside a form file.
std::string Sibling(const fs::path& p, bool wantForm) {
    // The order decides which file wins: with both Unit1.lfm and Unit1.dfm present, the .lfm is
    // taken. Upper-case spellings are tried too, for file systems that tell letter case apart. An
    // empty result means no sibling was found.
    static const char* const forms[] = {".lfm", ".dfm", ".LFM", ".DFM"};
    static const char* const units[] = {".pas", ".PAS", ".pp"};
    for (const char* ext : wantForm
                               ? std::vector<const char*>(std::begin(forms), std::end(forms))
                               : std::vector<const char*>(std::begin(units), std::end(units))) {
        fs::path q = p;
        q.replace_extension(ext);
        // With an error code, a path that cannot be examined counts as absent instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(q, ec)) {
            return q.string();
        }
    }
    return {};
}

} // namespace

THostIde::THostIde() : mainForm_(std::make_unique<ui::TForm>()) {
    mainForm_->SetName("IDE");
    mainForm_->SetCaption("lexmend IDE");
    mainForm_->SetBounds(0, 0, 800, 480);
    menu_ = ui::TComponent::CreateNamed<ui::TMainMenu>(mainForm_.get(), "MainMenu");
    images_ = ui::TComponent::CreateNamed<ui::TImageList>(mainForm_.get(), "MenuImages");
    menu_->SetImages(images_);
    mainForm_->SetMenu(menu_);
    ui::TMenuItem* file = menu_->Items().AddNew("&File");
    // The handlers capture this, which stays valid because THostIde can be neither copied nor
    // moved.
    file->AddNew("&Save")->OnClick = [this](ui::TMenuItem&) { SaveAll(); };
    file->AddNew("E&xit")->OnClick = [](ui::TMenuItem&) { ui::Application().Terminate(); };
    ui::TMenuItem* edit = menu_->Items().AddNew("&Edit");
    edit->AddNew("&Undo")->OnClick = [this](ui::TMenuItem&) { Undo(); };
    menu_->Items().AddNew("&Help")->AddNew("About the IDE host");
}

// Unloads while the menu, modules and project still exist, so a wizard can use them in its
// Destroyed call. Member destruction alone would never make that call.
THostIde::~THostIde() {
    UnloadPackages();
}

THostModule* THostIde::FindModule(std::string_view fileName) {
    for (auto& m : modules_) {
        if (m->HoldsFile(fileName)) {
            return m.get();
        }
    }
    return nullptr;
}

THostModule& THostIde::OpenFile(const std::string& path) {
    const std::string full = fs::absolute(path).lexically_normal().string();
    // A file that is already open is not read again, so unsaved edits survive. After Unit1.pas was
    // opened with Unit1.dfm beside it, opening Unit1.dfm finds the same module and only changes
    // the file in front.
    if (THostModule* m = FindModule(full)) {
        current_ = m;
        currentFile_ = full;
        return *m;
    }
    std::unique_ptr<THostSourceEditor> source;
    std::unique_ptr<TDesignForm> form;
    if (IsFormFile(full)) {
        form = LoadForm(full);
        if (std::string unit = Sibling(full, false); !unit.empty()) {
            source = std::make_unique<THostSourceEditor>(unit, ReadWhole(unit));
        }
    } else {
        source = std::make_unique<THostSourceEditor>(full, ReadWhole(full));
        if (std::string dfm = Sibling(full, true); !dfm.empty()) {
            form = LoadForm(dfm);
        }
    }
    if (source && source->FirstNul().first > 0) {
        // The library reads a unit up to its first NUL byte; the editor
        // holds a blank there, so the check reads on. Say so once.
        const auto [line, column] = source->FirstNul();
        notes_.push_back(source->FileName() + ":" + std::to_string(line) + ":" +
                         std::to_string(column) +
                         ": holds a NUL byte; the editor shows it as a blank, the check reads "
                         "past it and saving keeps it");
    }
    // The module is added only after both files have loaded, so an exception while reading leaves
    // the open modules and the current file as they were. The pointer in current_ survives later
    // growth of the vector, which moves the owning pointers and not the modules.
    modules_.push_back(std::make_unique<THostModule>(std::move(source), std::move(form)));
    current_ = modules_.back().get();
    currentFile_ = full;
    return *current_;
}

void THostIde::OpenProject(const std::string& path) {
    project_ = std::make_unique<THostProject>(fs::absolute(path).lexically_normal().string());
}

void THostIde::SetCurrentFile(const std::string& path) {
    const std::string full = fs::absolute(path).lexically_normal().string();
    THostModule* m = FindModule(full);
    if (!m) {
        throw Exception(path + " is not open; name it among the files to open");
    }
    current_ = m;
    currentFile_ = full;
}

void THostIde::LoadPackage(const std::string& path) {
    auto package = std::make_unique<TExpertPackage>(path);
    package->Register(*this);
    packages_.push_back(std::move(package));
}

// Each wizard is told first, while the others still exist; then wizards and editor factories are
// freed, and only then the packages they came from, last loaded first. A second call finds the
// lists empty and does nothing, so the destructor may follow an explicit unload.
void THostIde::UnloadPackages() {
    for (auto& w : wizards_) {
        w->Destroyed();
    }
    wizards_.clear();
    editors_.clear();
    while (!packages_.empty()) {
        packages_.pop_back();
    }
}

void THostIde::RegisterPackageWizard(std::unique_ptr<ide::IOTAWizard> wizard) {
    // Null is dropped here, so loops over wizards_ need no check.
    if (wizard) {
        wizards_.push_back(std::move(wizard));
    }
}

void THostIde::RegisterPropertyEditor(std::string_view propertyType,
                                      std::string_view componentClass,
                                      std::string_view propertyName,
                                      ide::TPropertyEditorFactory factory) {
    // The names are copied because the views need only last for the call. Registration order
    // matters: the inspector searches from the end, and an empty class or property name fits any.
    editors_.push_back({std::string(propertyType), std::string(componentClass),
                        std::string(propertyName), std::move(factory)});
}

int THostIde::ModuleCount() {
    return static_cast<int>(modules_.size()) + (project_ ? 1 : 0);
}

// The project, when open, takes index 0 and shifts the modules by one: with a project and two
// modules, ModuleCount is 3 and index 2 gives modules_[1]. An index outside the range gives null.
ide::IOTAModule* THostIde::Modules(int index) {
    if (project_ && index == 0) {
        return project_.get();
    }
    index -= project_ ? 1 : 0;
    if (index < 0 || index >= static_cast<int>(modules_.size())) {
        return nullptr;
    }
    return modules_[static_cast<std::size_t>(index)].get();
}

ide::TIModuleInterface* THostIde::GetModuleInterface(std::string_view fileName) {
    return FindModule(fs::absolute(fileName).lexically_normal().string());
}

void THostIde::ChooseMenuItem(std::string_view caption) {
    ui::TMenuItem& bar = menu_->Items();
    for (int i = 0; i < bar.Count(); ++i) {
        ui::TMenuItem* top = bar.Items(i);
        std::vector<ui::TMenuItem*> path;
        // Searches depth first. An item is pushed before it is tested and popped when neither it
        // nor its descendants match, so on success path runs from just below the top-level item to
        // the match. For File > Recent > A it holds Recent and A. Top-level captions themselves
        // are not matched, and the first match in menu order wins.
        std::function<bool(ui::TMenuItem*)> find = [&](ui::TMenuItem* item) {
            for (int k = 0; k < item->Count(); ++k) {
                ui::TMenuItem* sub = item->Items(k);
                path.push_back(sub);
                if (ui::SameName(ui::StripAccelerator(sub->Caption()),
                                 ui::StripAccelerator(caption)) ||
                    find(sub)) {
                    return true;
                }
                path.pop_back();
            }
            return false;
        };
        if (!find(top)) {
            continue;
        }
        // Opening a menu runs its click first, as it does for the user.
        top->Click();
        for (std::size_t k = 0; k + 1 < path.size(); ++k) {
            path[k]->Click();
        }
        ui::TMenuItem* item = path.back();
        // Tested only after the parent menus were clicked, because their handlers may enable or
        // disable the item.
        if (!item->Enabled()) {
            throw Exception("the menu item \"" + std::string(caption) +
                            "\" is disabled now; open a file it can work on first");
        }
        item->Click();
        return;
    }
    throw Exception("the IDE has no menu item \"" + std::string(caption) + "\"");
}

std::vector<std::string> THostIde::SaveAll() {
    std::vector<std::string> written;
    for (auto& m : modules_) {
        if (THostSourceEditor* s = m->Source(); s && s->Buffer().Modified()) {
            // Save reports false when the bytes equal those last read or saved; the buffer then
            // still loses its modified mark, but the file is not listed.
            if (s->Save()) {
                written.push_back(s->FileName());
            }
            s->Buffer().SetModified(false);
        }
        if (TDesignForm* f = m->Form(); f && f->Modified()) {
            // The same bytes go to disk and to Saved, and the form is marked unmodified only after
            // the write, so a write that throws leaves it still to be saved.
            const std::string bytes = f->FileBytes();
            WriteFileAtomic(f->FileName(), bytes);
            f->Saved(bytes);
            f->SetModified(false);
            written.push_back(f->FileName());
        }
    }
    return written;
}

// False when no module is in front or when it has only a form. The buffer's OnUndo handler takes
// the file's bytes back along with the text.
bool THostIde::Undo() {
    if (!current_ || !current_->Source()) {
        return false;
    }
    return current_->Source()->Buffer().Undo();
}

} // namespace lexmend::host::ide
