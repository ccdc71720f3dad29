/*
 * Gives group boxes and panels their initial position and size.
 */
#include "platform/ui/GroupBox.h"

namespace lexmend::ui {

TGroupBox::TGroupBox() {
    SetBounds(0, 0, 185, 105);
}
TPanel::TPanel() {
    SetBounds(0, 0, 185, 41);
}

} // namespace lexmend::ui
