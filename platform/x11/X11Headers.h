// The X headers, without the macro "None" that clashes with names of the
// window system (TMsgIcon::None): X code says kNone instead.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

namespace lexmend::ui::x11 {
constexpr long kNone = None;
} // namespace lexmend::ui::x11

#undef None
