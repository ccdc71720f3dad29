/*
 * Reads the text of a form file into a tree of objects, writes such a tree back in one standard
 * layout, and updates an existing file with as few changed bytes as it can. TFormReader is a
 * recursive-descent parser that also notes where names and values stood in the text.
 * RewriteFormFile reads the original again and lets TRewrite walk that tree beside the edited one,
 * collecting a patch for each difference. If the shapes of the trees differ, the patches are
 * dropped and the whole tree is written anew.
 */
#include "host/ide/FormFile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/ui/UITypes.h"

namespace lexmend::host::ide {

namespace {

// Objects, lists and collections nest; a deeper file is refused rather
// than followed down the stack.
constexpr int kMaxDepth = 200;

// The cast matters: the <cctype> functions are undefined for negative values, which a plain char
// may hold for bytes above 127.
bool IsIdentStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Code 0x20AC takes the three-byte branch and gives E2 82 AC. The caller must keep `code` at or
// below 0x10FFFF, since the last branch has no check.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// One pass over the text, with `pos_` as the only cursor. The reader holds a view of the text and
// a reference to `where`, so both must outlive it.
class TFormReader {
public:
    TFormReader(std::string_view text, const std::string& where) : s_(text), where_(where) {}

    std::unique_ptr<TFormObject> ReadRoot() {
        SkipBlanks();
        auto root = ReadObject(0);
        SkipBlanks();
        if (pos_ < s_.size()) {
            Fail("text after the last \"end\"");
        }
        return root;
    }

private:
    // `line_` is the line the cursor has reached. Most callers have just skipped blanks, so it
    // names the line of the offending token rather than the end of the line before.
    [[noreturn]] void Fail(const std::string& what) const {
        throw EFormFileError(where_ + ":" + std::to_string(line_) + ": " + what +
                                 "; correct the form file and open it again",
                             line_);
    }

    // The one place where the cursor crosses a newline, which is what keeps `line_` right: names
    // and numbers stop at one, and a quoted run refuses it.
    void SkipBlanks() {
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '\n') {
                ++line_;
            } else if (c != ' ' && c != '\t' && c != '\r' && c != '\f' && c != '\v') {
                break;
            }
            ++pos_;
        }
    }
    bool AtEnd() {
        SkipBlanks();
        return pos_ >= s_.size();
    }
    // Gives '\0' at the end of the text, which matches no token. A loop waiting for a closing
    // character therefore needs its own AtEnd test, or it would not notice the end.
    char Peek() {
        SkipBlanks();
        return pos_ < s_.size() ? s_[pos_] : '\0';
    }
    void Expect(char c) {
        if (Peek() != c) {
            Fail(std::string("expected \"") + c + "\"");
        }
        ++pos_;
    }
    std::string Ident(bool dotted) {
        if (!IsIdentStart(Peek())) {
            Fail("expected a name");
        }
        // With `dotted`, a dot is taken only when a name follows it: "Font.Name" is read as one
        // name, while in "Font." the dot is left unread.
        const std::size_t start = pos_;
        while (pos_ < s_.size() &&
               (IsIdentChar(s_[pos_]) || (dotted && s_[pos_] == '.' && pos_ + 1 < s_.size() &&
                                          IsIdentStart(s_[pos_ + 1])))) {
            ++pos_;
        }
        return std::string(s_.substr(start, pos_ - start));
    }
    // A keyword at the current position (whole word, letter case ignored).
    bool AtWord(std::string_view word) {
        // Only looks: the blanks are skipped but the word stays unread, so callers move `pos_`
        // past it themselves.
        SkipBlanks();
        if (s_.size() - pos_ < word.size()) {
            return false;
        }
        if (!ui::SameName(s_.substr(pos_, word.size()), word)) {
            return false;
        }
        // The character after the word must not continue a name, or a property called "EndDate"
        // would be taken for "end".
        const std::size_t after = pos_ + word.size();
        return after >= s_.size() || !IsIdentChar(s_[after]);
    }

