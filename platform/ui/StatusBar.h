// A status bar with panels (or one simple text).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace lexmend::ui {

// One section of the status bar, held by value in the bar's vector in the order added; its index
// there is what Panel and SetPanelText take.
struct TStatusPanel {
    std::string Text;
    int Width = 50;
};

class TStatusBar : public TWinControl {
public:
    TStatusBar();
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    // The returned reference holds only until the next AddPanel, which may move the panels.
    TStatusPanel& AddPanel(int width);
    // An index out of range throws std::out_of_range.
    const TStatusPanel& Panel(int index) const { return panels_.at(index); }
    void SetPanelText(int index, std::string text);
    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool s) { simplePanel_ = s; }
    const std::string& SimpleText() const { return simpleText_; }
    void SetSimpleText(std::string t);
    std::string DisplayText() const override;

private:
    std::vector<TStatusPanel> panels_;
    bool simplePanel_ = false;
    std::string simpleText_;
};

} // namespace lexmend::ui
