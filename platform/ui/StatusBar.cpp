/*
 * Holds the bar's panels and its simple text and repaints when a panel is added or a text is set.
 * DisplayText picks which of the two is shown.
 */
#include "platform/ui/StatusBar.h"

namespace lexmend::ui {

TStatusBar::TStatusBar() {
    SetBounds(0, 0, 200, 19);
    SetAnchors(akLeft | akRight | akBottom);
}

TStatusPanel& TStatusBar::AddPanel(int width) {
    panels_.push_back({{}, width});
    Invalidate();
    return panels_.back();
}

void TStatusBar::SetPanelText(int index, std::string text) {
    panels_.at(index).Text = std::move(text);
    Invalidate();
}

void TStatusBar::SetSimpleText(std::string t) {
    simpleText_ = std::move(t);
    Invalidate();
}

// Without panels the simple text is used even when simplePanel_ is off. Panels "A" and "B" give
// "A|B".
std::string TStatusBar::DisplayText() const {
    if (simplePanel_ || panels_.empty()) {
        return simpleText_;
    }
    std::string out;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        if (i) {
            out += '|';
        }
        out += panels_[i].Text;
    }
    return out;
}

} // namespace lexmend::ui