    std::unique_ptr<TFormObject> ReadObject(int depth) {
        if (depth > kMaxDepth) {
            Fail("objects nested too deeply");
        }
        auto obj = std::make_unique<TFormObject>();
        if (AtWord("object")) {
            obj->Kind = TFormObject::TKind::Object;
        } else if (AtWord("inherited")) {
            obj->Kind = TFormObject::TKind::Inherited;
        } else if (AtWord("inline")) {
            obj->Kind = TFormObject::TKind::Inline;
        } else {
            Fail("expected \"object\", \"inherited\" or \"inline\"");
        }
        // Reads past the keyword that AtWord has just matched.
        Ident(false);
        // Skips the blanks first, so that `firstAt` is the first letter of the name itself;
        // TRewrite later replaces the name at exactly that offset.
        Peek();
        const std::size_t firstAt = pos_;
        std::string first = Ident(false);
        // The colon decides what the first word was: "object Button1: TButton" has a name and a
        // class, while "object TButton" has a class only and leaves Name empty.
        if (Peek() == ':') {
            ++pos_;
            obj->Name = std::move(first);
            obj->NameAt = firstAt;
            obj->ClassName = Ident(true);
        } else {
            obj->ClassName = std::move(first);
        }
        if (Peek() == '[') {
            ++pos_;
            SkipBlanks();
            const std::size_t start = pos_;
            // At most nine digits are taken, so the largest index is 999999999 and std::stoi
            // cannot overflow an int. A tenth digit is left for Expect, which refuses it.
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])) &&
                   pos_ - start < 9) {
                ++pos_;
            }
            if (pos_ == start) {
                Fail("expected an index");
            }
            obj->Index = std::stoi(std::string(s_.substr(start, pos_ - start)));
            Expect(']');
        }
        for (;;) {
            if (AtEnd()) {
                Fail("missing \"end\" of " + (obj->Name.empty() ? obj->ClassName : obj->Name));
            }
            if (AtWord("end")) {
                pos_ += 3;
                return obj;
            }
            // Children and properties go to separate lists, so their order relative to each other
            // in the file is not kept in the tree.
            if (AtWord("object") || AtWord("inherited") || AtWord("inline")) {
                obj->Children.push_back(ReadObject(depth + 1));
                continue;
            }
            obj->Properties.push_back(ReadProperty(depth));
        }
    }

    TFormProperty ReadProperty(int depth) {
        TFormProperty p;
        p.Name = Ident(true);
        Expect('=');
        // Values count on from the depth of their object, so one limit covers objects, lists and
        // collections together.
        p.Value = ReadValue(depth + 1);
        return p;
    }

    TFormValue ReadValue(int depth) {
        if (depth > kMaxDepth) {
            Fail("values nested too deeply");
        }
        // Moves to the value's first character, so that Begin does not include the blanks before
        // it.
        Peek();
        const std::size_t begin = pos_;
        TFormValue v = ReadBareValue(depth);
        v.Begin = begin;
        // A string's reading looks past its end for a "+"; the others end
        // where the reader stands.
        v.End = v.Kind == TFormValue::TKind::String ? stringEnd_ : pos_;
        return v;
    }

    TFormValue ReadBareValue(int depth) {
        TFormValue v;
        // The first character alone decides the kind of the value; nothing is read twice.
        const char c = Peek();
        if (c == '\'' || c == '#') {
            v.Kind = TFormValue::TKind::String;
            ReadString(v);
            return v;
        }
        if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c)) || c == '$') {
            ReadNumber(v);
            return v;
        }
        // Any bare word ends up here, True and False included, and is kept as it is spelled
        // without being checked.
        if (IsIdentStart(c)) {
            v.Kind = TFormValue::TKind::Ident;
            v.Text = Ident(true);
            return v;
        }
        switch (c) {
        case '[':
            ++pos_;
            v.Kind = TFormValue::TKind::Set;
            // "[]" is an empty set. After a comma another name is required, so "[a,]" fails in
            // Ident.
            if (Peek() != ']') {
                for (;;) {
                    v.Names.push_back(Ident(false));
                    if (Peek() != ',') {
                        break;
                    }
                    ++pos_;
                }
            }
            Expect(']');
            return v;
        case '(':
            ++pos_;
            v.Kind = TFormValue::TKind::List;
            // Items are separated by blanks alone, and each may be any kind of value, including
            // another list.
            while (Peek() != ')') {
                if (AtEnd()) {
                    Fail("missing \")\"");
                }
                v.Items.push_back(ReadValue(depth + 1));
            }
            ++pos_;
            return v;
        case '<':
            ++pos_;
            v.Kind = TFormValue::TKind::Collection;
            // At the end of the text Peek gives '\0' and AtWord is false, so an unclosed
            // collection ends in the failure below and not in an endless loop.
            while (Peek() != '>') {
                if (!AtWord("item")) {
                    Fail("expected \"item\" or \">\"");
                }
                pos_ += 4;
                std::vector<TFormProperty> props;
                // Each item is a plain list of properties up to its own "end"; the items have no
                // name or class.
                while (!AtWord("end")) {
                    if (AtEnd()) {
                        Fail("missing \"end\" of a collection item");
                    }
                    props.push_back(ReadProperty(depth + 1));
                }
                pos_ += 3;
                v.Elements.push_back(std::move(props));
            }
            ++pos_;
            return v;
        case '{':
            ++pos_;
            v.Kind = TFormValue::TKind::Binary;
            while (Peek() != '}') {
                if (AtEnd()) {
                    Fail("missing \"}\"");
                }
                const char h = s_[pos_];
                if (!std::isxdigit(static_cast<unsigned char>(h))) {
                    Fail("expected hexadecimal digits");
                }
                // Digits are stored in upper case and without the blanks between them, so the same
                // data gives the same Text however it was broken into lines.
                v.Text += static_cast<char>(std::toupper(static_cast<unsigned char>(h)));
                ++pos_;
            }
            ++pos_;
            // Two digits make one byte, so an odd count means that a digit is missing or extra.
            if (v.Text.size() % 2 != 0) {
                Fail("odd number of hexadecimal digits");
            }
            return v;
        default:
            Fail("expected a value");
        }
    }

    // The number is checked but not converted: Text keeps its spelling, so no size or precision is
    // lost. The caller has seen a sign, a digit or "$" at `pos_`, which is why the first character
    // is read without a bounds check.
    void ReadNumber(TFormValue& v) {
        const std::size_t start = pos_;
        if (s_[pos_] == '-' || s_[pos_] == '+') {
            ++pos_;
        }
        // The sign may stand before the "$", so "-$1F" is an Integer with all four characters in
        // Text.
        if (pos_ < s_.size() && s_[pos_] == '$') {
            ++pos_;
            const std::size_t digits = pos_;
            while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) {
                ++pos_;
            }
            if (pos_ == digits) {
                Fail("expected hexadecimal digits");
            }
            v.Kind = TFormValue::TKind::Integer;
            v.Text = std::string(s_.substr(start, pos_ - start));
            return;
        }
        // Moves past a run of digits and tells whether there was at least one.
        auto digits = [&] {
            const std::size_t from = pos_;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
                ++pos_;
            }
            return pos_ > from;
        };
        if (!digits()) {
            Fail("expected a number");
        }
        v.Kind = TFormValue::TKind::Integer;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            // The result is ignored on purpose of the grammar read here: "1." without a fraction
            // is accepted as a Float, whereas an "e" without digits is refused below.
            digits();
            v.Kind = TFormValue::TKind::Float;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) {
                ++pos_;
            }
            if (!digits()) {
                Fail("expected an exponent");
            }
            v.Kind = TFormValue::TKind::Float;
        }
        v.Text = std::string(s_.substr(start, pos_ - start));
    }

    // Quoted runs and #codes, joined by "+" across lines.
    void ReadString(TFormValue& v) {
        // Offsets gets one entry for each byte of Text: the place in the file where that byte was
        // written. For 'It''s'#13 at offset 0, Text is It's and a carriage return, and Offsets is
        // 1, 2, 3, 5, 7.
        for (;;) {
            const char c = Peek();
            if (c == '\'') {
                ++pos_;
                for (;;) {
                    if (pos_ >= s_.size() || s_[pos_] == '\n' || s_[pos_] == '\r') {
                        Fail("unterminated string");
                    }
                    if (s_[pos_] == '\'') {
                        // A doubled quote stands for one quote and keeps the run open; a single
                        // one closes it.
                        if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
                            v.Text += '\'';
                            v.Offsets.push_back(pos_);
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    v.Offsets.push_back(pos_);
                    v.Text += s_[pos_++];
                }
            } else if (c == '#') {
                const std::size_t hash = pos_;
                ++pos_;
                std::uint32_t code = 0;
                const bool hex = pos_ < s_.size() && s_[pos_] == '$';
                pos_ += hex ? 1 : 0;
                const std::size_t start = pos_;
                while (pos_ < s_.size() &&
                       (hex ? std::isxdigit(static_cast<unsigned char>(s_[pos_]))
                            : std::isdigit(static_cast<unsigned char>(s_[pos_])))) {
                    // Turns a digit into its value; for hexadecimal letters 'a' or 'A' gives 10
                    // and 'f' or 'F' gives 15.
                    const int d =
                        std::isdigit(static_cast<unsigned char>(s_[pos_]))
                            ? s_[pos_] - '0'
                            : std::tolower(static_cast<unsigned char>(s_[pos_])) - 'a' + 10;
                    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
                    // Tested after each digit, so `code` is at most 0x10FFFF before the next
                    // multiplication by 16 and the 32-bit sum cannot wrap.
                    if (code > 0x10FFFF) {
                        Fail("character code out of range");
                    }
                    ++pos_;
                }
                if (pos_ == start) {
                    Fail("expected a character code after \"#\"");
                }
                // Codes up to 255 become that single byte; larger ones become UTF-8 and set Wide.
                // WriteString relies on the same border to write them back.
                if (code > 255) {
                    AppendUtf8(v.Text, code);
                    v.Wide = true;
                } else {
                    v.Text += static_cast<char>(code);
                }
                // A wide code adds several bytes to Text; each of them gets the position of its
                // "#", which keeps Offsets as long as Text.
                v.Offsets.resize(v.Text.size(), hash);
            } else {
                return;
            }
            // Recorded before Peek looks for a "+", since that may move the cursor over blanks and
            // lines that do not belong to the value.
            stringEnd_ = pos_;
            // Adjacent parts continue the string; "+" continues it on the
            // next line.
            if (pos_ < s_.size() && (s_[pos_] == '\'' || s_[pos_] == '#')) {
                continue;
            }
            if (Peek() == '+') {
                ++pos_;
                const char n = Peek();
                // Without this test the loop would simply return on something else, and the "+"
                // would be swallowed unnoticed.
                if (n != '\'' && n != '#') {
                    Fail("expected a string after \"+\"");
                }
                continue;
            }
            return;
        }
    }

    std::string_view s_;
    const std::string& where_;
    std::size_t pos_ = 0;
    std::size_t stringEnd_ = 0; // just past the last part of the string read last
    int line_ = 1;
};

