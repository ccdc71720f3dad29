/*
 * Presents one unit and its form through two generations of IDE interfaces. The reader, writer and
 * view templates take the interface as their base, so both generations work on the same
 * TEditBuffer and share its cursor and block state. THostSourceEditor keeps the file's bytes
 * beside that buffer: buffer changes are replayed on the file and undone with it, so saving needs
 * no conversion of the whole text. Readers, writers and views point into the editor and must not
 * outlive it.
 */
#include "host/ide/Module.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/CodePage.h"
#include "platform/ui/UITypes.h"

namespace lexmend::host::ide {

namespace ide = lexmend::ide;

namespace {

template <class Base> class TBufferReader final : public Base {
public:
    TBufferReader(TEditBuffer& b, std::vector<int>& reads) : b_(&b), reads_(&reads) {}
    int GetText(int position, char* buffer, int count) override {
        const int n = ReadBuffer(*b_, position, buffer, count);
        // Logs the size actually returned, not the one asked for; readers of both generations add
        // to the same list, which TakeReads empties.
        reads_->push_back(n);
        return n;
    }

private:
    TEditBuffer* b_;
    std::vector<int>* reads_;
};

template <class Base> class TBufferWriter final : public Base {
public:
    explicit TBufferWriter(TEditBuffer& b) : edit_(b) {}
    void CopyTo(int position) override { edit_.CopyTo(position); }
    void DeleteTo(int position) override { edit_.DeleteTo(position); }
    // A null pointer inserts nothing.
    void Insert(const char* text) override { edit_.Insert(text ? text : ""); }
    int CurrentPos() override { return edit_.CurrentPos(); }

private:
    TBufferEdit edit_;
};

// Columns are characters of the line (a tab counts as one column).
template <class Base> class TBufferView final : public Base {
public:
    // A view holds just its index; cursor and top position live in the buffer, so the two
    // generations' views with the same index move together.
    TBufferView(TEditBuffer& b, int index) : b_(&b), index_(index) {}
    TOTAEditPos GetCursorPos() override { return State().Cursor; }
    void SetCursorPos(const TOTAEditPos& pos) override { State().Cursor = Clamp(pos); }
    TOTAEditPos GetTopPos() override { return State().Top; }
    void SetTopPos(const TOTAEditPos& pos) override { State().Top = Clamp(pos); }
    // Columns count from 1 and character indexes from 0: Col 5 becomes CharIndex 4 and back. A Col
    // of 0 gives index 0 rather than -1. Lines pass unchanged.
    void ConvertPos(bool edPosToCharPos, TOTAEditPos& edPos, TOTACharPos& charPos) override {
        if (edPosToCharPos) {
            charPos.Line = edPos.Line;
            charPos.CharIndex = static_cast<std::int16_t>(std::max(edPos.Col - 1, 0));
        } else {
            edPos.Line = charPos.Line;
            edPos.Col = static_cast<std::int16_t>(charPos.CharIndex + 1);
        }
    }
    int CharPosToPos(const TOTACharPos& pos) override { return b_->CharPosToPos(pos); }

private:
    TViewState& State() { return b_->Views().at(static_cast<std::size_t>(index_)); }
    TOTAEditPos Clamp(TOTAEditPos p) const {
        p.Line = std::clamp(p.Line, 1, b_->LineCount());
        p.Col = std::max<std::int16_t>(p.Col, 1);
        return p;
    }
    TEditBuffer* b_;
    int index_;
};

} // namespace

// The classic face of the same editor. Block calls are forwarded, so a selection set through one
// generation is seen through the other.
class TClassicEditor final : public ide::TIEditorInterface {
public:
    explicit TClassicEditor(THostSourceEditor& e) : e_(&e) {}
    std::unique_ptr<ide::TIEditReader> CreateReader() override {
        return std::make_unique<TBufferReader<ide::TIEditReader>>(e_->buffer_, e_->reads_);
    }
    std::unique_ptr<ide::TIEditWriter> CreateUndoableWriter() override {
        return std::make_unique<TBufferWriter<ide::TIEditWriter>>(e_->buffer_);
    }
    int GetViewCount() override { return static_cast<int>(e_->classicViews_.size()); }
    ide::TIEditView* GetView(int index) override {
        if (index < 0 || index >= GetViewCount()) {
            return nullptr;
        }
        return e_->classicViews_[static_cast<std::size_t>(index)].get();
    }
    ide::TCharPos BlockStart() override { return e_->BlockStart(); }
    void SetBlockStart(const ide::TCharPos& pos) override { e_->SetBlockStart(pos); }
    ide::TCharPos BlockAfter() override { return e_->BlockAfter(); }
    void SetBlockAfter(const ide::TCharPos& pos) override { e_->SetBlockAfter(pos); }
    ide::TBlockType BlockType() override { return e_->BlockType(); }
    void SetBlockType(ide::TBlockType type) override { e_->SetBlockType(type); }
    bool BlockVisible() override { return e_->BlockVisible(); }
    void SetBlockVisible(bool visible) override { e_->SetBlockVisible(visible); }

private:
    THostSourceEditor* e_;
};

// The buffer is filled from file_, which must therefore stay declared before it in the class.
THostSourceEditor::THostSourceEditor(std::string fileName, std::string fileBytes)
    : fileName_(std::move(fileName)), file_(std::move(fileBytes), TCodePage::Active()),
      buffer_(file_.CheckText()), classic_(std::make_unique<TClassicEditor>(*this)) {
    if (const std::size_t nul = file_.Bytes().find('\0'); nul != std::string::npos) {
        file_.Position(nul, firstNul_.first, firstNul_.second);
        ++firstNul_.first;
        ++firstNul_.second;
    }
    buffer_.OnChange = [this](const std::vector<TTextEdit>& edits) {
        // One entry is added for each change of the buffer, however many edits it holds, so that
        // one undo step of the buffer matches one entry here.
        std::vector<TByteEdit>& step = steps_.emplace_back();
        for (const TTextEdit& e : edits) {
            step.push_back(file_.ReplaceAt(e.Offset, e.Removed, e.Inserted));
        }
    };
    buffer_.OnUndo = [this] {
        if (steps_.empty()) {
            return;
        }
        // Taken back last edit first, because a later edit's offset counts on the earlier ones
        // being in place. After inserting two bytes at 0 and then text at 5, undoing the first one
        // first would shift the second.
        for (auto it = steps_.back().rbegin(); it != steps_.back().rend(); ++it) {
            file_.Undo(*it);
        }
        steps_.pop_back();
    };
    SetViewCount(1);
}

bool THostSourceEditor::Save() {
    return file_.Save(fileName_);
}

THostSourceEditor::~THostSourceEditor() = default;

// Destroys the existing views, so pointers from GetEditView and the classic GetView become
// invalid, and cursors start afresh. A negative count gives no views.
void THostSourceEditor::SetViewCount(int count) {
    views_.clear();
    classicViews_.clear();
    buffer_.Views().assign(static_cast<std::size_t>(std::max(count, 0)), TViewState{});
    for (int i = 0; i < count; ++i) {
        views_.push_back(std::make_unique<TBufferView<ide::IOTAEditView>>(buffer_, i));
        classicViews_.push_back(std::make_unique<TBufferView<ide::TIEditView>>(buffer_, i));
    }
}

std::unique_ptr<ide::IOTAEditReader> THostSourceEditor::CreateReader() {
    return std::make_unique<TBufferReader<ide::IOTAEditReader>>(buffer_, reads_);
}

std::unique_ptr<ide::IOTAEditWriter> THostSourceEditor::CreateUndoableWriter() {
    return std::make_unique<TBufferWriter<ide::IOTAEditWriter>>(buffer_);
}

ide::IOTAEditView* THostSourceEditor::GetEditView(int index) {
    if (index < 0 || index >= GetEditViewCount()) {
        return nullptr;
    }
    return views_[static_cast<std::size_t>(index)].get();
}

std::vector<int> THostSourceEditor::TakeReads() {
    return std::exchange(reads_, {});
}

THostModule::THostModule(std::unique_ptr<THostSourceEditor> source,
                         std::unique_ptr<TDesignForm> form)
    : source_(std::move(source)), form_(std::move(form)) {}

THostModule::~THostModule() = default;

bool THostModule::HoldsFile(std::string_view fileName) const {
    auto same = [&](const std::string& mine) {
        namespace fs = std::filesystem;
        const fs::path a(mine), b(fileName);
        if (a.parent_path() != b.parent_path()) {
            return false;
        }
        return a.filename() == b.filename() ||
               (a.stem() == b.stem() &&
                ui::SameName(a.extension().string(), b.extension().string()));
    };
    return (source_ && same(source_->FileName())) || (form_ && same(form_->FileName()));
}

// The unit's name comes first. A module without a source must have a form, since form_ is then
// used unchecked; OpenFile always supplies at least one.
std::string THostModule::FileName() {
    return source_ ? source_->FileName() : form_->FileName();
}

int THostModule::GetModuleFileCount() {
    return (source_ ? 1 : 0) + (form_ ? 1 : 0);
}

ide::IOTAEditor* THostModule::GetModuleFileEditor(int index) {
    if (source_ && index == 0) {
        return source_.get();
    }
    // The form follows the source at index 1, or takes index 0 when the module has no source.
    if (form_ && index == (source_ ? 1 : 0)) {
        return &form_->OtaEditor();
    }
    return nullptr;
}

ide::TIEditorInterface* THostModule::GetEditorInterface() {
    return source_ ? &source_->Classic() : nullptr;
}

ide::TIFormInterface* THostModule::GetFormInterface() {
    return form_ ? &form_->ClassicForm() : nullptr;
}

} // namespace lexmend::host::ide
