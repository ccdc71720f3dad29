/*
 * Turns skin text into a table of element colours and tells the screen and a listener when it
 * changes. File bytes are read whole, inflated first if they come from a package, and parsed by
 * LoadFromText, which replaces the name and table together and then calls Changed. Element names
 * are lower-cased both when stored and when looked up, so the two sides must keep using Lower.
 * Failures to read or inflate are thrown before the loaded skin is touched.
 */
#include "platform/ui/Skin.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <zlib.h>

#include "platform/Errors.h"
#include "platform/Resources.h"
#include "platform/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"

namespace lexmend::ui {

namespace {
std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes as they are; newline translation would corrupt zlib data.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw Exception("Cannot read the skin file \"" + path + "\": check that it exists.");
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // The cast matters because tolower is undefined for negative char values other than EOF.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Returns a view into the caller's text, not a copy, so that text must outlive the result.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

struct TNamedColor {
    const char* name;
    TColor color;
};
constexpr TNamedColor kColors[] = {
    {"black", RGB(0, 0, 0)},       {"maroon", RGB(128, 0, 0)},    {"green", RGB(0, 128, 0)},
    {"olive", RGB(128, 128, 0)},   {"navy", RGB(0, 0, 128)},      {"purple", RGB(128, 0, 128)},
    {"teal", RGB(0, 128, 128)},    {"gray", RGB(128, 128, 128)},  {"silver", RGB(192, 192, 192)},
    {"red", RGB(255, 0, 0)},       {"lime", RGB(0, 255, 0)},      {"yellow", RGB(255, 255, 0)},
    {"blue", RGB(0, 0, 255)},      {"fuchsia", RGB(255, 0, 255)}, {"aqua", RGB(0, 255, 255)},
    {"white", RGB(255, 255, 255)},
};
} // namespace

// The hex form needs exactly six digits, so "#18F" goes on to the name table. For "#1080FF" the
// digits build 0x1080FF, which the shifts split into red 0x10, green 0x80 and blue 0xFF. On false,
// color is left unchanged.
bool ParseSkinColor(std::string_view text, TColor& color) {
    text = Trim(text);
    if (text.size() == 7 && text[0] == '#') {
        unsigned value = 0;
        for (char c : text.substr(1)) {
            int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                : -1;
            if (d < 0) {
                return false;
            }
            value = value * 16 + static_cast<unsigned>(d);
        }
        color = RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
        return true;
    }
    for (const auto& c : kColors) {
        if (SameName(text, c.name)) {
            color = c.color;
            return true;
        }
    }
    return false;
}

// Inflates in blocks of 16384 bytes and tests the limit after each, so out passes the limit by at
// most one block before the throw. A result of exactly limit bytes is accepted.
std::string DecompressSkin(std::string_view data, std::size_t limit) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        throw Exception("Cannot decompress the skin package: out of memory.");
    }
    // Frees zlib's state on the normal return and on both throws below.
    TScopeExit end{[&zs] { inflateEnd(&zs); }};
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[16384];
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        int rc = inflate(&zs, Z_NO_FLUSH);
        // Appended before rc is examined, because the call that reports Z_STREAM_END can also
        // deliver the last bytes.
        out.append(buffer, sizeof buffer - zs.avail_out);
        if (out.size() > limit) {
            throw Exception("The skin package is too large: choose another skin file.");
        }
        if (rc == Z_STREAM_END) {
            return out;
        }
        // Input used up with room left in the buffer means the stream was cut short. With a full
        // buffer zlib may still hold output, so the loop goes round again.
        if (rc != Z_OK || (zs.avail_in == 0 && zs.avail_out != 0)) {
            throw Exception("The skin package is damaged: choose another skin file.");
        }
    }
}

// compressBound gives the worst-case size. compress takes size as the capacity and sets it to the
// length written, hence the resize.
std::string CompressSkin(std::string_view text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(text.data()),
                 static_cast<uLong>(text.size())) != Z_OK) {
        throw Exception("Cannot compress the skin: out of memory.");
    }
    out.resize(size);
    return out;
}

TCompressedStoredSkin::TCompressedStoredSkin() {
    if (auto builtIn = FindResource("skin.ini")) {
        text_ = std::string(*builtIn);
    }
}

void TCompressedStoredSkin::LoadFromCompressedFile(const std::string& path) {
    text_ = DecompressSkin(ReadFile(path));
}

TSkinData::TSkinData() {
    if (auto builtIn = FindResource("skin.ini")) {
        LoadFromText(*builtIn);
    }
}

// Parses into locals and moves them in at the end, so elements of the previous skin don't survive.
// Under [Colors], "Button = white, navy" stores key "button" with a white foreground and navy
// background; a repeated element keeps its last value.
void TSkinData::LoadFromText(std::string_view text) {
    std::map<std::string, TSkinColors> elements;
    std::string name;
    std::string section;
    while (!text.empty()) {
        // CR and LF each end a line, so CR LF yields an extra empty line, which is skipped below.
        std::size_t eol = text.find_first_of("\r\n");
        std::string_view line = Trim(text.substr(0, eol));
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        // A line with both brackets has at least two characters, so the subtraction cannot wrap.
        if (line.front() == '[' && line.back() == ']') {
            section = Lower(Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            continue;
        }
        std::string key = Lower(Trim(line.substr(0, eq)));
        std::string_view value = Trim(line.substr(eq + 1));
        if (section == "skin" && key == "name") {
            name = std::string(value);
        } else if (section == "colors") {
            std::size_t comma = value.find(',');
            TSkinColors colors;
            // One bad colour drops the whole line, so an element is never stored half parsed.
            if (comma == std::string_view::npos ||
                !ParseSkinColor(value.substr(0, comma), colors.Foreground) ||
                !ParseSkinColor(value.substr(comma + 1), colors.Background)) {
                continue;
            }
            elements[key] = colors;
        }
    }
    elements_ = std::move(elements);
    name_ = std::move(name);
    Changed();
}

void TSkinData::LoadFromFile(const std::string& path) {
    std::string text = ReadFile(path);
    LoadFromText(text);
    fileName_ = path;
}

void TSkinData::LoadFromCompressedFile(const std::string& path) {
    std::string text = DecompressSkin(ReadFile(path));
    LoadFromText(text);
    fileName_ = path;
}

// Falls back twice: to the "default" element, then to black on white when the skin has no default
// either.
TSkinColors TSkinData::Element(std::string_view name) const {
    auto it = elements_.find(Lower(name));
    if (it != elements_.end()) {
        return it->second;
    }
    it = elements_.find("default");
    return it != elements_.end() ? it->second : TSkinColors{};
}

bool TSkinData::HasElement(std::string_view name) const {
    return elements_.count(Lower(name)) != 0;
}

// Runs after the new values are in place, so OnChange reads the new colours. Without a driver
// there is nothing to repaint.
void TSkinData::Changed() {
    if (TUIDriver* driver = Application().ExistingDriver()) {
        driver->Invalidate(nullptr);
    }
    if (OnChange) {
        OnChange(*this);
    }
}

} // namespace lexmend::ui