// Length of the shortest-form UTF-8 sequence at s[i] and its code, or 0
// when there is none: only such a sequence reads back from its "#code".
int DecodeUtf8(std::string_view s, std::size_t i, std::uint32_t& code) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The first byte gives the length. 0xC0 and 0xC1 are left out because they could only begin a
    // longer form of a code below 0x80.
    const int n = b >= 0xC2 && b <= 0xDF   ? 2
                  : b >= 0xE0 && b <= 0xEF ? 3
                  : b >= 0xF0 && b <= 0xF4 ? 4
                                           : 0;
    if (n == 0 || i + static_cast<std::size_t>(n) > s.size()) {
        return 0;
    }
    // Keeps the data bits of the first byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    code = b & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((c & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (c & 0x3F);
    }
    // The smallest code that needs each length, indexed by the length. E0 80 80 decodes to 0,
    // which is below 0x800, and is refused.
    static const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[n] || code > 0x10FFFF) {
        return 0;
    }
    return n;
}

// The reverse of ReadString: printable bytes go into quoted runs and control characters become "#"
// codes between them, so It's and a carriage return give 'It''s'#13. The result is always on one
// line, even if the string was joined with "+" when read.
void WriteString(std::string& out, const TFormValue& v) {
    if (v.Text.empty()) {
        out += "''";
        return;
    }
    bool quoted = false;
    // A code has to stand outside the quotes, so an open run is closed first; the next printable
    // byte opens a new one.
    auto code = [&](std::uint32_t c) {
        if (quoted) {
            out += '\'';
            quoted = false;
        }
        out += '#' + std::to_string(c);
    };
    for (std::size_t i = 0; i < v.Text.size();) {
        const auto b = static_cast<unsigned char>(v.Text[i]);
        std::uint32_t wide = 0;
        int n = 0;
        // Only codes above 255 are written as one "#" code. C3 A9 decodes to 233 and stays as two
        // quoted bytes, because "#233" would be read back as the single byte E9.
        if (v.Wide && b >= 0x80 && (n = DecodeUtf8(v.Text, i, wide)) > 0 && wide > 255) {
            code(wide);
            i += static_cast<std::size_t>(n);
            continue;
        }
        if (b < 32 || b == 127) {
            code(b);
        } else {
            if (!quoted) {
                out += '\'';
                quoted = true;
            }
            out += static_cast<char>(b);
            if (b == '\'') {
                out += '\'';
            }
        }
        ++i;
    }
    if (quoted) {
        out += '\'';
    }
}

