// The IDE's interfaces of the newer generation: wizards, modules and their
// editors, edit views, readers and undoable writers, form editors and
// component interfaces, the main menu services, and the root services
// object through which an expert package reaches all of them.
//
// Ownership: the IDE owns services, modules, editors, views and components;
// pointers stay valid while the module is open. Readers and writers belong
// to the caller; destroying a writer applies its change as one undoable
// step.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ideapi/IdeDesign.h"
#include "ideapi/IdeTypes.h"

namespace lexmend::ui {
class TImageList;
class TMainMenu;
} // namespace lexmend::ui

namespace lexmend::ide {

class TIToolServices;

class IOTANotifier {
public:
    virtual ~IOTANotifier() = default;
    virtual void AfterSave() = 0;
    virtual void BeforeSave() = 0;
    // The IDE is about to free the notifier.
    virtual void Destroyed() = 0;
    virtual void Modified() = 0;
};

enum TWizardState : unsigned { wsEnabled = 1, wsChecked = 2 };

class IOTAWizard : public IOTANotifier {
public:
    virtual std::string GetIDString() = 0;
    virtual std::string GetName() = 0;
    virtual unsigned GetState() = 0;
    virtual void Execute() = 0;
};

class IOTAEditReader {
public:
    virtual ~IOTAEditReader() = default;
    // Copies at most `count` bytes from buffer position `position` into
    // `buffer`; returns how many it copied (0 at the end).
    virtual int GetText(int position, char* buffer, int count) = 0;
};

// Rewrites the buffer front to back: CopyTo keeps the original text up to
// a position, DeleteTo skips it, Insert adds text. Destroying the writer
// copies the rest and applies the change as one undoable step.
class IOTAEditWriter {
public:
    virtual ~IOTAEditWriter() = default;
    virtual void CopyTo(int position) = 0;
    virtual void DeleteTo(int position) = 0;
    virtual void Insert(const char* text) = 0;
    virtual int CurrentPos() = 0;
};

class IOTAEditView {
public:
    virtual ~IOTAEditView() = default;
    virtual TOTAEditPos GetCursorPos() = 0;
    virtual void SetCursorPos(const TOTAEditPos& pos) = 0;
    virtual TOTAEditPos GetTopPos() = 0;
    virtual void SetTopPos(const TOTAEditPos& pos) = 0;
    // edPosToCharPos: fills charPos from edPos; otherwise edPos from charPos.
    virtual void ConvertPos(bool edPosToCharPos, TOTAEditPos& edPos, TOTACharPos& charPos) = 0;
    // The linear buffer position of a character position.
    virtual int CharPosToPos(const TOTACharPos& pos) = 0;
};

class IOTASourceEditor;
class IOTAFormEditor;

class IOTAEditor {
public:
    virtual ~IOTAEditor() = default;
    virtual std::string FileName() = 0;
    // What the editor supports (the interface query of the IDE).
    virtual IOTASourceEditor* AsSourceEditor() { return nullptr; }
    virtual IOTAFormEditor* AsFormEditor() { return nullptr; }
    // Brings the editor to the front.
    virtual void Show() = 0;
};

class IOTASourceEditor : public IOTAEditor {
public:
    IOTASourceEditor* AsSourceEditor() override { return this; }
    virtual std::unique_ptr<IOTAEditReader> CreateReader() = 0;
    virtual std::unique_ptr<IOTAEditWriter> CreateUndoableWriter() = 0;
    virtual int GetEditViewCount() = 0;
    virtual IOTAEditView* GetEditView(int index) = 0;
    virtual TOTACharPos BlockStart() = 0;
    virtual void SetBlockStart(const TOTACharPos& pos) = 0;
    virtual TOTACharPos BlockAfter() = 0;
    virtual void SetBlockAfter(const TOTACharPos& pos) = 0;
    virtual TOTABlockType BlockType() = 0;
    virtual void SetBlockType(TOTABlockType type) = 0;
    virtual bool BlockVisible() = 0;
    virtual void SetBlockVisible(bool visible) = 0;
};

// A component (or another object a property refers to) of a form in the
// designer.
class IOTAComponent {
public:
    virtual ~IOTAComponent() = default;
    virtual std::string GetComponentType() = 0;
    virtual TPersistent* GetComponentHandle() = 0;
    virtual int GetPropCount() = 0;
    virtual std::string GetPropName(int index) = 0;
    virtual TTypeKind GetPropType(int index) = 0;
    // The value of a property of a string kind; false when it cannot be read.
    virtual bool GetPropValue(int index, std::string& value) = 0;
    // The object a property of class kind refers to, or none.
    virtual IOTAComponent* GetPropObject(int index) = 0;
    // Stores a string value; false when the component refuses it.
    virtual bool SetProp(int index, std::string_view value) = 0;
    virtual int GetComponentCount() = 0;
    virtual IOTAComponent* GetComponent(int index) = 0;
};

class IOTAFormEditor : public IOTAEditor {
public:
    IOTAFormEditor* AsFormEditor() override { return this; }
    virtual IOTAComponent* GetRootComponent() = 0;
    virtual int GetSelCount() = 0;
    virtual IOTAComponent* GetSelComponent(int index) = 0;
};

class IOTAProject;
class IOTAProjectGroup;

class IOTAModule {
public:
    virtual ~IOTAModule() = default;
    virtual std::string FileName() = 0;
    virtual int GetModuleFileCount() = 0;
    virtual IOTAEditor* GetModuleFileEditor(int index) = 0;
    virtual IOTAProject* AsProject() { return nullptr; }
    virtual IOTAProjectGroup* AsProjectGroup() { return nullptr; }
};

class IOTAProject : public IOTAModule {
public:
    IOTAProject* AsProject() override { return this; }
};

class IOTAProjectGroup : public IOTAModule {
public:
    IOTAProjectGroup* AsProjectGroup() override { return this; }
    virtual IOTAProject* ActiveProject() = 0;
};

class IOTAModuleServices {
public:
    virtual ~IOTAModuleServices() = default;
    // The module in front, or none.
    virtual IOTAModule* CurrentModule() = 0;
    virtual int ModuleCount() = 0;
    virtual IOTAModule* Modules(int index) = 0;
};

class INTAServices {
public:
    virtual ~INTAServices() = default;
    virtual ui::TMainMenu* GetMainMenu() = 0;
    virtual ui::TImageList* GetImageList() = 0;
};

// Makes a property editor for one property the property inspector shows.
using TPropertyEditorFactory = std::function<std::unique_ptr<TPropertyEditor>(IProperty&)>;

// The root of the IDE's services, handed to the package's registration.
// A query that the IDE does not support gives none.
class IBorlandIDEServices {
public:
    virtual ~IBorlandIDEServices() = default;
    virtual INTAServices* GetNTAServices() = 0;
    virtual IOTAModuleServices* GetModuleServices() = 0;
    // The classic tool services, which every generation still offers.
    virtual TIToolServices* GetToolServices() = 0;
    virtual void RegisterPackageWizard(std::unique_ptr<IOTAWizard> wizard) = 0;
    // propertyType: "string", "TCaption", "TStrings" (and every list type);
    // empty componentClass or propertyName: no restriction.
    virtual void RegisterPropertyEditor(std::string_view propertyType,
                                        std::string_view componentClass,
                                        std::string_view propertyName,
                                        TPropertyEditorFactory factory) = 0;
};

} // namespace lexmend::ide
