#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

// An in-memory picture of width x height pixels, 8 bits per RGB channel.
// A new Bitmap is empty (0 x 0); giving it a size makes every pixel white.
// Copies are independent. Pixels are stored row by row, top row first, each
// as 0xffRRGGBB (the layout of QImage::Format_RGB32), so that a row can be
// read with plain memory access.
class Bitmap {
public:
    using Pixel = std::uint32_t;

    Bitmap() = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }

    // Resizing keeps no picture: every pixel becomes white. A negative size,
    // or one whose pixels cannot be allocated, raises an Error and leaves the
    // Bitmap as it was.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);

    // Whether a Bitmap of this size may be built: not negative, and its
    // pixels within the program's limit of 2 GiB.
    static bool IsValidSize(std::int64_t width, std::int64_t height);

    Pixel PixelAt(int x, int y) const { return pixels_[Index(x, y)]; }
    void SetPixel(int x, int y, Pixel colour) { pixels_[Index(x, y)] = colour; }
    const Pixel* Row(int y) const { return pixels_.data() + Index(0, y); }
    Pixel* Row(int y) { return pixels_.data() + Index(0, y); }

    static constexpr Pixel Rgb(int red, int green, int blue) {
        return 0xff000000u | (static_cast<Pixel>(red) << 16) | (static_cast<Pixel>(green) << 8) |
               static_cast<Pixel>(blue);
    }
    static constexpr int Red(Pixel colour) { return static_cast<int>((colour >> 16) & 0xff); }
    static constexpr int Green(Pixel colour) { return static_cast<int>((colour >> 8) & 0xff); }
    static constexpr int Blue(Pixel colour) { return static_cast<int>(colour & 0xff); }
    static constexpr Pixel White = 0xffffffffu; // Rgb(255, 255, 255)

    // Conversions to and from the toolkit's image (for the preview and the
    // screen capture). FromImage takes any format and keeps only RGB.
    QImage ToImage() const;
    static Bitmap FromImage(const QImage& image);

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
};
