/*
 * Shows the program's forms as windows of an X server and turns X events into input for them.
 * WaitForInput is the cycle: Update brings windows, grab, pictures and focus in line with the
 * forms, poll sleeps, and HandleEvent sorts what arrived. Keys, clicks, drags and pastes are
 * handed to Application().PostInput as closures, which check or look up their target when they
 * run. windows_ holds the X side of each form, while grabbed_ and focused_ remember which window
 * was last given the grab and the focus.
 */
#include "platform/x11/X11Driver.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RichTextEdit.h"
#include "platform/ui/SourceEdit.h"
#include "platform/ui/TreeView.h"
#include "platform/x11/X11ErrorGuard.h"
#include "platform/x11/X11Painter.h"

namespace lexmend::ui::x11 {

namespace {

constexpr Time kDoubleClickTime = 400;
// Fixed text of editors and lists starts this far into the control (the
// sunken edge and a margin), so clicks are handed on relative to it.
constexpr TPoint kTextOrigin{4, 2};

// Rounds towards minus infinity, where plain division rounds towards zero. FloorDiv(-1, 8) is -((1
// + 7) / 8) = -1, so a point just left of the origin does not fall into cell 0. The divisor must
// be positive.
int FloorDiv(int value, int divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// Lists parents before their children, an order ControlAt relies on. A hidden control, or a tab
// sheet that is not its page control's active page, drops out with everything on it.
void CollectShowing(const TWinControl& parent, std::vector<TControl*>& out) {
    for (TControl* c : parent.ControlList()) {
        if (!c->Visible()) {
            continue;
        }
        if (auto* sheet = dynamic_cast<TTabSheet*>(c);
            sheet && sheet->PageControl() && sheet->PageControl()->ActivePage() != sheet) {
            continue;
        }
        out.push_back(c);
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            CollectShowing(*w, out);
        }
    }
}

// Compares addresses and never follows the pointer, so it may be asked about a form that has
// already been deleted.
bool FormAlive(const TForm* form) {
    const auto& forms = Screen().Forms();
    return form && std::find(forms.begin(), forms.end(), form) != forms.end();
}

// Compares addresses only, like FormAlive. The search covers what is showing, so a control that is
// hidden or on an inactive page counts as gone. Forms are compared separately because
// CollectShowing lists only what lies on them.
bool ControlAlive(const TControl* control) {
    if (!control) {
        return false;
    }
    for (TForm* f : Screen().Forms()) {
        if (f == control) {
            return true;
        }
        std::vector<TControl*> all;
        CollectShowing(*f, all);
        if (std::find(all.begin(), all.end(), control) != all.end()) {
            return true;
        }
    }
    return false;
}

// The deepest showing control of a form at a screen point.
TControl* ControlAt(TForm& form, TPoint screen) {
    // The last match wins. As children follow their parents in the list, that is the deepest
    // control, and among overlapping siblings the later one. The result is null over the bare
    // form, for which Mouse takes the form itself.
    std::vector<TControl*> controls;
    CollectShowing(form, controls);
    TControl* found = nullptr;
    for (TControl* c : controls) {
        if (c->ScreenRect().Contains(screen)) {
            found = c;
        }
    }
    // A dropped-down combo box's list lies below it.
    for (TControl* c : controls) {
        if (auto* co = dynamic_cast<TComboBox*>(c); co && co->DroppedDown()) {
            const TRect r = c->ScreenRect();
            // At most eight rows plus two pixels: three items give 3 * 16 + 2 = 50 pixels below
            // the box. This second pass lets an open list win over the controls it covers.
            const TRect list{r.Left, r.Bottom, r.Right,
                             r.Bottom + std::min(co->Items().Count(), 8) * kCellHeight + 2};
            if (list.Contains(screen)) {
                found = c;
            }
        }
    }
    return found;
}

// Controls that lay their text on cells and take clicks at cells.
bool CellControl(const TControl& c) {
    return dynamic_cast<const TCustomEdit*>(&c) || dynamic_cast<const TListBox*>(&c) ||
           dynamic_cast<const TListView*>(&c) || dynamic_cast<const TTreeView*>(&c) ||
           dynamic_cast<const TRichTextEdit*>(&c) || dynamic_cast<const TSourceEdit*>(&c);
}

// Mouse sends these no Click when the button is released over them.
bool HandlesOwnClick(const TControl& c) {
    return CellControl(c) || dynamic_cast<const TComboBox*>(&c) ||
           dynamic_cast<const TPageControl*>(&c);
}

// Mouse does not call DblClick on these; they learn of a double click from ssDouble in the shift
// state of the press.
bool HandlesOwnDoubleClick(const TControl& c) {
    return dynamic_cast<const TListBox*>(&c) || dynamic_cast<const TListView*>(&c);
}

// Negative rows go up. List boxes, list views, edits and source viewers are scrolled directly;
// another control that can take the focus gets one arrow key for each row instead.
void Wheel(TControl& c, int rows) {
    if (auto* l = dynamic_cast<TListBox*>(&c)) {
        l->SetTopIndex(std::max(0, l->TopIndex() + rows));
    } else if (auto* v = dynamic_cast<TListView*>(&c)) {
        v->Scroll(0, rows * v->RowHeight());
    } else if (auto* e = dynamic_cast<TCustomEdit*>(&c)) {
        e->LineScroll(0, rows);
    } else if (auto* s = dynamic_cast<TSourceEdit*>(&c)) {
        s->SetTopLine(std::max(0, s->TopLine() + rows));
    } else if (auto* w = dynamic_cast<TWinControl*>(&c); w && w->CanFocus()) {
        for (int i = 0; i < std::abs(rows); ++i) {
            w->PerformKey(rows < 0 ? vk::Up : vk::Down, 0);
        }
    }
    c.Invalidate();
}

// The document position at a client point of a rich-text editor, laid
// out as it lays itself out: one line a paragraph, a character a cell.
TRichPos RichPosAt(const TRichTextEdit& r, TPoint p) {
    const int line = std::max(0, p.Y / kCellHeight);
    // Half a cell is added to find the nearest gap between characters: x = 11 gives (11 + 4) / 8 =
    // 1 and x = 12 gives 2.
    const int column = std::max(0, (p.X + kCellWidth / 2) / kCellWidth);
    int current = -1, col = 0;
    TRichPos best{};
    for (int i = 0; i < r.ItemCount(); ++i) {
        if (i == 0 || r.Item(i).NewPara) {
            ++current;
            col = 0;
        }
        if (current > line) {
            break;
        }
        if (current == line && r.IsTextItem(i)) {
            const int length = static_cast<int>(r.Item(i).Text.size());
            // Kept even when the column lies beyond this item, so a point past the end of a line
            // gets the end of its last text item. With items of 3 and 5 characters and column 5,
            // the first gives offset 3 and the second then replaces it with 5 - 3 = 2.
            best = {i, std::clamp(column - col, 0, length)};
            if (column <= col + length) {
                break;
            }
        }
        if (r.IsTextItem(i)) {
            col += static_cast<int>(r.Item(i).Text.size());
        }
    }
    return best;
}

// A point of a control that lays its text on cells, relative to its text.
TPoint CellPoint(const TControl& c, TPoint screen) {
    const TPoint origin = c.ClientToScreen({0, 0});
    return {screen.X - origin.X - kTextOrigin.X, screen.Y - origin.Y - kTextOrigin.Y};
}

// Rows of text inside a control's sunken edge.
int TextRows(const TControl& c) {
    // A height of 100 gives (100 - 4) / 16 = 6 rows. The lower bound keeps a control that is lower
    // than one row from having none.
    return std::max(1, (c.Height() - 4) / kCellHeight);
}

// The node of a tree view shown at a cell point (rows scrolled as the
// painter scrolls them), or none below the last.
TTreeNode* NodeAt(const TTreeView& t, TPoint p) {
    const std::vector<TTreeNode*> nodes = t.VisibleNodes();
    const auto selected = std::find(nodes.begin(), nodes.end(), t.Selected());
    // Start, selection and row count have to be those the painter uses, or a click would land on
    // another row than the one drawn under it. Without a selection among the visible nodes, -1 is
    // passed.
    const int top = ScrollTo(
        0, selected == nodes.end() ? -1 : static_cast<int>(selected - nodes.begin()), TextRows(t));
    const int index = top + FloorDiv(p.Y, kCellHeight);
    // A negative p.Y is refused before indexing, since it would name a row above the first one
    // shown, or an index below 0.
    return p.Y >= 0 && index < static_cast<int>(nodes.size()) ? nodes[index] : nullptr;
}

// Both count from 0. A default cell also stands for a viewer without text.
struct TSourceCell {
    int Line = 0, Column = 0;
};

// The line and column of a source viewer at a cell point, as painted: a
// gutter of line numbers, rows from the top line, columns scrolled so that
// the caret shows.
TSourceCell SourceCellAt(const TSourceEdit& e, TPoint p) {
    const TSourceBuffer* buffer = e.Source();
    if (!buffer || buffer->LineCount() == 0) {
        return {};
    }
    // Six cells, or 48 pixels. The gutter is taken off both the width available for text and the
    // clicked x.
    const int gutter = e.ShowLineNumbers() ? 6 * kCellWidth : 0;
    const int top = ScrollTo(e.TopLine(), e.CaretLine(), TextRows(e));
    // With a gutter, a viewer 404 pixels wide shows (404 - 4 - 48) / 8 = 44 columns.
    const int left =
        ScrollTo(0, e.CaretColumn(), std::max(1, (e.Width() - 4 - gutter) / kCellWidth));
    // Clicks above or below the text go to the nearest line, and clicks past the end of a line to
    // its end, so the result is a valid place in the buffer. Half a cell is added for the column,
    // as in RichPosAt.
    const int line = std::clamp(top + FloorDiv(p.Y, kCellHeight), 0, buffer->LineCount() - 1);
    const int column = left + FloorDiv(p.X - gutter + kCellWidth / 2, kCellWidth);
    return {line, std::clamp(column, 0, static_cast<int>(buffer->Line(line).size()))};
}

// Bytes from 0x80 up count as part of a word, so letters of the code page outside ASCII do not
// split it. The unsigned value also keeps std::isalnum within its defined range.
bool WordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || u >= 0x80;
}

// The word of `text` at or just before `pos`: [first, second); empty when
// there is none.
std::pair<int, int> WordAround(std::string_view text, int pos) {
    const int n = static_cast<int>(text.size());
    pos = std::clamp(pos, 0, n);
    // Grows to both sides from pos. In "ab cd" position 2 gives [0, 2), because the letter before
    // it counts although a blank follows.
    int first = pos, last = pos;
    while (first > 0 && WordByte(text[first - 1])) {
        --first;
    }
    while (last < n && WordByte(text[last])) {
        ++last;
    }
    return {first, last};
}

// Closes the dropped-down lists of a form's combo boxes but `except`.
void CloseCombos(TForm& form, const TControl* except) {
    std::vector<TControl*> controls;
    CollectShowing(form, controls);
    for (TControl* c : controls) {
        if (auto* co = dynamic_cast<TComboBox*>(c); co && co != except && co->DroppedDown()) {
            co->SetDroppedDown(false);
        }
    }
}

// Only Shift, Ctrl and Alt are carried over. Dropping the lock and button bits is what lets
// Clipboard compare the result with ==.
TShiftState ShiftOf(unsigned state) {
    TShiftState s = 0;
    if (state & ShiftMask) {
        s |= ssShift;
    }
    if (state & ControlMask) {
        s |= ssCtrl;
    }
    if (state & Mod1Mask) {
        s |= ssAlt;
    }
    return s;
}

// No value means that Key goes on to treat the symbol as a character. XK_ISO_Left_Tab is the usual
// symbol for Shift+Tab; Key adds the shift state for it.
std::optional<std::uint16_t> VirtualKey(KeySym sym) {
    if (sym >= XK_F1 && sym <= XK_F12) {
        // The function key symbols are consecutive, so XK_F5 gives 0x70 + 4 = 0x74.
        return static_cast<std::uint16_t>(vk::F1 + (sym - XK_F1));
    }
    switch (sym) {
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return vk::Tab;
    case XK_Return:
    case XK_KP_Enter:
        return vk::Return;
    case XK_Escape:
        return vk::Escape;
    case XK_BackSpace:
        return vk::Back;
    case XK_Delete:
    case XK_KP_Delete:
        return vk::Delete;
    case XK_Insert:
    case XK_KP_Insert:
        return vk::Insert;
    case XK_Home:
    case XK_KP_Home:
        return vk::Home;
    case XK_End:
    case XK_KP_End:
        return vk::End;
    case XK_Prior:
    case XK_KP_Prior:
        return vk::Prior;
    case XK_Next:
    case XK_KP_Next:
        return vk::Next;
    case XK_Left:
    case XK_KP_Left:
        return vk::Left;
    case XK_Right:
    case XK_KP_Right:
        return vk::Right;
    case XK_Up:
    case XK_KP_Up:
        return vk::Up;
    case XK_Down:
    case XK_KP_Down:
        return vk::Down;
    case XK_Menu:
        return vk::Apps;
    default:
        return std::nullopt;
    }
}

// The Unicode character of a key symbol, or 0.
char32_t UnicodeOf(KeySym sym) {
    // Key symbols of printable Latin-1 characters equal their code points. Others may carry the
    // code point under a 0x01 byte: 0x010020AC gives U+20AC.
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) {
        return static_cast<char32_t>(sym);
    }
    if ((sym & 0xFF000000) == 0x01000000) {
        return static_cast<char32_t>(sym & 0x00FFFFFF);
    }
    return 0;
}

