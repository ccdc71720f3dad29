// The IDE's classic interfaces: tool services that find a module by file
// name, its editor with views, readers and undoable writers, and its form
// with component interfaces. Ownership as in IdeServices.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ideapi/IdeTypes.h"

namespace lexmend::ide {

using TEditPos = TOTAEditPos;
using TCharPos = TOTACharPos;
using TBlockType = TOTABlockType;

class TIEditReader {
public:
    virtual ~TIEditReader() = default;
    virtual int GetText(int position, char* buffer, int count) = 0;
};

class TIEditWriter {
public:
    virtual ~TIEditWriter() = default;
    virtual void CopyTo(int position) = 0;
    virtual void DeleteTo(int position) = 0;
    virtual void Insert(const char* text) = 0;
    virtual int CurrentPos() = 0;
};

class TIEditView {
public:
    virtual ~TIEditView() = default;
    virtual TEditPos GetCursorPos() = 0;
    virtual void SetCursorPos(const TEditPos& pos) = 0;
    virtual TEditPos GetTopPos() = 0;
    virtual void SetTopPos(const TEditPos& pos) = 0;
    virtual void ConvertPos(bool edPosToCharPos, TEditPos& edPos, TCharPos& charPos) = 0;
    virtual int CharPosToPos(const TCharPos& pos) = 0;
};

class TIEditorInterface {
public:
    virtual ~TIEditorInterface() = default;
    virtual std::unique_ptr<TIEditReader> CreateReader() = 0;
    virtual std::unique_ptr<TIEditWriter> CreateUndoableWriter() = 0;
    virtual int GetViewCount() = 0;
    virtual TIEditView* GetView(int index) = 0;
    virtual TCharPos BlockStart() = 0;
    virtual void SetBlockStart(const TCharPos& pos) = 0;
    virtual TCharPos BlockAfter() = 0;
    virtual void SetBlockAfter(const TCharPos& pos) = 0;
    virtual TBlockType BlockType() = 0;
    virtual void SetBlockType(TBlockType type) = 0;
    virtual bool BlockVisible() = 0;
    virtual void SetBlockVisible(bool visible) = 0;
};

class TIComponentInterface {
public:
    virtual ~TIComponentInterface() = default;
    virtual std::string GetComponentType() = 0;
    virtual TPersistent* GetComponentHandle() = 0;
    virtual int GetPropCount() = 0;
    virtual std::string GetPropName(int index) = 0;
    virtual TTypeKind GetPropType(int index) = 0;
    virtual bool GetPropValue(int index, std::string& value) = 0;
    virtual TIComponentInterface* GetPropObject(int index) = 0;
    virtual bool SetProp(int index, std::string_view value) = 0;
    virtual int GetComponentCount() = 0;
    virtual TIComponentInterface* GetComponent(int index) = 0;
};

class TIFormInterface {
public:
    virtual ~TIFormInterface() = default;
    virtual TIComponentInterface* GetFormComponent() = 0;
    virtual int GetSelCount() = 0;
    virtual TIComponentInterface* GetSelComponent(int index) = 0;
};

class TIModuleInterface {
public:
    virtual ~TIModuleInterface() = default;
    // The module's source editor, or none.
    virtual TIEditorInterface* GetEditorInterface() = 0;
    // The module's form, or none.
    virtual TIFormInterface* GetFormInterface() = 0;
};

class TIToolServices {
public:
    virtual ~TIToolServices() = default;
    // The active project's file name; empty when none is open.
    virtual std::string GetProjectName() = 0;
    // The file in front in the IDE; empty when none.
    virtual std::string GetCurrentFile() = 0;
    // The open module that holds this file (its unit or its form), or none.
    virtual TIModuleInterface* GetModuleInterface(std::string_view fileName) = 0;
};

} // namespace lexmend::ide
