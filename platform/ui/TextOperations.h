// What the engine's text parsers ask of an edit control and of the
// rich-text editor. Every operation is virtual (and the classes have no
// out-of-line members), so code outside the platform library reaches the
// controls through their virtual tables alone.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/UITypes.h"

namespace lexmend::ui {

struct TRichItem;
struct TRichPos;
struct TTextStyle;

class IEditOperations {
public:
    virtual int LineCount() const = 0;
    virtual std::string GetLine(int line) const = 0;
    virtual int LineIndex(int line) const = 0;
    virtual int LineFromChar(int pos) const = 0;
    virtual void GetSel(int& start, int& end) const = 0;
    virtual void SetSel(int start, int end) = 0;
    virtual void ReplaceSel(std::string_view text) = 0;
    virtual void LineScroll(int columns, int lines) = 0;
    virtual int FirstVisibleLine() const = 0;
    virtual int VisibleLineCount() const = 0;
    virtual void ScrollCaret() = 0;
    virtual TPoint PosFromChar(int pos) const = 0;
    virtual int LineHeight() const = 0;
    virtual TRect EditClientScreenRect() const = 0;
    virtual TPoint EditClientToScreen(TPoint p) const = 0;
    virtual std::string EditClassName() const = 0;

protected:
    ~IEditOperations() = default;
};

class IRichDocument {
public:
    virtual int ItemCount() const = 0;
    virtual bool IsTextItem(int index) const = 0;
    virtual const TRichItem& Item(int index) const = 0;
    virtual const TTextStyle& Style(int index) const = 0;
    virtual TRichPos CaretPos() const = 0;
    virtual void SetSelection(TRichPos from, TRichPos to) = 0;
    virtual void GetSelection(TRichPos& from, TRichPos& to) const = 0;
    virtual bool ReplaceRange(TRichPos from, TRichPos to, std::string_view text) = 0;
    virtual TPoint ClientPosOf(TRichPos p) const = 0;
    virtual TRect DocClientScreenRect() const = 0;
    virtual TPoint DocClientToScreen(TPoint p) const = 0;
    virtual void DocInvalidate() = 0;

protected:
    ~IRichDocument() = default;
};

} // namespace lexmend::ui