Window ParseWindow(const std::string& text) {
    if (text.empty()) {
        return 0;
    }
    char* end = nullptr;
    // Base 0 takes decimal as well as hexadecimal with 0x, so "0x1a" gives 26. If anything is left
    // over after the number the result is 0, which means no parent.
    const unsigned long id = std::strtoul(text.c_str(), &end, 0);
    return end && *end == 0 ? static_cast<Window>(id) : 0;
}

} // namespace

TX11Driver::TX11Driver(const std::string& argument) {
    const char* name = std::getenv("DISPLAY");
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
        throw Exception(std::string("Cannot open the X display \"") + (name ? name : "") +
                        "\": set DISPLAY to a running X server, or choose another LEXMEND_UI");
    }
    TX11ErrorGuard::KeepAliveOnLoss(display_);
    TX11ErrorGuard guard(display_);
    screen_ = DefaultScreen(display_);
    root_ = RootWindow(display_, screen_);
    fonts_ = std::make_unique<TX11Fonts>(display_, screen_);
    gc_ = XCreateGC(display_, root_, 0, nullptr);
    busyCursor_ = XCreateFontCursor(display_, XC_watch);
    // Atoms are fetched once and kept, since asking for one normally costs a round trip to the
    // server.
    wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    wmDelete_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
    targets_ = XInternAtom(display_, "TARGETS", False);
    pasteProperty_ = XInternAtom(display_, "LEXMEND_PASTE", False);

    // "program": the lexmend program itself shows its forms; otherwise our
    // forms run inside a caller's call (a host program waits for it).
    ownProgram_ = argument == "program";
    const std::string parent = ownProgram_ ? std::string() : argument;
    const char* fromEnvironment = std::getenv("LEXMEND_X11_PARENT");
    // The environment counts when the argument names no window. That includes "program", for which
    // the parent text was left empty above.
    parent_ = ParseWindow(parent.empty() && fromEnvironment ? fromEnvironment : parent);
    if (parent_) {
        // A window that does not exist is an X error of ours, and no parent.
        XWindowAttributes attributes;
        const int before = TX11ErrorGuard::ErrorCount();
        if (!XGetWindowAttributes(display_, parent_, &attributes) ||
            TX11ErrorGuard::ErrorCount() != before) {
            parent_ = 0;
        }
    }

    // May leave im_ null. Windows then get no input context, and Key falls back to XLookupString.
    OpenInputMethod();

    const int width = DisplayWidth(display_, screen_), height = DisplayHeight(display_, screen_);
    Screen().SetMonitors({Bounds(0, 0, width, height)});
    // The menus count in character cells: a screen of 1920 x 1080 gives 240 x 67, without the half
    // row at the bottom.
    menus_.SetScreenSize(width / kCellWidth, height / kCellHeight);

    int fds[2];
    // Wake writes to this pipe to end the poll in WaitForInput. Neither end may block: not Wake
    // when the pipe is full, nor the loop that drains it when it is empty. If no pipe can be made,
    // poll watches the connection alone.
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead_.Reset(fds[0]);
        wakeWrite_.Reset(fds[1]);
    }
}

