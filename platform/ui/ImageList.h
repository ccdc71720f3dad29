// Bitmaps (32-bit colour pixels, read from uncompressed BMP data) and image
// lists of same-size images with masks; a masked image treats one colour
// as transparent.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/UITypes.h"

namespace lexmend::ui {

class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int width, int height, TColor fill = clBlack);
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    TColor Pixel(int x, int y) const {
        return pixels_.at(static_cast<std::size_t>(y) * width_ + x);
    }
    void SetPixel(int x, int y, TColor c) {
        pixels_.at(static_cast<std::size_t>(y) * width_ + x) = c;
    }
    // BMP file data (1, 4, 8, 24 or 32 bits per pixel, uncompressed);
    // false, leaving the bitmap empty, for anything else.
    bool LoadFromBmp(std::string_view data);
    // The resource of that name in BMP form; false when missing or invalid.
    bool LoadFromResourceName(std::string_view name);

private:
    int width_ = 0, height_ = 0;
    std::vector<TColor> pixels_;
};

class TImageList : public TComponent {
public:
    TImageList();
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetSize(int width, int height);
    int Count() const { return static_cast<int>(images_.size()); }
    // Adds an image with a mask in which true marks transparent pixels;
    // returns its index, or -1 when the bitmap does not have the list's size.
    int Add(const TBitmap& image, const std::vector<bool>& transparent);
    // Adds an image whose pixels of colour `transparent` are see-through.
    int AddMasked(const TBitmap& image, TColor transparent);
    const TBitmap& Image(int index) const { return images_.at(index).image; }
    bool Transparent(int index, int x, int y) const;
    void Delete(int index);
    void Clear() { images_.clear(); }

private:
    struct Entry {
        TBitmap image;
        std::vector<bool> mask;
    };
    int width_ = 16, height_ = 16;
    std::vector<Entry> images_;
};

} // namespace lexmend::ui