// Declared ahead because WriteValue and WriteProperties call each other for collections.
void WriteProperties(std::string& out, const std::vector<TFormProperty>& props, int indent);

// `indent` is that of the line on which the value starts. The value's first character goes at the
// current end of `out`, and only its further lines are padded.
void WriteValue(std::string& out, const TFormValue& v, int indent) {
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    switch (v.Kind) {
    case TFormValue::TKind::Integer:
    case TFormValue::TKind::Float:
    case TFormValue::TKind::Ident:
        out += v.Text;
        break;
    case TFormValue::TKind::String:
        WriteString(out, v);
        break;
    case TFormValue::TKind::Set:
        out += '[';
        for (std::size_t i = 0; i < v.Names.size(); ++i) {
            out += (i ? ", " : "") + v.Names[i];
        }
        out += ']';
        break;
    case TFormValue::TKind::List:
        out += '(';
        // Each item goes on a line of its own, two columns deeper, and the closing bracket follows
        // the last item directly.
        for (const TFormValue& item : v.Items) {
            out += "\n" + pad + "  ";
            WriteValue(out, item, indent + 2);
        }
        out += ')';
        break;
    case TFormValue::TKind::Collection:
        out += '<';
        for (const auto& element : v.Elements) {
            out += "\n" + pad + "  item\n";
            // The "item" line is already two columns deeper than the property, so the item's own
            // properties are four deeper.
            WriteProperties(out, element, indent + 4);
            out += pad + "  end";
        }
        out += '>';
        break;
    case TFormValue::TKind::Binary:
        out += '{';
        // 64 digits make 32 bytes a line; the last line may be shorter.
        for (std::size_t i = 0; i < v.Text.size(); i += 64) {
            out += "\n" + pad + "  " + v.Text.substr(i, 64);
        }
        out += '}';
        break;
    }
}

