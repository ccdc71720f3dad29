// A parser over a string that belongs to the caller: replacements land in the
// caller's text. Positions are 1-based character indexes; Y is always 0.
#pragma once

#include <string>

#include "engine/ControlParser.h"

namespace lexmend {

class TStringParser : public TControlParser {
public:
    TStringParser() = default;
    // Attaches at once; Text must outlive the parser's use.
    explicit TStringParser(std::string& Text) { AttachTo(Text); }

    using TControlParser::AttachTo;
    // Source is a std::string* (or null to detach).
    void AttachTo(void* Source) override;
    void AttachTo(std::string& Text) { AttachTo(static_cast<void*>(&Text)); }

    char GetCurrentChar() override;
    void GetCurrentLine(std::string& Line) override;
    bool MoveNext() override;
    bool MovePrevious() override;
    void SetPosition(int X, int Y, TParserPositionKind Kind) override;
    void GetPosition(int& X, int& Y) override;
    void SelectWord(int Length) override;
    void ReplaceSelectedWord(const std::string& Text, int State) override;
    void SkipSelectedWord(int State) override;
    void CenterSelection() override {}
    void GetCursorPosition(int& X, int& Y) override;
    void GetSelection(int& StartX, int& StartY, int& EndX, int& EndY) override;
    void GetControlScreenRect(TRect& R) override { R = TRect{}; }
    void GetSelectionScreenRect(TRect& R) override { R = TRect{}; }
    void UndoNotification(int, TSpellAction, int&) override {}

    std::string* Text() const { return text_; }
    bool HasEndLimit() const { return hasEndLimit_; }
    int EndX() const { return endX_; }
    int SelectedLength() const { return selectedLength_; }

private:
    int Length() const;

    std::string* text_ = nullptr;
    int endX_ = 0;
    bool hasEndLimit_ = false;
    int x_ = 1;
    int selectedLength_ = 0;
};

} // namespace lexmend
