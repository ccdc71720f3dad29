// Containers: a group box (a captioned frame around controls) and a panel.
#pragma once

#include "platform/ui/Control.h"

namespace lexmend::ui {

class TGroupBox : public TWinControl {
public:
    TGroupBox();
    // The caption stands in the top frame line.
    int ClientWidth() const override { return Width() > 16 ? Width() - 16 : 0; }
    int ClientHeight() const override { return Height() > 24 ? Height() - 24 : 0; }
    TPoint ClientOrigin() const override { return {8, 16}; }
};

class TPanel : public TWinControl {
public:
    TPanel();
};

} // namespace lexmend::ui