void WriteProperties(std::string& out, const std::vector<TFormProperty>& props, int indent) {
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    for (const TFormProperty& p : props) {
        out += pad + p.Name + " = ";
        WriteValue(out, p.Value, indent);
        out += '\n';
    }
}

void WriteObject(std::string& out, const TFormObject& obj, int indent) {
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    // Indexed with the number of Kind, so the order here must match the order of the enumeration.
    static const char* const kinds[] = {"object", "inherited", "inline"};
    out += pad + kinds[static_cast<int>(obj.Kind)] + ' ';
    out += obj.Name.empty() ? obj.ClassName : obj.Name + ": " + obj.ClassName;
    // A negative index means that the object has none; the reader only ever stores zero or more.
    if (obj.Index >= 0) {
        out += " [" + std::to_string(obj.Index) + "]";
    }
    out += '\n';
    // Properties come before the children whatever their order in the file was, which is one
    // reason why RewriteFormFile prefers patches.
    WriteProperties(out, obj.Properties, indent + 2);
    for (const auto& child : obj.Children) {
        WriteObject(out, *child, indent + 2);
    }
    out += pad + "end\n";
}

} // namespace

// Gives the first match, or null when there is none. The pointer leads into Properties, so adding
// or removing a property may leave it dangling.
TFormProperty* TFormObject::FindProperty(std::string_view name) {
    for (TFormProperty& p : Properties) {
        if (ui::SameName(p.Name, name)) {
            return &p;
        }
    }
    return nullptr;
}

