/*
 * Holds an INI file in memory as an ordered list of sections, each with its ordered key and value
 * pairs. The constructor parses the file once; reads and writes then work on the memory copy, and
 * UpdateFile writes the whole text back through WriteFileAtomic if modified_ says something
 * changed. Section and key names are compared by the active code page without regard to case, and
 * lookups scan from the front. Numbers and booleans are stored as text and parsed on reading.
 */
#include "platform/IniFile.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/TextLines.h"

namespace lexmend {

namespace {

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    return TCodePage::Active().SameText(a, b);
}

// Decimal, or hexadecimal with "$" or "0x"; nothing when it is not a whole
// 32-bit number.
std::optional<std::int32_t> ParseInteger(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    // The sign comes before the base prefix, so "-$10" is -16.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        // More than two characters are required, so a bare "0x" stays decimal and fails at the
        // "x". A bare "$" leaves nothing and fails the empty test below.
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.size() > 20) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value * base + digit;
        // Checking after each digit keeps the value within 32 bits before the next multiplication,
        // so the 64-bit sum cannot overflow. The sign is applied later, which lets -2147483648
        // through.
        if (value > 0xFFFFFFFFll) {
            return std::nullopt;
        }
    }
    if (negative) {
        value = -value;
    }
    // Hexadecimal may spell the bit pattern of a negative number ($FFFFFFFF).
    if (base == 16 && !negative && value > std::numeric_limits<std::int32_t>::max()) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
    const std::optional<std::string> text = ReadFileToString(fileName_);
    // A missing file is no error: the object starts empty, reads give their defaults, and
    // UpdateFile can create the file.
    if (!text) {
        return;
    }
    Section* current = nullptr;
    TTextLines lines(*text);
    for (std::string_view raw; lines.Next(raw);) {
        const std::string_view line = Trim(raw);
        // Blank and comment lines are not stored, so a file written by UpdateFile no longer has
        // them.
        if (line.empty() || line.front() == ';') {
            continue;
        }
        // Tested before the search for "=", so "[a=b]" is a section header. "[]" gives a section
        // with an empty name.
        if (line.front() == '[' && line.back() == ']') {
            // A section that appears twice is one section.
            current = &EnsureSection(Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        const std::size_t eq = line.find('=');
        // Lines before the first section header, and lines without "=", are passed over.
        if (current == nullptr || eq == std::string_view::npos) {
            continue;
        }
        // The first "=" divides the line, so "a=b=c" has the key "a" and the value "b=c".
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value = Trim(line.substr(eq + 1));
        bool seen = false;
        for (const auto& [k, v] : current->values) {
            seen = seen || SameName(k, key);
        }
        if (!seen) { // the first of two equal keys counts
            current->values.emplace_back(std::string(key), std::string(value));
        }
    }
    // EnsureSection set the flag while loading. Clearing it keeps UpdateFile from rewriting a file
    // that nobody changed.
    modified_ = false;
}

const TIniFile::Section* TIniFile::FindSection(std::string_view name) const {
    for (const Section& s : sections_) {
        if (SameName(s.name, name)) {
            return &s;
        }
    }
    return nullptr;
}

// Adding sections here keeps their names unique, which lets FindSection and EraseSection stop at
// the first match. The reference should be used before sections_ changes again.
TIniFile::Section& TIniFile::EnsureSection(std::string_view name) {
    if (const Section* s = FindSection(name)) {
        return const_cast<Section&>(*s);
    }
    sections_.push_back(Section{std::string(name), {}});
    modified_ = true;
    return sections_.back();
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
    if (const Section* s = FindSection(section)) {
        for (const auto& [k, v] : s->values) {
            if (SameName(k, key)) {
                return v;
            }
        }
    }
    return std::string(defaultValue);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                                   std::int32_t defaultValue) const {
    // A missing key and text that ParseInteger refuses both give the default.
    if (!ValueExists(section, key)) {
        return defaultValue;
    }
    return ParseInteger(ReadString(section, key, "")).value_or(defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    // The text must be a number: "2" is true and "0" false, while a word such as "true" does not
    // parse and gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    Section& s = EnsureSection(section);
    for (auto& [k, v] : s.values) {
        if (SameName(k, key)) {
            // Names ignore case but values are compared exactly, so "A" over "a" is a change.
            // Writing an equal value leaves modified_ alone and so causes no disk write. The key
            // keeps its first spelling.
            if (v != value) {
                v = std::string(value);
                modified_ = true;
            }
            return;
        }
    }
    s.values.emplace_back(std::string(key), std::string(value));
    modified_ = true;
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(std::string_view section) const {
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    if (const Section* s = FindSection(section)) {
        for (const auto& [k, v] : s->values) {
            if (SameName(k, key)) {
                return true;
            }
        }
    }
    return false;
}

void TIniFile::ReadSections(TStringList& sections) const {
    // Earlier contents of the list are replaced, and the names come in stored order.
    sections.BeginUpdate();
    sections.Clear();
    for (const Section& s : sections_) {
        sections.Add(s.name);
    }
    sections.EndUpdate();
}

void TIniFile::ReadSection(std::string_view section, TStringList& keys) const {
    keys.BeginUpdate();
    keys.Clear();
    // An unknown section gives an empty list, just as a section without keys does; SectionExists
    // tells them apart.
    if (const Section* s = FindSection(section)) {
        for (const auto& [k, v] : s->values) {
            keys.Add(k);
        }
    }
    keys.EndUpdate();
}

void TIniFile::ReadSectionValues(std::string_view section, TStringList& pairs) const {
    pairs.BeginUpdate();
    pairs.Clear();
    if (const Section* s = FindSection(section)) {
        for (const auto& [k, v] : s->values) {
            pairs.Add(k + "=" + v);
        }
    }
    pairs.EndUpdate();
}

void TIniFile::EraseSection(std::string_view section) {
    for (auto it = sections_.begin(); it != sections_.end(); ++it) {
        if (SameName(it->name, section)) {
            sections_.erase(it);
            modified_ = true;
            // Erasing makes the iterator unusable, so the loop must end here.
            return;
        }
    }
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    if (const Section* found = FindSection(section)) {
        auto& values = const_cast<Section*>(found)->values;
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (SameName(it->first, key)) {
                // The section stays, even when its last key is gone.
                values.erase(it);
                modified_ = true;
                return;
            }
        }
    }
}

void TIniFile::UpdateFile() {
    if (!modified_) {
        return;
    }
    std::string text;
    for (const Section& s : sections_) {
        // Each section ends with an empty line, so section "A" with x = 1 becomes "[A]", "x=1" and
        // a blank line, with CR LF line ends.
        text += "[" + s.name + "]\r\n";
        for (const auto& [k, v] : s.values) {
            text += k + "=" + v + "\r\n";
        }
        text += "\r\n";
    }
    WriteFileAtomic(fileName_, text);
    // Cleared after the write has succeeded. If WriteFileAtomic throws, the flag stays set and a
    // later call tries again.
    modified_ = false;
}

} // namespace lexmend