TX11Driver::~TX11Driver() {
    if (!TX11ErrorGuard::ConnectionLost()) {
        {
            // The guard stands in a block of its own, so it ends before the display it was given
            // is closed.
            TX11ErrorGuard guard(display_);
            if (grabbed_) {
                XUngrabKeyboard(display_, CurrentTime);
                XUngrabPointer(display_, CurrentTime);
            }
            for (auto& [form, w] : windows_) {
                if (w.Buffer) {
                    XFreePixmap(display_, w.Buffer);
                }
                // Input contexts belong to the input method and are destroyed before it is closed
                // below.
                if (w.Ic) {
                    XDestroyIC(w.Ic);
                }
                XDestroyWindow(display_, w.Id);
            }
            if (im_) {
                XCloseIM(im_);
            }
            if (menuWindow_) {
                XDestroyWindow(display_, menuWindow_);
            }
            // Released by hand because the fonts are closed through the display; left to the
            // member's own destruction, that would happen after XCloseDisplay.
            fonts_.reset();
            XFreeCursor(display_, busyCursor_);
            XFreeGC(display_, gc_);
        }
        XCloseDisplay(display_);
    } else {
        // Nothing may talk to a lost connection any more, not even to
        // free what hangs on it: the fonts and the connection are left.
        [[maybe_unused]] TX11Fonts* left = fonts_.release();
    }
}

void TX11Driver::OpenInputMethod() {
    // The input method follows the character type of the locale. The
    // lexmend program keeps the "C" locale, for which the X library has no
    // compose table: it opens the method under C.UTF-8 and goes back at
    // once. A host's locale is the host's: it is left as it is.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string saved = current ? current : "C";
    const bool switched = ownProgram_ && (saved == "C" || saved == "POSIX") &&
                          std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    if (XSupportsLocale()) {
        // The modifiers are the process's: ours for this call only.
        const char* modifiers = XSetLocaleModifiers(nullptr);
        const std::string before = modifiers ? modifiers : "";
        XSetLocaleModifiers("");
        im_ = XOpenIM(display_, nullptr, nullptr, nullptr);
        if (!im_) {
            // No input method server answers: the library's own, which
            // knows dead keys and the compose key.
            XSetLocaleModifiers("@im=none");
            im_ = XOpenIM(display_, nullptr, nullptr, nullptr);
        }
        // Modifiers belong to the locale in force, so they are put back before the locale itself
        // is switched back.
        XSetLocaleModifiers(before.c_str());
    }
    if (switched) {
        std::setlocale(LC_CTYPE, saved.c_str());
    }
}

// Sets the title twice: _NET_WM_NAME as plain UTF-8, and WM_NAME for window managers that read
// only that one.
void TX11Driver::SetCaption(Window id, const std::string& caption) {
    const std::string utf8 = DisplayUtf8(caption);
    XChangeProperty(display_, id, netWmName_, utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
    XTextProperty text;
    char* list[] = {const_cast<char*>(utf8.c_str())};
    // A positive result counts characters that could not be converted, and the property is still
    // usable. Negative results are failures that leave nothing to set or free.
    if (Xutf8TextListToTextProperty(display_, list, 1, XStdICCTextStyle, &text) >= Success) {
        XSetWMName(display_, id, &text);
        XFree(text.value);
    }
}

// Brings one window in line with its form. The window is created once; after that it is moved,
// retitled, mapped or given a new buffer only where w differs from the form, because Update calls
// this for each visible form every time.
void TX11Driver::SyncWindow(TForm& form, TWindow& w) {
    const TRect r = form.ScreenRect();
    // X refuses windows and pixmaps without width or height, so an empty form still gets one
    // pixel.
    const int width = std::max(1, r.Width()), height = std::max(1, r.Height());
    if (!w.Id) {
        XSetWindowAttributes attributes{};
        attributes.background_pixel = WhitePixel(display_, screen_);
        attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                ButtonReleaseMask | PointerMotionMask | StructureNotifyMask |
                                FocusChangeMask;
        // Keeps the old picture at the top left when the size changes, instead of having the
        // server discard it.
        attributes.bit_gravity = NorthWestGravity;
        w.Id = XCreateWindow(display_, root_, r.Left, r.Top, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWBackPixel | CWEventMask | CWBitGravity, &attributes);
        XSetWMProtocols(display_, w.Id, &wmDelete_, 1);
        if (im_) {
            // The input method is given no area or callbacks for half-typed sequences, so only
            // finished text reaches Key.
            w.Ic = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                             XNClientWindow, w.Id, XNFocusWindow, w.Id, nullptr);
            if (w.Ic) {
                XSetICFocus(w.Ic);
            }
        }
        XClassHint hint;
        hint.res_name = const_cast<char*>("lexmend");
        hint.res_class = const_cast<char*>("Lexmend");
        XSetClassHint(display_, w.Id, &hint);
        XWMHints wmHints{};
        wmHints.flags = InputHint;
        // Tells the window manager that this window wants the keyboard focus.
        wmHints.input = True;
        XSetWMHints(display_, w.Id, &wmHints);
        Window owner = parent_;
        // Without a parent window: above the form that was active last
        // before this one (a dialog is active itself once it shows).
        for (auto it = activated_.rbegin(); !owner && it != activated_.rend(); ++it) {
            if (*it != &form && FormAlive(*it) && (*it)->Visible() && windows_.count(*it) &&
                windows_[*it].Id) {
                owner = windows_[*it].Id;
            }
        }
        if (owner) {
            XSetTransientForHint(display_, w.Id, owner);
        }
        // A window made while the program is busy gets the cursor that CursorChanged gave to the
        // ones before it.
        if (busy_) {
            XDefineCursor(display_, w.Id, busyCursor_);
        }
        // An empty rectangle differs from that of any form with a size, so the block below sets
        // the size hints before the window is first mapped.
        w.Placed = {};
    }
    // Placed is where the window was last put or reported to be. Moved stores the reported place
    // here too, so once the form has followed, both agree and the window is not moved again.
    if (w.Placed != r) {
        XSizeHints size{};
        size.flags = USPosition | USSize | PPosition | PSize;
        size.x = r.Left;
        size.y = r.Top;
        size.width = width;
        size.height = height;
        // Equal least and greatest sizes are the way to tell a window manager that the user cannot
        // resize a window.
        if (form.BorderStyle() != TFormBorderStyle::bsSizeable) {
            size.flags |= PMinSize | PMaxSize;
            size.min_width = size.max_width = width;
            size.min_height = size.max_height = height;
        }
        XSetWMNormalHints(display_, w.Id, &size);
        XMoveResizeWindow(display_, w.Id, r.Left, r.Top, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
        w.Placed = r;
    }
    // A new TWindow starts with an empty caption. Without the second test, a form whose caption is
    // empty as well would never have its title set.
    if (w.Caption != form.Caption() || w.Caption.empty()) {
        w.Caption = form.Caption();
        SetCaption(w.Id, w.Caption);
    }
    if (!w.Mapped) {
        XMapRaised(display_, w.Id);
        w.Mapped = true;
    }
    // Width and Height describe the buffer. A pixmap cannot change its size, so it is replaced
    // when the form's size no longer fits.
    if (w.Buffer && (w.Width != width || w.Height != height)) {
        XFreePixmap(display_, w.Buffer);
        w.Buffer = 0;
    }
    if (!w.Buffer) {
        w.Buffer = XCreatePixmap(display_, w.Id, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height),
                                 static_cast<unsigned>(DefaultDepth(display_, screen_)));
        w.Width = width;
        w.Height = height;
    }
}

void TX11Driver::Paint(TForm& form, TWindow& w, bool active) {
    {
        // The form is painted off screen and copied in one step, so no half-drawn state shows. The
        // block ends the canvas, and with it the Xft drawing on the pixmap, before the copy.
        // SyncWindow must have made the buffer first.
        TX11Canvas canvas(display_, screen_, w.Buffer, *fonts_);
        TX11Painter(canvas).PaintForm(form, active, &menus_);
    }
    XCopyArea(display_, w.Buffer, w.Id, gc_, 0, 0, static_cast<unsigned>(w.Width),
              static_cast<unsigned>(w.Height), 0, 0);
}