// Compares the children by content, object by object, since they are held by pointer. Their order
// counts, and their number is compared first so that the loop can index both lists.
bool TFormObject::SameAs(const TFormObject& other) const {
    if (Kind != other.Kind || Name != other.Name || ClassName != other.ClassName ||
        Index != other.Index || Properties != other.Properties ||
        Children.size() != other.Children.size()) {
        return false;
    }
    for (std::size_t i = 0; i < Children.size(); ++i) {
        if (!Children[i]->SameAs(*other.Children[i])) {
            return false;
        }
    }
    return true;
}

std::unique_ptr<TFormObject> ReadFormFile(std::string_view text, const std::string& where) {
    return TFormReader(text, where).ReadRoot();
}

std::string WriteFormFile(const TFormObject& root) {
    std::string out;
    WriteObject(out, root, 0);
    return out;
}

namespace {

// The changes that turn the file's own tree into the edited one, each a
// byte range of the file and its new text.
class TRewrite {
public:
    // The text must be the very one from which the `was` tree was read, because the patches use
    // that tree's offsets.
    explicit TRewrite(std::string_view original) : s_(original) {}

    // False when the two trees differ in more than values and names.
    bool Object(const TFormObject& was, const TFormObject& now) {
        // An object gaining or losing its name counts as a different shape too, since the colon
        // would have to come or go with it.
        if (was.Kind != now.Kind || was.ClassName != now.ClassName || was.Index != now.Index ||
            was.Properties.size() != now.Properties.size() ||
            was.Children.size() != now.Children.size() || was.Name.empty() != now.Name.empty()) {
            return false;
        }
        // Only the name is replaced; the blanks and the colon around it stay as they are in the
        // file.
        if (was.Name != now.Name) {
            if (was.NameAt == kNone) {
                return false;
            }
            patches_.push_back({was.NameAt, was.NameAt + was.Name.size(), now.Name});
        }
        if (!Properties(was.Properties, now.Properties)) {
            return false;
        }
        for (std::size_t i = 0; i < was.Children.size(); ++i) {
            if (!Object(*was.Children[i], *now.Children[i])) {
                return false;
            }
        }
        return true;
    }

