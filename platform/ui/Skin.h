// Skins: colour themes for the terminal. A skin is an ini-style text
// ([Skin] Name=..., [Colors] element=foreground,background), stored as a
// file (.ini), or compressed with zlib as a package (.skn, .bskn); the
// built-in skin is the resource "skin.ini". Forms and controls point at
// the skin data they use through their SkinData and CtrlSkinData
// properties; loading another skin invalidates every form.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/ui/Component.h"
#include "platform/ui/UITypes.h"

namespace lexmend::ui {

struct TSkinColors {
    TColor Foreground = clBlack;
    TColor Background = clWhite;
    friend bool operator==(const TSkinColors&, const TSkinColors&) = default;
};

// A compressed skin kept inside a component (the built-in one by default).
class TCompressedStoredSkin : public TComponent {
public:
    TCompressedStoredSkin();
    // The stored skin text (already decompressed).
    const std::string& SkinText() const { return text_; }
    // Loads a compressed package file; throws Exception when unreadable.
    void LoadFromCompressedFile(const std::string& path);
    void SetSkinText(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};

class TSkinData : public TComponent {
public:
    TSkinData();
    // The skin description text (ini form). Bad lines are skipped.
    void LoadFromText(std::string_view text);
    // A skin description file; throws Exception when it cannot be read.
    void LoadFromFile(const std::string& path);
    // A compressed package; throws Exception when it cannot be read or
    // decompressed.
    void LoadFromCompressedFile(const std::string& path);
    void LoadFromStoredSkin(const TCompressedStoredSkin& stored) {
        LoadFromText(stored.SkinText());
    }
    const std::string& SkinName() const { return name_; }
    const std::string& FileName() const { return fileName_; }
    // The colours of an element ("form", "button", "edit", "selection",
    // "misspelled", ...; letter case ignored); the "default" element for
    // one the skin does not name.
    TSkinColors Element(std::string_view name) const;
    bool HasElement(std::string_view name) const;
    std::function<void(TSkinData&)> OnChange;

private:
    void Changed();
    std::string name_;
    std::string fileName_;
    std::map<std::string, TSkinColors> elements_; // lower-case names
};

// zlib data to text; throws Exception for damaged data or when the result
// would pass `limit` bytes.
std::string DecompressSkin(std::string_view data, std::size_t limit = 16 << 20);
std::string CompressSkin(std::string_view text);
// "#RRGGBB" or a colour name ("black", "navy", "white", ...); false when
// unknown.
bool ParseSkinColor(std::string_view text, TColor& color);

} // namespace lexmend::ui