void TX11Driver::Update() {
    // Windows of forms that went away.
    for (auto it = windows_.begin(); it != windows_.end();) {
        // The key may point to a deleted form, so Visible() is asked only after FormAlive has
        // found the address among the forms.
        if (!FormAlive(it->first) || !it->first->Visible()) {
            if (it->second.Buffer) {
                XFreePixmap(display_, it->second.Buffer);
            }
            if (it->second.Ic) {
                XDestroyIC(it->second.Ic);
            }
            XDestroyWindow(display_, it->second.Id);
            // The server ends a grab by itself when its window goes, so clearing the note is
            // enough, and UpdateGrab can then choose a new holder.
            if (grabbed_ == it->second.Id) {
                grabbed_ = 0;
            }
            if (focused_ == it->second.Id) {
                focused_ = 0;
            }
            it = windows_.erase(it);
        } else {
            ++it;
        }
    }
    TForm* active = Screen().ActiveForm();
    for (TForm* form : Screen().Forms()) {
        if (form->Visible()) {
            // For a form shown for the first time, the index creates an entry with no window id,
            // which is what makes SyncWindow create the window.
            SyncWindow(*form, windows_[form]);
        }
    }
    // The grab comes before the picture: once a dialog shows, the host's
    // windows take no more input.
    UpdateGrab();
    for (TForm* form : Screen().Forms()) {
        if (form->Visible()) {
            Paint(*form, windows_[form], form == active);
        }
    }
    if (active && windows_.count(active)) {
        TWindow& w = windows_[active];
        // Setting the focus to a window that is not viewable is an X error, so a new window waits
        // for its MapNotify. Remembering the id keeps later updates from raising it and taking the
        // focus again.
        if (w.Viewable && focused_ != w.Id) {
            XRaiseWindow(display_, w.Id);
            XSetInputFocus(display_, w.Id, RevertToParent, CurrentTime);
            focused_ = w.Id;
        }
    }
    // Comes last, so that an open menu is raised above a form that was raised just before.
    UpdateMenuWindow();
}

void TX11Driver::UpdateMenuWindow() {
    if (!menus_.Active() || menus_.Levels().empty()) {
        // The window is only hidden and is used again for the next menu.
        if (menuWindow_) {
            XUnmapWindow(display_, menuWindow_);
        }
        return;
    }
    // Starts inside out, so the first level replaces all four edges. One window covers the box
    // around all open levels; a level from cell 10 to 30 across takes pixels 80 to 240.
    TRect box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (const terminal::TMenuLevel& level : menus_.Levels()) {
        box.Left = std::min(box.Left, level.Cells.Left * kCellWidth);
        box.Top = std::min(box.Top, level.Cells.Top * kCellHeight);
        box.Right = std::max(box.Right, level.Cells.Right * kCellWidth);
        box.Bottom = std::max(box.Bottom, level.Cells.Bottom * kCellHeight);
    }
    if (!menuWindow_) {
        XSetWindowAttributes attributes{};
        // Keeps the window manager from framing, placing or focusing the menu.
        attributes.override_redirect = True;
        attributes.save_under = True;
        attributes.event_mask =
            ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | StructureNotifyMask;
        menuWindow_ = XCreateWindow(
            display_, root_, box.Left, box.Top, static_cast<unsigned>(box.Width()),
            static_cast<unsigned>(box.Height()), 0, CopyFromParent, InputOutput, CopyFromParent,
            CWOverrideRedirect | CWSaveUnder | CWEventMask, &attributes);
    }
    // Button adds the corner kept here to the position of a click in the menu window, so it must
    // follow each move.
    if (menuPlaced_ != box) {
        XMoveResizeWindow(display_, menuWindow_, box.Left, box.Top,
                          static_cast<unsigned>(box.Width()), static_cast<unsigned>(box.Height()));
        menuPlaced_ = box;
    }
    XMapRaised(display_, menuWindow_);
    const Pixmap buffer = XCreatePixmap(display_, menuWindow_, static_cast<unsigned>(box.Width()),
                                        static_cast<unsigned>(box.Height()),
                                        static_cast<unsigned>(DefaultDepth(display_, screen_)));
    {
        TX11Canvas canvas(display_, screen_, buffer, *fonts_);
        canvas.Fill({0, 0, box.Width(), box.Height()}, 0xC0C0C0);
        TX11Painter(canvas).PaintMenus(menus_, {box.Left, box.Top});
    }
    XCopyArea(display_, buffer, menuWindow_, gc_, 0, 0, static_cast<unsigned>(box.Width()),
              static_cast<unsigned>(box.Height()), 0, 0);
    XFreePixmap(display_, buffer);
}

void TX11Driver::UpdateGrab() {
    // The form that holds the grab: the innermost modal form; inside a
    // host program's call every form of ours is modal to the host, so
    // the active one.
    TForm* holder = nullptr;
    const auto& modal = Application().ModalStack();
    if (!modal.empty() && modal.back()->Visible()) {
        holder = modal.back();
    } else if (!ownProgram_ && Screen().ActiveForm() && Screen().ActiveForm()->Visible()) {
        holder = Screen().ActiveForm();
    }
    Window want = 0;
    // X grants a grab only to a viewable window. Until the holder's MapNotify arrives, want stays
    // 0 and a grab held for another window is let go.
    if (holder && windows_.count(holder) && windows_[holder].Viewable) {
        want = windows_[holder].Id;
    }
    if (want == grabbed_) {
        return;
    }
    if (grabbed_) {
        XUngrabKeyboard(display_, CurrentTime);
        XUngrabPointer(display_, CurrentTime);
        grabbed_ = 0;
    }
    if (!want) {
        return;
    }
    // With owner events our own windows get their input as usual; the
    // host's windows get none while the grab lasts.
    const int keyboard =
        XGrabKeyboard(display_, want, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    const int pointer =
        XGrabPointer(display_, want, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, kNone, kNone, CurrentTime);
    // Both grabs or neither, so keyboard and pointer never go to different places. After a failure
    // grabbed_ stays 0, which makes WaitForInput wake within 50 ms and try again.
    if (keyboard == GrabSuccess && pointer == GrabSuccess) {
        grabbed_ = want;
    } else {
        XUngrabKeyboard(display_, CurrentTime);
        XUngrabPointer(display_, CurrentTime);
    }
}

// One round of the program's waiting: bring the display up to date, sleep until there is an event,
// a wake-up or the timer's deadline, then handle the events that arrived. Without a deadline the
// sleep has no limit of its own.
void TX11Driver::WaitForInput(std::optional<std::int64_t> timerDeadline) {
    // A lost connection becomes an exception only at these checks, which stand outside the guarded
    // blocks.
    CheckConnection();
    bool pending = false;
    {
        TX11ErrorGuard guard(display_);
        Update();
        XFlush(display_);
        // Counts events that Xlib has already read into its own queue, perhaps during Update. poll
        // looks only at the socket and would sleep while they lie there.
        pending = XPending(display_) > 0;
    }
    CheckConnection();
    if (!pending) {
        // -1 waits without limit. A deadline that has passed is clamped to 0, so poll returns at
        // once, and the upper bound keeps a distant one within an int.
        int timeout = -1;
        if (timerDeadline) {
            timeout =
                static_cast<int>(std::clamp<std::int64_t>(*timerDeadline - Now(), 0, 1 << 30));
        }
        // Windows not yet granted their grab or focus try again soon.
        const auto& modal = Application().ModalStack();
        if ((!modal.empty() || (!ownProgram_ && Screen().ActiveForm())) && !grabbed_) {
            // An unlimited wait becomes 50 ms, and a longer one is cut to that.
            timeout = timeout < 0 ? 50 : std::min(timeout, 50);
        }
        pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeRead_.Get(), POLLIN, 0}};
        const int ready = poll(fds, wakeRead_ ? 2 : 1, timeout);
        // A signal that interrupts the wait is no failure: revents are still 0 then, so both tests
        // below pass over it.
        if (ready < 0 && errno != EINTR) {
            throw Exception(std::string("Waiting for the X display failed: ") +
                            std::strerror(errno));
        }
        if (wakeRead_ && (fds[1].revents & POLLIN)) {
            char buffer[64];
            // Several wake-ups may have piled up. All are read, or the next poll would return at
            // once for an old one.
            while (read(wakeRead_.Get(), buffer, sizeof buffer) > 0) {
            }
        }
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            TX11ErrorGuard::MarkLost();
            CheckConnection();
        }
    }
    {
        TX11ErrorGuard guard(display_);
        // XNextEvent blocks on an empty queue, hence the test before each event. Handling one
        // event may also end the connection, so that is asked again each time.
        while (!TX11ErrorGuard::ConnectionLost() && XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            // The input method takes dead keys and compose sequences.
            if (!XFilterEvent(&event, 0)) {
                HandleEvent(event);
            }
        }
    }
    CheckConnection();
}