    std::string Apply() {
        // A property may follow a child object in the file.
        std::sort(patches_.begin(), patches_.end(),
                  [](const TPatch& a, const TPatch& b) { return a.Begin < b.Begin; });
        std::string out;
        out.reserve(s_.size());
        std::size_t at = 0;
        // Copies the text between patches untouched. For "Left = 8" with the patch {7, 8, "120"},
        // it takes "Left = ", adds "120" and goes on from 8. The ranges do not overlap, since
        // Value either goes into a value's parts or replaces it whole.
        for (const TPatch& p : patches_) {
            out.append(s_.substr(at, p.Begin - at));
            out += p.Text;
            at = p.End;
        }
        out.append(s_.substr(at));
        return out;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    struct TPatch {
        std::size_t Begin, End;
        std::string Text;
    };

    // The callers have checked that both lists have the same length. Properties are matched by
    // place, and a name that differs only in letter case is no difference, so the file's spelling
    // stays.
    bool Properties(const std::vector<TFormProperty>& was, const std::vector<TFormProperty>& now) {
        for (std::size_t i = 0; i < was.size(); ++i) {
            if (!ui::SameName(was[i].Name, now[i].Name) || !Value(was[i].Value, now[i].Value)) {
                return false;
            }
        }
        return true;
    }

    bool Value(const TFormValue& was, const TFormValue& now) {
        // An equal value makes no patch, so its layout in the file is kept byte for byte.
        if (was == now) {
            return true;
        }
        using TKind = TFormValue::TKind;
        if (was.Kind == now.Kind && was.Kind == TKind::List &&
            was.Items.size() == now.Items.size()) {
            // With the number of items unchanged, each is compared on its own, so one changed line
            // in a long list patches that line alone. With another number the list is replaced
            // whole.
            for (std::size_t i = 0; i < was.Items.size(); ++i) {
                if (!Value(was.Items[i], now.Items[i])) {
                    return false;
                }
            }
            return true;
        }
        if (was.Kind == now.Kind && was.Kind == TKind::Collection &&
            was.Elements.size() == now.Elements.size()) {
            for (std::size_t i = 0; i < was.Elements.size(); ++i) {
                if (was.Elements[i].size() != now.Elements[i].size() ||
                    !Properties(was.Elements[i], now.Elements[i])) {
                    return false;
                }
            }
            return true;
        }
        // A value without a usable range in the text cannot be patched, so the whole form is
        // written anew.
        if (was.Begin == kNone || was.End < was.Begin || was.End > s_.size()) {
            return false;
        }
        // Written in the standard layout at the indentation of its line.
        std::size_t from = was.Begin;
        // Goes back to the start of the line and then counts its leading blanks, so a value in a
        // line indented by four is written with indent 4. A tab counts as one column.
        while (from > 0 && s_[from - 1] != '\n') {
            --from;
        }
        int indent = 0;
        while (from < was.Begin && (s_[from] == ' ' || s_[from] == '\t')) {
            ++indent;
            ++from;
        }
        std::string text;
        WriteValue(text, now, indent);
        patches_.push_back({was.Begin, was.End, std::move(text)});
        return true;
    }

    std::string_view s_;
    std::vector<TPatch> patches_;
};

} // namespace

std::string RewriteFormFile(std::string_view original, const TFormObject& root,
                            const std::string& where) {
    // Reads the original for its offsets; those in `root` are not used, so the caller may have
    // built or changed that tree freely. An original that does not parse throws EFormFileError.
    const std::unique_ptr<TFormObject> was = ReadFormFile(original, where);
    TRewrite rewrite(original);
    if (!rewrite.Object(*was, root)) {
        // Patches collected before the difference was found are discarded with `rewrite`.
        return WriteFormFile(root);
    }
    return rewrite.Apply();
}

} // namespace lexmend::host::ide
