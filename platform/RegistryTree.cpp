/*
 * Keeps a registry root as a tree of nested keys and converts that tree to and from REGEDIT4 text.
 * Lookups walk the tree one path part at a time, and the parser builds it through the same
 * helpers, so a name in the file and a name passed by a caller match under one comparison rule.
 * Writing goes depth first, parent before child, which lets a later read rebuild keys and values
 * in their old order. The pointers and references handed out point into vectors inside the tree,
 * so adding keys or values can invalidate them.
 */
#include "platform/RegistryTree.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/CodePage.h"
#include "platform/TextLines.h"

namespace lexmend::registry {

// The comparison depends on the active code page, which decides the letters that differ only in
// case.
bool SameName(std::string_view a, std::string_view b) {
    return TCodePage::Active().SameText(a, b);
}

// "A\B" gives "A" up to index 1, then "B" up to index 3, where the path ends; i becomes 4 and the
// loop stops. Because empty parts are dropped, "\A\\B" gives the same two parts.
std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= path.size()) {
        const std::size_t end = std::min(path.find('\\', i), path.size());
        if (end > i) {
            parts.emplace_back(path.substr(i, end - i));
        }
        i = end + 1;
    }
    return parts;
}

std::string JoinKeyPath(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) {
            out += '\\';
        }
        out += p;
    }
    return out;
}

// The result points into key.subkeys and is valid only until that vector changes.
TRegKey* FindSubkey(TRegKey& key, std::string_view name) {
    for (TRegKey& sub : key.subkeys) {
        if (SameName(sub.name, name)) {
            return &sub;
        }
    }
    return nullptr;
}

// With no parts the result is the root itself; a missing part at any level ends the search with
// null.
TRegKey* FindKey(TRegKey& root, const std::vector<std::string>& parts) {
    TRegKey* key = &root;
    for (const std::string& p : parts) {
        key = FindSubkey(*key, p);
        if (key == nullptr) {
            return nullptr;
        }
    }
    return key;
}

// The cast is harmless because the other overload only reads the tree, and the result becomes
// const again on return.
const TRegKey* FindKey(const TRegKey& root, const std::vector<std::string>& parts) {
    return FindKey(const_cast<TRegKey&>(root), parts);
}

// The key at `parts`, created with its missing parents; `created` tells.
TRegKey& EnsureKey(TRegKey& root, const std::vector<std::string>& parts, bool& created) {
    // `created` is only ever set to true, so the caller must start it at false. Parts that exist
    // already keep their stored spelling.
    TRegKey* key = &root;
    for (const std::string& p : parts) {
        TRegKey* sub = FindSubkey(*key, p);
        if (sub == nullptr) {
            key->subkeys.push_back(TRegKey{p, {}, {}});
            // The address is taken after push_back, which may move the sibling keys. `key` itself
            // stays put, since it lives in its parent's vector.
            sub = &key->subkeys.back();
            created = true;
        }
        key = sub;
    }
    return *key;
}

const TRegValue* FindValue(const TRegKey& key, std::string_view name) {
    for (const TRegValue& v : key.values) {
        if (SameName(v.name, name)) {
            return &v;
        }
    }
    return nullptr;
}

// --- REGEDIT4 text -------------------------------------------------------------

const char* RootName(HKEY root) {
    return root == HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

namespace {

// Escapes line breaks as well as quotes and backslashes, so a quoted string stays on one line, as
// the line-based parser needs. ParseQuoted reverses it.
void AppendQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    out += '"';
}

void AppendKey(std::string& out, const TRegKey& key, const std::string& path, bool isRoot) {
    // A key without values still gets its section, otherwise it would be gone after the next read.
    // Only the root, which exists anyway, is left out when it has no values.
    if (!isRoot || !key.values.empty()) {
        out += '[';
        out += path;
        out += "]\n";
        for (const TRegValue& v : key.values) {
            // The value with the empty name is the key's default value, written as a bare @.
            if (v.name.empty()) {
                out += '@';
            } else {
                AppendQuoted(out, v.name);
            }
            out += '=';
            switch (v.type) {
            case TRegDataType::rdString:
                AppendQuoted(out, v.text);
                break;
            case TRegDataType::rdInteger: {
                char hex[16];
                // The cast writes negative numbers as their 32-bit pattern: -1 becomes
                // dword:ffffffff and 10 becomes dword:0000000a. The longest result is 14
                // characters plus the terminator, which fits the buffer.
                std::snprintf(hex, sizeof hex, "dword:%08x", static_cast<std::uint32_t>(v.number));
                out += hex;
                break;
            }
            case TRegDataType::rdUnknown:
                // The raw text still has its "hex" prefix and any continuation lines, so nothing
                // is added or escaped.
                out += v.text;
                break;
            }
            out += '\n';
        }
        out += '\n';
    }
    for (const TRegKey& sub : key.subkeys) {
        AppendKey(out, sub, path + "\\" + sub.name, false);
    }
}

} // namespace

std::string Serialize(const TRegKey& root, HKEY rootKey) {
    std::string out = "REGEDIT4\n\n";
    AppendKey(out, root, RootName(rootKey), true);
    return out;
}