void TX11Driver::CheckConnection() const {
    if (TX11ErrorGuard::ConnectionLost()) {
        throw Exception("The connection to the X display was lost: the dialog cannot be shown "
                        "any more; start again on a running display");
    }
}

// Null for the menu window and for windows of other programs, which callers have to expect.
TForm* TX11Driver::FormOf(Window id) const {
    for (const auto& [form, w] : windows_) {
        if (w.Id == id) {
            return form;
        }
    }
    return nullptr;
}

void TX11Driver::HandleEvent(XEvent& event) {
    switch (event.type) {
    case MapNotify:
        for (auto& [form, w] : windows_) {
            if (w.Id == event.xmap.window) {
                w.Viewable = true;
                if (form == Screen().ActiveForm()) {
                    focused_ = 0; // give it the focus now that it can have it
                }
            }
        }
        // A grab for this window may have had to wait until it became viewable.
        UpdateGrab();
        break;
    case UnmapNotify:
        for (auto& [form, w] : windows_) {
            if (w.Id == event.xunmap.window) {
                // From now on neither UpdateGrab nor the focus step of Update chooses this window.
                w.Viewable = false;
            }
        }
        break;
    case MappingNotify:
        // The keyboard's layout changed: look keys up in the new one.
        XRefreshKeyboardMapping(&event.xmapping);
        break;
    case ConfigureNotify:
        Moved(event.xconfigure);
        break;
    case ClientMessage:
        // The window manager's close button sends this message instead of destroying the window.
        if (event.xclient.message_type == wmProtocols_ &&
            static_cast<Atom>(event.xclient.data.l[0]) == wmDelete_) {
            TForm* form = FormOf(event.xclient.window);
            Application().PostInput([form] {
                // The form may be deleted before this runs. FormAlive compares the address alone,
                // so it is asked before the form is used.
                if (FormAlive(form) && Application().AcceptsInput(*form)) {
                    form->Close();
                }
            });
        }
        break;
    case KeyPress:
        Key(event.xkey);
        break;
    case ButtonPress:
    case ButtonRelease:
        Button(event.xbutton, event.type == ButtonPress);
        break;
    case MotionNotify:
        Motion(event.xmotion);
        break;
    case SelectionRequest:
        ServeSelection(event.xselectionrequest);
        break;
    case SelectionClear:
        // Another owner has taken the clipboard, so the text kept for serving it is no longer
        // needed.
        clipboardText_.clear();
        break;
    case SelectionNotify:
        // The answer to the request made in Clipboard. Without a property the owner could not
        // deliver the text as asked, and nothing is pasted.
        if (event.xselection.property != kNone) {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* data = nullptr;
            // The length counts units of 4 bytes, so up to 4 MiB are read. Passing True deletes
            // the property once it has been read to its end.
            if (XGetWindowProperty(display_, event.xselection.requestor, pasteProperty_, 0, 1 << 20,
                                   True, AnyPropertyType, &type, &format, &count, &after,
                                   &data) == Success &&
                data) {
                std::string text(reinterpret_cast<char*>(data), count);
                XFree(data);
                if (type != utf8_) {
                    // Latin-1 (STRING) to UTF-8.
                    std::string utf8;
                    for (unsigned char c : text) {
                        if (c < 0x80) {
                            utf8 += static_cast<char>(c);
                        } else {
                            // Characters from 0x80 to 0xFF take two bytes: 0xE9 becomes 0xC0 | 3 =
                            // 0xC3 and 0x80 | 0x29 = 0xA9.
                            utf8 += static_cast<char>(0xC0 | (c >> 6));
                            utf8 += static_cast<char>(0x80 | (c & 0x3F));
                        }
                    }
                    text = utf8;
                }
                Application().PostInput([this, text] { Paste(text); });
            }
        }
        break;
    default:
        break;
    }
}

// Sorts a key press into one of three kinds: a virtual key, text composed by the input method, or
// a single character. With Ctrl or Alt, a letter, digit or space becomes a virtual key as well. A
// symbol that fits none of these is dropped.
void TX11Driver::Key(XKeyEvent& event) {
    char buffer[64];
    KeySym sym = NoSymbol;
    std::string typed; // UTF-8 the input method composed
    XIC ic = nullptr;
    // The lookup needs the context of the window that got the key. Without one, only the symbol is
    // known and typed stays empty.
    for (const auto& [form, w] : windows_) {
        if (w.Id == event.window) {
            ic = w.Ic;
        }
    }
    if (ic) {
        Status status = 0;
        const int n = Xutf8LookupString(ic, &event, buffer, sizeof buffer, &sym, &status);
        // XLookupNone means the key gave neither text nor a symbol, as within an unfinished
        // sequence. Text that does not fit the buffer is dropped whole.
        if (status == XLookupNone || status == XBufferOverflow) {
            return;
        }
        if (status == XLookupChars || status == XLookupBoth) {
            typed.assign(buffer, static_cast<std::size_t>(std::max(0, n)));
        }
        // With this status only the text is valid, so the symbol must not decide anything below.
        if (status == XLookupChars) {
            sym = NoSymbol;
        }
    } else {
        XLookupString(&event, buffer, sizeof buffer, &sym, nullptr);
    }
    TShiftState shift = ShiftOf(event.state);
    if (auto key = VirtualKey(sym)) {
        if (sym == XK_ISO_Left_Tab) {
            shift |= ssShift;
        }
        const std::uint16_t k = *key;
        // Clipboard is asked first, and only a key it does not use goes on to the form. The values
        // are captured by copy, as the event is gone when this runs.
        Application().PostInput([this, k, shift] {
            if (!Clipboard(k, shift)) {
                input_.Handle(terminal::KeyEvent(k, shift));
            }
        });
        return;
    }
    const char32_t ch = UnicodeOf(sym);
    // The first byte keeps control characters out, and with Ctrl or Alt held nothing is typed.
    if (!ch && !typed.empty() && static_cast<unsigned char>(typed[0]) >= 0x20 &&
        !(shift & (ssCtrl | ssAlt))) {
        // A letter composed from keys (a dead key, then a letter).
        std::size_t lost = 0;
        const std::string text = TCodePage::Active().FromUtf8(typed, &lost);
        // If the code page lacks a character, the whole text is dropped rather than typed with
        // gaps.
        if (lost == 0) {
            Application().PostInput([this, text] {
                for (const char c : text) {
                    input_.Handle(terminal::CharEvent(c));
                }
            });
        }
        return;
    }
    if (!ch) {
        return;
    }
    if (shift & (ssCtrl | ssAlt)) {
        // Ctrl and Alt with a letter or digit are keys (accelerators,
        // shortcuts), as the terminal gives them.
        std::uint16_t k = 0;
        // Virtual letter keys have the values of the capitals, so 'c' becomes 0x63 - 0x61 + 0x41 =
        // 0x43.
        if (ch >= 'a' && ch <= 'z') {
            k = static_cast<std::uint16_t>(ch - 'a' + 'A');
        } else if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) {
            k = static_cast<std::uint16_t>(ch);
        } else if (ch == ' ') {
            k = vk::Space;
        }
        if (k) {
            const TShiftState s = shift & ~ssShift;
            Application().PostInput([this, k, s] {
                if (!Clipboard(k, s)) {
                    input_.Handle(terminal::KeyEvent(k, s));
                }
            });
            return;
        }
    }
    const int byte = TCodePage::Active().FromUnicode(ch);
    // The code page has no byte for this character, so there is nothing to type.
    if (byte < 0) {
        return;
    }
    const char c = static_cast<char>(byte);
    Application().PostInput([this, c] { input_.Handle(terminal::CharEvent(c)); });
}

