#include "imaging/Bitmap.h"

#include "common/Error.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// Pictures larger than this (2 GiB of pixels) are refused before any memory
// is asked for: no screen or thumbnail comes near it, and a typing slip in the
// size fields must not bring the machine down.
constexpr std::uint64_t MaxPixelBytes = std::uint64_t{1} << 31;

} // namespace

bool Bitmap::IsValidSize(std::int64_t width, std::int64_t height) {
    if (width < 0 || height < 0) {
        return false;
    }
    const auto bytes =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * sizeof(Pixel);
    return bytes <= MaxPixelBytes;
}

void Bitmap::SetWidth(int width) {
    SetSize(width, height_);
}

void Bitmap::SetHeight(int height) {
    SetSize(width_, height);
}

void Bitmap::SetSize(int width, int height) {
    if (!IsValidSize(width, height)) {
        throw Error("Invalid bitmap size " + std::to_string(width) + "x" + std::to_string(height));
    }
    std::vector<Pixel> pixels;
    try {
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), White);
    } catch (const std::bad_alloc&) {
        throw Error("Out of memory for a bitmap of " + std::to_string(width) + "x" +
                    std::to_string(height));
    }
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
}

QImage Bitmap::ToImage() const {
    QImage image(width_, height_, QImage::Format_RGB32);
    for (int y = 0; y < height_; ++y) {
        std::memcpy(image.scanLine(y), Row(y), static_cast<std::size_t>(width_) * sizeof(Pixel));
    }
    return image;
}

Bitmap Bitmap::FromImage(const QImage& image) {
    const QImage rgb = image.format() == QImage::Format_RGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    Bitmap bitmap;
    bitmap.SetSize(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const Pixel*>(rgb.constScanLine(y));
        Pixel* row = bitmap.Row(y);
        for (int x = 0; x < rgb.width(); ++x) {
            row[x] = line[x] | 0xff000000u; // only the colour counts
        }
    }
    return bitmap;
}
