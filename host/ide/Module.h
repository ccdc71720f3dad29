// Modules of the IDE host: a unit's source file in an editor buffer and
// its form in the designer, with the module and editor interfaces of both
// IDE generations; and the project module.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/ide/Designer.h"
#include "host/ide/EditBuffer.h"
#include "ideapi/IdeClassic.h"
#include "ideapi/IdeServices.h"

namespace lexmend::host::ide {

class THostSourceEditor final : public lexmend::ide::IOTASourceEditor {
public:
    THostSourceEditor(std::string fileName, std::string text);
    ~THostSourceEditor() override;

    TEditBuffer& Buffer() { return buffer_; }
    lexmend::ide::TIEditorInterface& Classic() { return *classic_; }
    // Sets the number of views (0 for an editor that no window shows).
    void SetViewCount(int count);

    std::string FileName() override { return fileName_; }
    void Show() override { ++shown_; }
    int ShownCount() const { return shown_; }
    std::unique_ptr<lexmend::ide::IOTAEditReader> CreateReader() override;
    std::unique_ptr<lexmend::ide::IOTAEditWriter> CreateUndoableWriter() override;
    int GetEditViewCount() override { return static_cast<int>(views_.size()); }
    lexmend::ide::IOTAEditView* GetEditView(int index) override;
    TOTACharPos BlockStart() override { return buffer_.BlockStart; }
    void SetBlockStart(const TOTACharPos& pos) override { buffer_.BlockStart = pos; }
    TOTACharPos BlockAfter() override { return buffer_.BlockAfter; }
    void SetBlockAfter(const TOTACharPos& pos) override { buffer_.BlockAfter = pos; }
    TOTABlockType BlockType() override { return buffer_.BlockType; }
    void SetBlockType(TOTABlockType type) override { buffer_.BlockType = type; }
    bool BlockVisible() override { return buffer_.BlockVisible; }
    void SetBlockVisible(bool visible) override { buffer_.BlockVisible = visible; }

    // The readers' chunk sizes since the last call (for tests).
    std::vector<int> TakeReads();

private:
    friend class TClassicEditor;
    std::string fileName_;
    TEditBuffer buffer_;
    int shown_ = 0;
    std::vector<std::unique_ptr<lexmend::ide::IOTAEditView>> views_;
    std::vector<std::unique_ptr<lexmend::ide::TIEditView>> classicViews_;
    std::unique_ptr<lexmend::ide::TIEditorInterface> classic_;
    std::vector<int> reads_;
};

class THostProject final : public lexmend::ide::IOTAProject {
public:
    explicit THostProject(std::string fileName) : fileName_(std::move(fileName)) {}
    std::string FileName() override { return fileName_; }
    int GetModuleFileCount() override { return 0; }
    lexmend::ide::IOTAEditor* GetModuleFileEditor(int) override { return nullptr; }

private:
    std::string fileName_;
};

// A unit: its source and, when it has one, its form.
class THostModule final : public lexmend::ide::IOTAModule, public lexmend::ide::TIModuleInterface {
public:
    THostModule(std::unique_ptr<THostSourceEditor> source, std::unique_ptr<TDesignForm> form);
    ~THostModule() override;

    THostSourceEditor* Source() { return source_.get(); }
    TDesignForm* Form() { return form_.get(); }
    // Whether the module holds this file (letter case ignored in the extension).
    bool HoldsFile(std::string_view fileName) const;

    std::string FileName() override;
    int GetModuleFileCount() override;
    lexmend::ide::IOTAEditor* GetModuleFileEditor(int index) override;
    lexmend::ide::TIEditorInterface* GetEditorInterface() override;
    lexmend::ide::TIFormInterface* GetFormInterface() override;

private:
    std::unique_ptr<THostSourceEditor> source_;
    std::unique_ptr<TDesignForm> form_;
};

} // namespace lexmend::host::ide