void TX11Driver::Button(XButtonEvent& event, bool press) {
    TForm* form = FormOf(event.window);
    if (!form && event.window != menuWindow_) {
        return; // not ours (a grab reports the host's windows to us)
    }
    // The window's own coordinates become screen coordinates now, while the form still stands
    // where the click was made. For the menu window the form is null; Mouse deals with menus
    // before it looks at the form.
    const TPoint screen =
        event.window == menuWindow_
            ? TPoint{menuPlaced_.Left + event.x, menuPlaced_.Top + event.y}
            : TPoint{form->ScreenRect().Left + event.x, form->ScreenRect().Top + event.y};
    const unsigned button = event.button;
    const Time time = event.time;
    const TShiftState shift = ShiftOf(event.state);
    Application().PostInput([this, form, screen, button, press, time, shift] {
        Mouse(form, screen, button, press, time, shift);
    });
}

void TX11Driver::Moved(XConfigureEvent& event) {
    TForm* form = FormOf(event.window);
    if (!form) {
        return;
    }
    // A window manager's own notice (send_event) is in root coordinates;
    // the server's is relative to the parent, which is a frame of the
    // window manager's when it reparented the window.
    int x = event.x, y = event.y;
    if (!event.send_event) {
        Window child = 0;
        // Asks the server where the window's top left corner lies on the root window.
        if (!XTranslateCoordinates(display_, event.window, root_, 0, 0, &x, &y, &child)) {
            return;
        }
    }
    TWindow& w = windows_[form];
    // The notice that follows a move made by SyncWindow ends here, since Placed already holds that
    // position.
    if (x == w.Placed.Left && y == w.Placed.Top) {
        return;
    }
    // The window is where it is: the form follows without moving it back.
    w.Placed = Bounds(x, y, w.Placed.Width(), w.Placed.Height());
    Application().PostInput([form, x, y] {
        if (FormAlive(form)) {
            const TRect r = form->ScreenRect();
            // The form is moved by the difference between the reported corner and its present one
            // on the screen. With Left 20 and a screen left of 100, a report of 130 gives 20 + 130
            // - 100 = 50.
            form->SetBounds(form->Left() + x - r.Left, form->Top() + y - r.Top, form->Width(),
                            form->Height());
        }
    });
}

void TX11Driver::Motion(XMotionEvent& event) {
    // Motion serves only to drag with the left button; other moves are ignored.
    if (!(event.state & Button1Mask)) {
        return;
    }
    TForm* form = FormOf(event.window);
    if (!form) {
        return;
    }
    // Only the newest position of a drag matters.
    XEvent next;
    // Takes waiting motion events of this window out of the queue without blocking, each replacing
    // the one before.
    while (XCheckTypedWindowEvent(display_, event.window, MotionNotify, &next)) {
        event = next.xmotion;
    }
    const TPoint screen{form->ScreenRect().Left + event.x, form->ScreenRect().Top + event.y};
    Application().PostInput([this, screen] { Drag(screen); });
}

void TX11Driver::Mouse(TForm* form, TPoint screen, unsigned button, bool press, Time time,
                       TShiftState shift) {
    // While a menu is open it gets all mouse input: presses of the three real buttons go to the
    // tracker, and releases and the wheel are swallowed. This has to come before the form is used,
    // which is null for clicks in the menu window.
    if (menus_.Active()) {
        if (press && button <= 3) {
            menus_.Click({FloorDiv(screen.X, kCellWidth), FloorDiv(screen.Y, kCellHeight)});
        }
        return;
    }
    // Between posting and running, the form may have been destroyed, been hidden or stopped
    // accepting input.
    if (!FormAlive(form) || !form->Visible() || !Application().AcceptsInput(*form)) {
        return;
    }
    if (press && !form->Active()) {
        form->Activate();
    }
    const TRect frame = form->ScreenRect();
    // A left press above the client area belongs to the menu bar. It ends here even if it misses
    // every title, so no control sees it.
    if (press && button == 1 && screen.Y - frame.Top < form->ClientOrigin().Y) {
        const std::vector<terminal::TBarItem> bar = terminal::TMenuTracker::BarLayout(*form);
        const int column = FloorDiv(screen.X, kCellWidth);
        for (int i = 0; i < static_cast<int>(bar.size()); ++i) {
            // Both ends of a title's span count as hits.
            if (column >= bar[i].Left && column <= bar[i].Right) {
                menus_.OpenMain(*form, i, true);
                break;
            }
        }
        form->Invalidate();
        return;
    }
    TControl* control = ControlAt(*form, screen);
    TControl& target = control ? *control : static_cast<TControl&>(*form);
    TPoint client = screen;
    const TPoint origin = target.ClientToScreen({0, 0});
    client.X -= origin.X;
    client.Y -= origin.Y;
    // The same shift as in CellPoint, so that a press and the drag after it agree about the cells.
    if (CellControl(target)) {
        client.X -= kTextOrigin.X;
        client.Y -= kTextOrigin.Y;
    }
    // X reports the wheel as buttons 4 and 5, with a press and a release for each notch. Only the
    // press scrolls, or each notch would count twice.
    if (button == 4 || button == 5) {
        if (press) {
            Wheel(target, button == 4 ? -3 : 3);
        }
        return;
    }
    const TMouseButton which = button == 3   ? TMouseButton::mbRight
                               : button == 2 ? TMouseButton::mbMiddle
                                             : TMouseButton::mbLeft;
    if (auto* pages = dynamic_cast<TPageControl*>(&target);
        pages && press && which == TMouseButton::mbLeft &&
        screen.Y - pages->ScreenRect().Top < kTabHeight) {
        // A click on a tab shows its page.
        TX11ErrorGuard guard(display_);
        // This canvas serves only to measure with the fonts the tabs are drawn in; nothing is
        // painted on the root window.
        const TX11Canvas measure(display_, screen_, root_, *fonts_);
        const std::vector<std::pair<int, int>> tabs = TX11Painter::TabSpans(measure, *pages);
        const int at = screen.X - pages->ScreenRect().Left;
        for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
            if (at >= tabs[i].first && at < tabs[i].second) {
                pages->PerformSelect(i);
            }
        }
        form->Invalidate();
        return;
    }
    // The target is spared, so an open list under the pointer is still open when the combo box
    // code below looks at it.
    if (press) {
        CloseCombos(*form, &target);
    }
    if (auto* combo = dynamic_cast<TComboBox*>(&target); combo && which == TMouseButton::mbLeft) {
        if (press) {
            // A combo box is dealt with on the press alone, so no control is left for a drag or a
            // click on release.
            pressed_ = nullptr;
            const TRect r = combo->ScreenRect();
            const int count = combo->Items().Count();
            if (combo->DroppedDown() && screen.Y >= r.Bottom) {
                // A row of the list below: laid out as the painter lays it.
                const int index = ScrollTo(0, combo->ItemIndex(), std::min(count, 8)) +
                                  FloorDiv(screen.Y - r.Bottom - 1, kCellHeight);
                // With the list unscrolled and r.Bottom at 100, y = 120 gives FloorDiv(19, 16) =
                // 1, the second item. At y = 100 the result is -1, and the press closes the list
                // without choosing.
                if (index >= 0 && index < count) {
                    combo->PerformSelect(index);
                } else {
                    combo->SetDroppedDown(false);
                }
            } else {
                combo->PerformMouseDown(which, shift, client.X, client.Y);
                // A list-only box drops down wherever it is clicked, one
                // that takes typing at its arrow.
                if (combo->Style() == TComboBoxStyle::csDropDownList || screen.X >= r.Right - 18) {
                    combo->SetDroppedDown(!combo->DroppedDown());
                }
            }
            // Selecting may have run code of the program that destroyed the form, so it is looked
            // up again before use.
            if (FormAlive(form)) {
                form->Invalidate();
            }
        }
        return;
    }
    if (press) {
        // A second press within 400 ms on the same control makes a double click. The time is then
        // set to 0, so a third quick press starts a new count.
        const bool twice = lastPressed_ == &target && time - lastPress_ < kDoubleClickTime;
        lastPress_ = twice ? 0 : time;
        lastPressed_ = &target;
        pressed_ = &target;
        target.PerformMouseDown(which, shift | (twice ? TShiftState{ssDouble} : TShiftState{0}),
                                client.X, client.Y);
        // -1 means that no drag can follow. The anchors are read only after PerformMouseDown,
        // because they start from where that press left the caret.
        dragAnchor_ = -1;
        if (auto* edit = dynamic_cast<TCustomEdit*>(&target);
            edit && which == TMouseButton::mbLeft) {
            dragAnchor_ = edit->SelStart();
        }
        if (auto* rich = dynamic_cast<TRichTextEdit*>(&target);
            rich && which == TMouseButton::mbLeft) {
            richAnchor_ = rich->CaretPos();
            // The real anchor of rich text is richAnchor_; 0 only marks the drag as live.
            dragAnchor_ = 0;
        }
        if (which == TMouseButton::mbLeft) {
            StartSelecting(target, client, twice);
        }
        if (twice && which == TMouseButton::mbLeft && !HandlesOwnDoubleClick(target)) {
            target.DblClick();
        }
        form->Invalidate();
        return;
    }
    // A button released over another control than the one it was pressed on makes neither a click
    // nor a context menu. The press is forgotten before any handler runs.
    const bool same = pressed_ == &target;
    pressed_ = nullptr;
    target.PerformMouseUp(which, shift, client.X, client.Y);
    if (!same) {
        return;
    }
    if (which == TMouseButton::mbRight) {
        target.PerformContextPopup(client);
    } else if (which == TMouseButton::mbLeft && !HandlesOwnClick(target) &&
               target.EffectivelyEnabled()) {
        target.Click();
    }
    // A click may close and destroy its own form, such as a dialog's button does.
    if (FormAlive(form)) {
        form->Invalidate();
    }
}