namespace {

// Reads a quoted string at s[i] (at the opening quote); false when malformed.
bool ParseQuoted(std::string_view s, std::size_t& i, std::string& out) {
    if (i >= s.size() || s[i] != '"') {
        return false;
    }
    ++i;
    out.clear();
    while (i < s.size()) {
        const char c = s[i++];
        if (c == '"') {
            return true;
        }
        // Escapes are taken in pairs from left to right, so two backslashes followed by n give a
        // backslash and an n, not a line break. On success i stands just past the closing quote,
        // where the caller goes on reading.
        if (c == '\\' && i < s.size()) {
            const char e = s[i++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
            case '"':
                out += e;
                break;
            default: // not an escape: both characters stand
                out += '\\';
                out += e;
            }
        } else {
            out += c;
        }
    }
    return false;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    // Trimming the CR here lets files with CR LF line ends parse like those with LF, since lines
    // are split at LF only.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix);
}

} // namespace

// Parses a store file; on failure returns false and the failing line number.
bool Parse(std::string_view text, HKEY rootKey, TRegKey& root, int& badLine) {
    // The old content goes first. After a failure the tree holds whatever was read before the bad
    // line.
    root = TRegKey{};
    text = StripUtf8Bom(text);
    // All lines are split beforehand because a hex value may take further lines from inside the
    // main loop.
    std::vector<std::string_view> lines;
    for (std::size_t i = 0; i <= text.size();) {
        const std::size_t end = std::min(text.find('\n', i), text.size());
        lines.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    const std::string rootName = RootName(rootKey);
    bool header = false;
    TRegKey* key = nullptr;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        // Set before any check, so each early return reports the current line, counted from 1.
        badLine = static_cast<int>(n) + 1;
        std::string_view line = Trim(lines[n]);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (!header) {
            if (line != "REGEDIT4") {
                return false;
            }
            header = true;
            continue;
        }
        if (line.front() == '[') {
            // This also refuses a lone "[", so the line has at least two characters when the
            // brackets are cut off below.
            if (line.back() != ']') {
                return false;
            }
            const std::string_view path = line.substr(1, line.size() - 2);
            // The root name must end the path or be followed by a backslash; a longer name that
            // merely begins with it is refused, as is a section of the other root.
            if (!StartsWithNoCase(path, rootName) ||
                (path.size() > rootName.size() && path[rootName.size()] != '\\')) {
                return false;
            }
            bool created = false;
            // A repeated section finds the existing key and adds to it. The pointer stays good
            // until the next section, because only EnsureKey adds keys here.
            key = &EnsureKey(root, SplitPath(path.substr(rootName.size())), created);
            continue;
        }
        if (key == nullptr) {
            return false;
        }
        TRegValue value;
        std::size_t i = 0;
        if (line.front() == '@') {
            i = 1;
        } else if (!ParseQuoted(line, i, value.name)) {
            return false;
        }
        // No blanks are accepted around the equals sign.
        if (i >= line.size() || line[i] != '=') {
            return false;
        }
        std::string_view data = line.substr(i + 1);
        if (!data.empty() && data.front() == '"') {
            std::size_t j = 0;
            if (!ParseQuoted(data, j, value.text) || !Trim(data.substr(j)).empty()) {
                return false;
            }
            value.type = TRegDataType::rdString;
        } else if (data.substr(0, 6) == "dword:") {
            const std::string_view hex = data.substr(6);
            // Checked before converting, because strtoul would also take signs, blanks or a 0x
            // prefix and would stop quietly at a bad character. Eight digits at most keep the
            // number within 32 bits.
            if (hex.empty() || hex.size() > 8 ||
                hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
                return false;
            }
            value.type = TRegDataType::rdInteger;
            value.number = static_cast<std::int32_t>(
                static_cast<std::uint32_t>(std::strtoul(std::string(hex).c_str(), nullptr, 16)));
        } else if (data.substr(0, 3) == "hex") {
            // Binary and other kinds this store does not use: kept as they
            // stand, continuation lines included, and written back unchanged.
            std::string raw(data);
            // Continuation lines are trimmed and indented by two blanks, a form that reads back
            // the same. Advancing n keeps the outer loop from parsing them as values of their own.
            while (!raw.empty() && raw.back() == '\\' && n + 1 < lines.size()) {
                raw += "\n  ";
                raw += Trim(lines[++n]);
            }
            if (!raw.empty() && raw.back() == '\\') {
                // A continuation at the end of the file continues nothing; kept,
                // it would swallow whatever is written after it. What is left
                // must not end in a character that reading trims from a line
                // (a CR), or the next write would differ from this one.
                raw.erase(raw.find_last_not_of(" \t\r\n\\") + 1);
            }
            value.type = TRegDataType::rdUnknown;
            value.text = std::move(raw);
        } else {
            return false;
        }
        // When a name occurs twice in a key, the later data wins but the first position and
        // spelling stay: "A"="1" followed by "a"="2" leaves A with 2.
        bool replaced = false;
        for (TRegValue& v : key->values) {
            if (SameName(v.name, value.name)) {
                value.name = v.name;
                v = std::move(value);
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            key->values.push_back(std::move(value));
        }
    }
    // A file of blank lines only is an empty store.
    return header || text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

} // namespace lexmend::registry
