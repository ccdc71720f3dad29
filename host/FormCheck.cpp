// The form file's strings as checker text.
#include "host/FormCheck.h"

#include <algorithm>
#include <cctype>

#include "host/SourceFile.h"
#include "host/ide/FormFile.h"
#include "platform/CodePage.h"
#include "platform/TextLines.h"

namespace lexmend::host {

namespace {

// Turns the string values of a form file into a small source text for the checker: "begin", one
// quoted literal per line, then "end.". FormCheckText sets aside a leading byte order mark and
// hands the parsed object tree to TWalk, which descends through objects, properties and values and
// appends to a single result. Source and Offsets grow in step, one map per literal line, and
// OffsetOf relies on this to lead a line and column back to a byte of the file. kNone marks a
// column with no byte behind it.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: tolower is undefined for negative values, which bytes above 127
               // give where char is signed.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

struct TWalk {
    const TSourceFile& file;
    std::size_t base; // bytes before what the reader read (a byte order mark)
    const std::vector<std::pair<std::string, std::string>>& excluded;
    TFormCheckText out;

    // "*" matches on either side. An empty owner is not matched by a class name, so a pair like
    // TLabel/Caption leaves a Caption reached with no owner class checked.
    bool Excluded(std::string_view owner, std::string_view property) const {
        return std::any_of(excluded.begin(), excluded.end(), [&](const auto& e) {
            return (e.first == "*" || SameText(e.first, owner)) &&
                   (e.second == "*" || SameText(e.second, property));
        });
    }

    // One string value: its lines, each a literal of its own.
    void AddString(const ide::TFormValue& v) {
        const std::string& text = v.Text;
        std::string piece;
        std::vector<std::size_t> offsets;
        auto flush = [&] {
            const bool blank =
                std::all_of(piece.begin(), piece.end(), [](unsigned char c) { return c <= ' '; });
            if (!blank) {
                std::string line = "'";
                // The map has one entry per character of the finished literal, quotes included.
                // For it's the literal is 'it''s': seven entries, kNone at both ends and the same
                // offset for both inner quotes.
                std::vector<std::size_t> map{kNone};
                for (std::size_t i = 0; i < piece.size(); ++i) {
                    line += piece[i];
                    map.push_back(offsets[i]);
                    if (piece[i] == '\'') { // doubled inside the literal
                        line += '\'';
                        map.push_back(offsets[i]);
                    }
                }
                line += "'";
                map.push_back(kNone);
                out.Source += line + "\n";
                out.Offsets.push_back(std::move(map));
            }
            piece.clear();
            offsets.clear();
        };
        std::size_t i = 0;
        while (i < text.size()) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            // Reader offsets count from after the byte order mark, so base is added back.
            const std::size_t at = i < v.Offsets.size() ? v.Offsets[i] + base : kNone;
            // For CR LF the second flush finds an empty piece, which counts as blank and adds no
            // line.
            if (c == '\r' || c == '\n') {
                flush();
                ++i;
                continue;
            }
            std::size_t n = 1;
            if ((file.Utf8() || v.Wide) && c >= 0xC0) {
                n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
                // A truncated or invalid sequence falls back to a single byte, so the loop still
                // advances.
                if (i + n > text.size() || !IsValidUtf8(std::string_view(text).substr(i, n))) {
                    n = 1;
                }
            }
            if (n > 1) {
                std::string one =
                    TCodePage::Active().FromUtf8(std::string_view(text).substr(i, n), nullptr, '?');
                // Exactly one character is kept per sequence, because offsets gets one entry per
                // round and must stay as long as piece.
                piece += one.empty() ? std::string("?") : one.substr(0, 1);
            } else {
                // A NUL would end the text early for a reader taking it as a C string.
                piece += c == 0 ? ' ' : static_cast<char>(c);
            }
            offsets.push_back(at);
            i += n;
        }
        flush();
    }

    void AddValue(const ide::TFormValue& v, std::string_view owner, std::string_view property) {
        using TKind = ide::TFormValue::TKind;
        if (v.Kind == TKind::String) {
            if (!v.Text.empty() && !Excluded(owner, property)) {
                AddString(v);
            }
        } else if (v.Kind == TKind::List) {
            // A list of lines (Lines.Strings) is checked as the list property.
            if (Excluded(owner, property)) {
                return;
            }
            for (const ide::TFormValue& item : v.Items) {
                if (item.Kind == TKind::String) {
                    AddString(item);
                }
            }
        } else if (v.Kind == TKind::Collection) {
            for (const auto& element : v.Elements) {
                for (const ide::TFormProperty& p : element) {
                    AddProperty(p, "");
                }
            }
        }
    }

    // Owner class for a property of the object itself; a dotted name
    // belongs to a sub-object whose class the file does not tell.
    void AddProperty(const ide::TFormProperty& p, std::string_view objectClass) {
        std::string_view name = p.Name;
        if (name.ends_with(".Strings") && p.Value.Kind == ide::TFormValue::TKind::List) {
            // Drops the 8 characters of ".Strings" before the dot is looked for: Lines.Strings
            // becomes Lines and keeps the object's class, while Font.Name gets an empty owner and
            // the property Name.
            name.remove_suffix(8);
        }
        const std::size_t dot = name.rfind('.');
        const std::string_view owner = dot == std::string_view::npos ? objectClass : "";
        const std::string_view property =
            dot == std::string_view::npos ? name : name.substr(dot + 1);
        AddValue(p.Value, owner, property);
    }

    void AddObject(const ide::TFormObject& object) {
        for (const ide::TFormProperty& p : object.Properties) {
            AddProperty(p, object.ClassName);
        }
        for (const auto& child : object.Children) {
            AddObject(*child);
        }
    }
};

} // namespace

bool IsFormFile(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    // A slash after the last dot means the dot belongs to a directory, as in a.dfm/readme.
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) {
        return false;
    }
    const std::string_view ext = path.substr(dot);
    return SameText(ext, ".lfm") || SameText(ext, ".dfm");
}

std::size_t TFormCheckText::OffsetOf(int line, int column) const {
    // Line 0 of Source is "begin".
    if (line < 1 || static_cast<std::size_t>(line) > Offsets.size() || column < 0) {
        return kNone;
    }
    const std::vector<std::size_t>& map = Offsets[static_cast<std::size_t>(line - 1)];
    return static_cast<std::size_t>(column) < map.size() ? map[static_cast<std::size_t>(column)]
                                                         : kNone;
}

TFormCheckText FormCheckText(const TSourceFile& file, const std::string& where,
                             const std::vector<std::pair<std::string, std::string>>& excluded) {
    std::string_view bytes = file.Bytes();
    std::size_t base = 0;
    if (bytes.starts_with(kUtf8Bom)) {
        bytes.remove_prefix(3);
        base = 3;
    }
    TWalk walk{file, base, excluded, {}};
    walk.out.Source = "begin\n";
    // A binary form file holds no text to check here.
    if (!bytes.starts_with("TPF0") && !bytes.starts_with("\xFF\x0A")) {
        walk.AddObject(*ide::ReadFormFile(bytes, where));
    }
    walk.out.Source += "end.\n";
    // A member is not moved implicitly on return; without std::move the text and maps would be
    // copied.
    return std::move(walk.out);
}

} // namespace lexmend::host