// Decides what a left press starts. dragAnchor_ becomes an item index for lists, a column for
// source text, and merely a non-negative mark for trees; for edits and rich text Mouse has already
// set it.
void TX11Driver::StartSelecting(TControl& target, TPoint client, bool twice) {
    if (auto* edit = dynamic_cast<TCustomEdit*>(&target)) {
        if (twice) {
            // A double click selects the word under the pointer; a drag
            // that follows does not take it away.
            const auto [first, last] = WordAround(edit->Text(), edit->SelStart());
            // An empty range means there is no word at the caret. The anchor then stays, and a
            // drag selects as after a single press.
            if (last > first) {
                edit->SetSel(first, last);
                dragAnchor_ = -1;
            }
        }
    } else if (auto* rich = dynamic_cast<TRichTextEdit*>(&target)) {
        const TRichPos at = rich->CaretPos();
        // The caret may stand past the last item or on one that is not text, where there is no
        // word to take.
        if (twice && at.Item < rich->ItemCount() && rich->IsTextItem(at.Item)) {
            const auto [first, last] = WordAround(rich->Item(at.Item).Text, at.Offset);
            if (last > first) {
                rich->SetSelection({at.Item, first}, {at.Item, last});
                dragAnchor_ = -1;
            }
        }
    } else if (auto* list = dynamic_cast<TListBox*>(&target)) {
        // ItemIndex is negative when nothing is selected; raising it to 0 keeps the drag live.
        dragAnchor_ = std::max(0, list->ItemIndex());
    } else if (auto* view = dynamic_cast<TListView*>(&target)) {
        TListItem* item = view->GetItemAt(client.X, client.Y);
        dragAnchor_ = item ? view->IndexOf(item) : -1;
    } else if (auto* tree = dynamic_cast<TTreeView*>(&target)) {
        if (TTreeNode* node = NodeAt(*tree, client)) {
            // The box before a node with children opens and closes it.
            const int x = client.X - 2 * kCellWidth * node->Level();
            // Each level indents by two cells, or 16 pixels. At level 1, x = 20 gives 20 - 16 = 4,
            // which is inside the 16 pixels of the box.
            if (node->HasChildren() && x < 2 * kCellWidth) {
                // dragAnchor_ stays at -1, so opening or closing a node does not start a drag over
                // the tree.
                node->SetExpanded(!node->Expanded());
            } else {
                tree->SetSelected(node);
                dragAnchor_ = 0;
            }
        }
    } else if (auto* source = dynamic_cast<TSourceEdit*>(&target)) {
        // Found before the caret moves, because the caret's place decides how the view is
        // scrolled.
        const TSourceCell at = SourceCellAt(*source, client);
        source->SetCaret(at.Line, at.Column);
        sourceLine_ = at.Line;
        dragAnchor_ = at.Column;
    }
}

void TX11Driver::Drag(TPoint screen) {
    // pressed_ may point to a control that has gone since the press, so it is looked up by address
    // before the casts below follow it.
    if (dragAnchor_ < 0 || !ControlAlive(pressed_)) {
        return;
    }
    if (auto* list = dynamic_cast<TListBox*>(pressed_)) {
        // The selection follows the pointer over the items.
        const int index = list->ItemAtPos(CellPoint(*list, screen));
        // A negative index means there is no item under the pointer; the selection then stays as
        // it was.
        if (index >= 0 && index != list->ItemIndex()) {
            list->PerformSelect(index);
        }
        list->Invalidate();
        return;
    }
    if (auto* view = dynamic_cast<TListView*>(pressed_)) {
        const TPoint p = CellPoint(*view, screen);
        TListItem* item = view->GetItemAt(p.X, p.Y);
        if (!item) {
            return;
        }
        if (view->MultiSelect()) {
            // Every item from where the drag began to the pointer.
            const int to = view->IndexOf(item);
            for (int i = 0; i < view->ItemCount(); ++i) {
                // The whole range is set again on each move, so moving back deselects. With the
                // anchor at 2, reaching item 5 selects 2 to 5, and returning to 3 leaves 2 and 3.
                view->Item(i)->SetSelected(i >= std::min(dragAnchor_, to) &&
                                           i <= std::max(dragAnchor_, to));
            }
        } else if (!item->Selected()) {
            item->SetSelected(true);
        }
        view->Invalidate();
        return;
    }
    if (auto* tree = dynamic_cast<TTreeView*>(pressed_)) {
        if (TTreeNode* node = NodeAt(*tree, CellPoint(*tree, screen));
            node && node != tree->Selected()) {
            tree->SetSelected(node);
        }
        tree->Invalidate();
        return;
    }
    if (auto* source = dynamic_cast<TSourceEdit*>(pressed_)) {
        // A selection lies on one line: the line where the drag began.
        TSourceCell at = SourceCellAt(*source, CellPoint(*source, screen));
        // Leaving the line downwards takes its end, upwards its start. With the anchor at column 4
        // of a line of 10 characters and the pointer below it, the selection starts at 4 and is 6
        // long.
        if (at.Line != sourceLine_ && source->Source()) {
            at.Column = at.Line > sourceLine_
                            ? static_cast<int>(source->Source()->Line(sourceLine_).size())
                            : 0;
        }
        source->SetSelection(sourceLine_, std::min(dragAnchor_, at.Column),
                             std::abs(at.Column - dragAnchor_));
        source->Invalidate();
        return;
    }
    if (auto* rich = dynamic_cast<TRichTextEdit*>(pressed_)) {
        const TPoint origin = rich->ClientToScreen({0, 0});
        // The fixed end comes from the press and the moving end from the pointer, measured in the
        // same cells.
        rich->SetSelection(richAnchor_, RichPosAt(*rich, {screen.X - origin.X - kTextOrigin.X,
                                                          screen.Y - origin.Y - kTextOrigin.Y}));
        rich->Invalidate();
        return;
    }
    auto* edit = dynamic_cast<TCustomEdit*>(pressed_);
    if (!edit) {
        return;
    }
    const TPoint origin = edit->ClientToScreen({0, 0});
    const int pos = edit->CharFromPos(
        {screen.X - origin.X - kTextOrigin.X, screen.Y - origin.Y - kTextOrigin.Y});
    edit->SetSel(dragAnchor_, pos);
    edit->Invalidate();
}

