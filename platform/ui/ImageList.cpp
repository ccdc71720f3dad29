/*
 * Decodes uncompressed BMP data into a grid of colours and keeps same-size images with one
 * transparency flag per pixel. LoadFromBmp checks the header, palette and pixel extent against the
 * data size before reading them, builds the picture in a local bitmap and moves it into place at
 * the end. AddMasked derives the flags from a colour and passes them to Add, which enforces the
 * list's size. Pixels and flags share one layout, y * width + x, counted from the top row.
 */
#include "platform/ui/ImageList.h"

#include <cstdint>

#include "platform/Resources.h"

namespace lexmend::ui {

namespace {
std::uint32_t U32(std::string_view d, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 3])) << 24;
}
std::uint16_t U16(std::string_view d, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(d[at]) |
                                      static_cast<unsigned char>(d[at + 1]) << 8);
}
} // namespace

TBitmap::TBitmap(int width, int height, TColor fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
      pixels_(static_cast<std::size_t>(width_) * height_, fill) {}

bool TBitmap::LoadFromBmp(std::string_view d) {
    *this = TBitmap();
    // A 14-byte file header and a 40-byte info header make 54, which covers the fixed offsets read
    // below.
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') {
        return false;
    }
    std::uint32_t dataOffset = U32(d, 10);
    std::uint32_t headerSize = U32(d, 14);
    if (headerSize < 40 || 14 + static_cast<std::uint64_t>(headerSize) > d.size()) {
        return false;
    }
    auto w = static_cast<std::int32_t>(U32(d, 18));
    auto h = static_cast<std::int32_t>(U32(d, 22));
    std::uint16_t bpp = U16(d, 28);
    std::uint32_t compression = U32(d, 30);
    std::uint32_t colorsUsed = U32(d, 46);
    // A positive height means the rows are stored from the bottom up, a negative one from the top
    // down.
    bool bottomUp = h > 0;
    if (h < 0) {
        h = -h;
    }
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || compression != 0 ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)) {
        return false;
    }
    std::vector<TColor> palette;
    if (bpp <= 8) {
        // A count of 0 stands for the full palette, for example 16 entries at 4 bits per pixel.
        std::uint32_t n = colorsUsed ? colorsUsed : (1u << bpp);
        if (n > 256u) {
            return false;
        }
        std::uint64_t at = 14 + static_cast<std::uint64_t>(headerSize);
        if (at + 4ull * n > d.size()) {
            return false;
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            // Palette entries take 4 bytes, in the order blue, green, red, unused.
            std::size_t p = at + 4 * i;
            palette.push_back(RGB(static_cast<unsigned char>(d[p + 2]),
                                  static_cast<unsigned char>(d[p + 1]),
                                  static_cast<unsigned char>(d[p])));
        }
    }
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32
    // = 4, so 16 bytes.
    std::uint64_t rowBytes = ((static_cast<std::uint64_t>(w) * bpp + 31) / 32) * 4;
    if (dataOffset + rowBytes * h > d.size()) {
        return false;
    }
    TBitmap out(w, h);
    for (int y = 0; y < h; ++y) {
        std::size_t row = dataOffset + rowBytes * (bottomUp ? h - 1 - y : y);
        for (int x = 0; x < w; ++x) {
            TColor c;
            if (bpp >= 24) {
                std::size_t p = row + static_cast<std::size_t>(x) * (bpp / 8);
                c = RGB(static_cast<unsigned char>(d[p + 2]), static_cast<unsigned char>(d[p + 1]),
                        static_cast<unsigned char>(d[p]));
            } else {
                std::size_t bit = static_cast<std::size_t>(x) * bpp;
                unsigned char byte = static_cast<unsigned char>(d[row + bit / 8]);
                // The leftmost pixel sits in the high bits. At 4 bits per pixel, x = 1 gives bit 4
                // and a shift of 0, which takes the low half of the byte.
                unsigned index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                if (index >= palette.size()) {
                    return false;
                }
                c = palette[index];
            }
            out.SetPixel(x, y, c);
        }
    }
    *this = std::move(out);
    return true;
}

bool TBitmap::LoadFromResourceName(std::string_view name) {
    auto data = FindResource(name);
    return data && LoadFromBmp(*data);
}

TImageList::TImageList() = default;

void TImageList::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
    // Stored images must go, since their masks are indexed with the list's width.
    images_.clear();
}

int TImageList::Add(const TBitmap& image, const std::vector<bool>& transparent) {
    if (image.Width() != width_ || image.Height() != height_ ||
        transparent.size() != static_cast<std::size_t>(width_) * height_) {
        return -1;
    }
    images_.push_back({image, transparent});
    return Count() - 1;
}

int TImageList::AddMasked(const TBitmap& image, TColor transparent) {
    std::vector<bool> mask(static_cast<std::size_t>(image.Width()) * image.Height());
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            mask[static_cast<std::size_t>(y) * image.Width() + x] =
                image.Pixel(x, y) == transparent;
        }
    }
    // A bitmap of another size has a mask of its own size here, and Add turns it down with -1.
    return Add(image, mask);
}

bool TImageList::Transparent(int index, int x, int y) const {
    return images_.at(index).mask.at(static_cast<std::size_t>(y) * width_ + x);
}

void TImageList::Delete(int index) {
    if (index >= 0 && index < Count()) {
        // Later images move down by one index.
        images_.erase(images_.begin() + index);
    }
}

} // namespace lexmend::ui
