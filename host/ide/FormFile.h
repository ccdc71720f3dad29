// Text form files (.dfm and .lfm): a tree of objects, each with a name, a
// class, its properties in file order and its child objects. Read throws
// EFormFileError with the line of the fault; Write gives the file's
// standard layout, which Read takes back to the same tree; Rewrite keeps a
// file's own layout and changes only the values that differ.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"

namespace lexmend::host::ide {

class EFormFileError : public Exception {
public:
    EFormFileError(const std::string& message, int line) : Exception(message), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

struct TFormProperty;

struct TFormValue {
    enum class TKind { Integer, Float, String, Ident, Set, List, Binary, Collection };
    TKind Kind = TKind::Ident;
    // Integer and Float: the number as written; Ident: the identifier;
    // String: the text as bytes (character codes above 255 as UTF-8);
    // Binary: the hex digits.
    std::string Text;
    // A String that held a character code above 255.
    bool Wide = false;
    // String: where each byte of Text was read (byte offset in the file);
    // not compared.
    std::vector<std::size_t> Offsets;
    // Where the value stands in the file: [Begin, End) byte offsets, npos for
    // a value that was not read; not compared.
    std::size_t Begin = static_cast<std::size_t>(-1);
    std::size_t End = static_cast<std::size_t>(-1);
    std::vector<std::string> Names;                   // Set
    std::vector<TFormValue> Items;                    // List
    std::vector<std::vector<TFormProperty>> Elements; // Collection: each item's properties

    static TFormValue String(std::string text);
    friend bool operator==(const TFormValue&, const TFormValue&);
};

struct TFormProperty {
    std::string Name; // may be dotted: Font.Name, Lines.Strings
    TFormValue Value;
    friend bool operator==(const TFormProperty&, const TFormProperty&) = default;
};

inline TFormValue TFormValue::String(std::string text) {
    TFormValue v;
    v.Kind = TKind::String;
    v.Text = std::move(text);
    return v;
}

inline bool operator==(const TFormValue& a, const TFormValue& b) {
    return a.Kind == b.Kind && a.Text == b.Text && a.Wide == b.Wide && a.Names == b.Names &&
           a.Items == b.Items && a.Elements == b.Elements;
}

struct TFormObject {
    enum class TKind { Object, Inherited, Inline };
    TKind Kind = TKind::Object;
    std::string Name;                                  // may be empty
    std::size_t NameAt = static_cast<std::size_t>(-1); // byte offset of Name in the file
    std::string ClassName;
    int Index = -1; // "[n]" after the class, -1 when absent
    std::vector<TFormProperty> Properties;
    std::vector<std::unique_ptr<TFormObject>> Children;

    TFormProperty* FindProperty(std::string_view name);
    bool SameAs(const TFormObject& other) const;
};

// Reads a whole form file; `where` names it in error messages.
std::unique_ptr<TFormObject> ReadFormFile(std::string_view text, const std::string& where);
std::string WriteFormFile(const TFormObject& root);
// The text of `original` (a form file without a byte order mark) with each
// value and object name that differs in `root` written in place; every
// other byte stays as it is. When objects or properties were added or
// removed, the file is written whole in the standard layout.
std::string RewriteFormFile(std::string_view original, const TFormObject& root,
                            const std::string& where);

} // namespace lexmend::host::ide
