// Modules of the IDE host: a unit's source file in an editor buffer and
// its form in the designer, with the module and editor interfaces of both
// IDE generations; and the project module.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/SourceFile.h"
#include "host/ide/Designer.h"
#include "host/ide/EditBuffer.h"
#include "ideapi/IdeClassic.h"
#include "ideapi/IdeServices.h"

namespace lexmend::host::ide {

// The editor of a unit. A file that is valid UTF-8 is shown in the active
// code page, as the expert and the library read text; saving writes back
// only the characters that edits changed, so the rest of the file stays
// byte for byte. Any other file is the code page's own text.
class THostSourceEditor final : public lexmend::ide::IOTASourceEditor {
public:
    THostSourceEditor(std::string fileName, std::string fileBytes);
    ~THostSourceEditor() override;

    TEditBuffer& Buffer() { return buffer_; }
    const TSourceFile& File() const { return file_; }
    // Writes the file when its bytes changed since it was read or saved;
    // true when it wrote.
    bool Save();
    // Where the file's first NUL byte stands (1-based line and column), or
    // line 0 when it has none. The editor shows a NUL as a blank.
    std::pair<int, int> FirstNul() const { return firstNul_; }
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
    TSourceFile file_;
    std::pair<int, int> firstNul_{0, 0};
    // The file's edits of each step of the buffer, to take back with it.
    std::vector<std::vector<TByteEdit>> steps_;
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