// Returns whether the key was used up. Key hands it on to the form's input only on false.
bool TX11Driver::Clipboard(std::uint16_t key, TShiftState shift) {
    // The modifiers must match exactly, so Ctrl+Alt+C is not a copy.
    const bool copy = (key == 'C' || key == vk::Insert) && shift == ssCtrl;
    const bool cut = (key == 'X' && shift == ssCtrl) || (key == vk::Delete && shift == ssShift);
    const bool paste = (key == 'V' && shift == ssCtrl) || (key == vk::Insert && shift == ssShift);
    if (!copy && !cut && !paste) {
        return false;
    }
    TForm* form = terminal::TTerminalInput::KeyTarget();
    auto* edit = form ? dynamic_cast<TCustomEdit*>(form->ActiveControl()) : nullptr;
    auto* rich = form ? dynamic_cast<TRichTextEdit*>(form->ActiveControl()) : nullptr;
    // Any other kind of control keeps these keys for itself, and so does an open menu.
    if ((!edit && !rich) || menus_.Active()) {
        return false;
    }
    TX11ErrorGuard guard(display_);
    // A selection in X is owned and requested by a window, so without one there is nothing to do
    // here.
    const Window owner = windows_.count(form) ? windows_[form].Id : 0;
    if (!owner) {
        return false;
    }
    if (paste) {
        // This only asks for the text. The answer comes later as a SelectionNotify event, which
        // posts the call of Paste.
        XConvertSelection(display_, clipboard_, utf8_, pasteProperty_, owner, CurrentTime);
        return true;
    }
    const std::string selected = edit ? edit->SelText() : rich->SelText();
    // With nothing selected the clipboard keeps what it holds, but the key still counts as used.
    if (selected.empty()) {
        return true;
    }
    // X does not store the text: the owner keeps it and hands it out in ServeSelection whenever
    // someone asks.
    clipboardText_ = TCodePage::Active().ToUtf8(selected);
    XSetSelectionOwner(display_, clipboard_, owner, CurrentTime);
    // In a read-only edit a cut only copies.
    if (cut && edit && !edit->ReadOnly()) {
        edit->ReplaceSel("");
    } else if (cut && rich) {
        rich->InsertText("");
    }
    form->Invalidate();
    return true;
}

void TX11Driver::Paste(const std::string& utf8) {
    // Looked up now rather than when the paste was asked for, since the active control may have
    // changed in between.
    TForm* form = terminal::TTerminalInput::KeyTarget();
    std::string text = TCodePage::Active().FromUtf8(utf8);
    if (auto* rich = form ? dynamic_cast<TRichTextEdit*>(form->ActiveControl()) : nullptr) {
        rich->InsertText(text);
        form->Invalidate();
        return;
    }
    auto* edit = form ? dynamic_cast<TCustomEdit*>(form->ActiveControl()) : nullptr;
    if (!edit || edit->ReadOnly()) {
        return;
    }
    // Anything but a memo takes only the first line: "one\ntwo" pastes "one". Without a line break
    // the search gives npos, and substr keeps the whole text.
    if (!dynamic_cast<TMemo*>(edit)) {
        text = text.substr(0, text.find_first_of("\r\n"));
    }
    edit->ReplaceSel(text);
    form->Invalidate();
}

void TX11Driver::ServeSelection(XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // Stays None unless a branch below delivers something, which tells the requestor that it was
    // refused. The reply is sent either way, or the other program would be left waiting for it.
    reply.property = kNone;
    // Older clients may name no property; by convention the target's atom then serves as its name.
    const Atom property = request.property != kNone ? request.property : request.target;
    if (request.selection == clipboard_ && request.target == targets_) {
        // The list of forms on offer, for programs that ask before they choose. Atoms are unsigned
        // longs, which is how Xlib expects data of format 32.
        const Atom offered[] = {targets_, utf8_, XA_STRING};
        XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 3);
        reply.property = property;
    } else if (request.selection == clipboard_ &&
               (request.target == utf8_ || request.target == XA_STRING)) {
        std::string data = clipboardText_;
        if (request.target == XA_STRING) {
            std::size_t lost = 0;
            data = TCodePage::Get(1252).ToUtf8(TCodePage::Get(1252).FromUtf8(data, &lost));
        }
        XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size()));
        reply.property = property;
    }
    XSendEvent(display_, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
}

void TX11Driver::Wake() {
    if (wakeWrite_) {
        const char byte = 1;
        // The result may be ignored: when the pipe is full, the bytes already in it will wake the
        // poll just as well.
        [[maybe_unused]] ssize_t n = write(wakeWrite_.Get(), &byte, 1);
    }
}

void TX11Driver::FormHidden(TForm& form) {
    // An open menu must not outlive the form it belongs to.
    if (menus_.Form() == &form) {
        menus_.Close();
    }
    if (pressed_ == &form) {
        pressed_ = nullptr;
    }
    // The window goes at once: a form hidden as a library call returns
    // would otherwise stay on the screen until the next call.
    auto it = windows_.find(&form);
    // Without a connection no X call may be made, so only the entry is dropped.
    if (it != windows_.end() && TX11ErrorGuard::ConnectionLost()) {
        windows_.erase(it);
    } else if (it != windows_.end()) {
        TX11ErrorGuard guard(display_);
        if (it->second.Buffer) {
            XFreePixmap(display_, it->second.Buffer);
        }
        XDestroyWindow(display_, it->second.Id);
        if (grabbed_ == it->second.Id) {
            // The grab is given up explicitly, so the host's windows get their input back with the
            // flush below rather than at the next Update.
            XUngrabKeyboard(display_, CurrentTime);
            XUngrabPointer(display_, CurrentTime);
            grabbed_ = 0;
        }
        if (focused_ == it->second.Id) {
            focused_ = 0;
        }
        windows_.erase(it);
        // The requests could otherwise sit in Xlib's buffer until some later call sends them.
        XFlush(display_);
    }
}

void TX11Driver::FormDestroyed(TForm& form) {
    FormHidden(form);
    // A later form may be created at the same address and would inherit this one's place in the
    // order.
    std::erase(activated_, &form);
    // A press on a control of another form still counts.
    if (!ControlAlive(pressed_) || pressed_ == &form) {
        pressed_ = nullptr;
    }
    // The control may have been destroyed with its form. A new one at the same address could
    // otherwise turn its first press into a double click.
    if (!ControlAlive(lastPressed_) || lastPressed_ == &form) {
        lastPressed_ = nullptr;
    }
}

void TX11Driver::ActiveFormChanged(TForm* form) {
    if (form) {
        // Moved to the end, so each form is listed once, the latest last. SyncWindow reads the
        // list from the back to find the window a dialog should stand above.
        std::erase(activated_, form);
        activated_.push_back(form);
    }
    if (menus_.MainMenu() && menus_.Form() != form) {
        menus_.Close();
    }
    // Matches no window, so the next Update raises the active form and gives it the focus.
    focused_ = 0;
}

void TX11Driver::PopupMenuShown(TPopupMenu& menu, TPoint screenPos) {
    // Menus are placed on cells: the point (100, 50) opens one at column 12, row 3.
    menus_.OpenPopup(menu, {FloorDiv(screenPos.X, kCellWidth), FloorDiv(screenPos.Y, kCellHeight)});
}

void TX11Driver::PopupMenuClosed(TPopupMenu& menu) {
    menus_.PopupClosed(menu);
}

void TX11Driver::CursorChanged(TCursor cursor) {
    // Noted even when the connection is lost, and read by SyncWindow for windows created later.
    busy_ = cursor == TCursor::crHourGlass;
    if (TX11ErrorGuard::ConnectionLost()) {
        return;
    }
    TX11ErrorGuard guard(display_);
    for (auto& [form, w] : windows_) {
        if (busy_) {
            XDefineCursor(display_, w.Id, busyCursor_);
        } else {
            XUndefineCursor(display_, w.Id);
        }
    }
    Update(); // the program is about to be busy: show it now
    XFlush(display_);
}

namespace {
// Registers the driver under its name while the program's static objects are set up. The argument
// reaches the constructor unchanged: "program", or the id of a parent window.
const TDriverRegistrar kX11Driver("x11", [](const std::string& argument) {
    return std::make_unique<TX11Driver>(argument);
});
} // namespace

} // namespace lexmend::ui::x11
