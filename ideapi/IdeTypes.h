// Types shared by both generations of the IDE interfaces: editor and
// character positions, block kinds, property kinds, and the live objects
// behind components (persistent objects and string lists).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lexmend::ide {

// A position as the editor shows it: 1-based column and line.
struct TOTAEditPos {
    std::int16_t Col = 1;
    std::int32_t Line = 1;
};
// A position in the buffer's characters: 0-based index in a 1-based line.
struct TOTACharPos {
    std::int16_t CharIndex = 0;
    std::int32_t Line = 1;
};

enum class TOTABlockType { btNonInclusive, btInclusive, btColumn, btLine, btUnknown };

// Kinds of published properties.
enum class TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString, // short string
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString, // long string
    tkWString, // wide string
    tkVariant
};

class TCollection;
class TComponentObject;
class TStrings;

// A live object of the designer: a component, or another persistent object
// (a font, a string list) that a component's property refers to.
class TPersistent {
public:
    virtual ~TPersistent() = default;
    virtual std::string ClassName() const = 0;
    // The component behind it, or none for another persistent object.
    virtual TComponentObject* AsComponent() { return nullptr; }
    // The string list behind it, or none.
    virtual TStrings* AsStrings() { return nullptr; }
    // The collection behind it, or none.
    virtual TCollection* AsCollection() { return nullptr; }
};

class TComponentObject : public TPersistent {
public:
    virtual std::string Name() const = 0;
    // The component that owns this one (the form for its controls), or none.
    virtual TComponentObject* Owner() const = 0;
    TComponentObject* AsComponent() override { return this; }
};

// A collection of items (a grid's columns, a status bar's panels). The
// component interface of a collection gives its items as its components,
// in order; an item is a persistent object with properties of its own.
class TCollection : public TPersistent {
public:
    TCollection* AsCollection() override { return this; }
};

// A list of lines; Text joins them with line breaks.
class TStrings : public TPersistent {
public:
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
    TStrings* AsStrings() override { return this; }
};

} // namespace lexmend::ide
