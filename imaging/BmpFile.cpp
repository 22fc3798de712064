// The thumbnail's BMP file: written by the program, read back at once for the
// JPEG encoder. The reader checks every size in the headers against the file
// before it reads or allocates anything, so a damaged file fails cleanly.
#include "common/Error.h"
#include "imaging/FileIo.h"
#include "imaging/ImageFiles.h"

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::size_t HeadersSize = FileHeaderSize + InfoHeaderSize;

using Headers = std::array<std::uint8_t, HeadersSize>;

void Put16(Headers& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(Headers& bytes, std::size_t at, std::uint32_t value) {
    Put16(bytes, at, value & 0xffff);
    Put16(bytes, at + 2, value >> 16);
}

std::uint32_t Get16(const Headers& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8);
}

std::uint32_t Get32(const Headers& bytes, std::size_t at) {
    return Get16(bytes, at) | (Get16(bytes, at + 2) << 16);
}

// Each row is padded to a multiple of 4 bytes.
std::uint64_t RowStride(std::uint64_t width, unsigned bitsPerPixel) {
    return (width * bitsPerPixel / 8 + 3) / 4 * 4;
}

[[noreturn]] void RaiseNotValid() {
    throw Error("Bitmap image is not valid");
}

Headers MakeHeaders(const Bitmap& bitmap, unsigned bitsPerPixel) {
    const std::uint64_t imageSize =
        RowStride(static_cast<std::uint64_t>(bitmap.Width()), bitsPerPixel) *
        static_cast<std::uint64_t>(bitmap.Height());
    Headers bytes{};
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<std::uint32_t>(HeadersSize + imageSize));
    Put32(bytes, 10, HeadersSize); // pixel data offset: no colour table
    Put32(bytes, 14, InfoHeaderSize);
    Put32(bytes, 18, static_cast<std::uint32_t>(bitmap.Width()));
    Put32(bytes, 22, static_cast<std::uint32_t>(bitmap.Height())); // positive: bottom row first
    Put16(bytes, 26, 1);                                           // planes
    Put16(bytes, 28, bitsPerPixel);
    Put32(bytes, 30, 0); // no compression
    Put32(bytes, 34, static_cast<std::uint32_t>(imageSize));
    return bytes; // resolution and colour counts stay 0
}

// Blue, green, red (and an unused fourth byte at 32 bits), padding zeroed.
void PackRow(const Bitmap::Pixel* pixels, int width, unsigned bytesPerPixel,
             std::vector<std::uint8_t>& row) {
    std::uint8_t* out = row.data();
    for (int x = 0; x < width; ++x, out += bytesPerPixel) {
        out[0] = static_cast<std::uint8_t>(Bitmap::Blue(pixels[x]));
        out[1] = static_cast<std::uint8_t>(Bitmap::Green(pixels[x]));
        out[2] = static_cast<std::uint8_t>(Bitmap::Red(pixels[x]));
    }
}

void UnpackRow(const std::vector<std::uint8_t>& row, int width, unsigned bytesPerPixel,
               Bitmap::Pixel* pixels) {
    const std::uint8_t* in = row.data();
    for (int x = 0; x < width; ++x, in += bytesPerPixel) {
        pixels[x] = Bitmap::Rgb(in[2], in[1], in[0]);
    }
}

void CheckDepth(int bitsPerPixel) {
    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        throw Error("Unsupported BMP depth " + std::to_string(bitsPerPixel));
    }
}

// Writes the picture into `file`, created as `path`. Part of a picture is no
// picture: a file whose writing fails goes again.
void WriteInto(FilePtr file, const std::string& path, const Bitmap& bitmap, int bitsPerPixel) {
    const auto depth = static_cast<unsigned>(bitsPerPixel);
    TemporaryFile written(path);
    const Headers headers = MakeHeaders(bitmap, depth);
    WriteBytes(file.get(), headers.data(), headers.size());
    std::vector<std::uint8_t> row(RowStride(static_cast<std::uint64_t>(bitmap.Width()), depth));
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        PackRow(bitmap.Row(y), bitmap.Width(), depth / 8, row);
        WriteBytes(file.get(), row.data(), row.size());
    }
    FinishWriting(std::move(file), false);
    written.Keep();
}

} // namespace

void WriteBmpFile(const Bitmap& bitmap, const std::string& path, int bitsPerPixel) {
    CheckDepth(bitsPerPixel);
    WriteInto(CreateFileForWriting(path), path, bitmap, bitsPerPixel);
}

std::string WriteBmpFileBeside(const Bitmap& bitmap, const std::string& pagePath,
                               int bitsPerPixel) {
    CheckDepth(bitsPerPixel);
    std::string path;
    FilePtr file = CreateFileBeside(pagePath, ".bmp", pagePath, path);
    WriteInto(std::move(file), path, bitmap, bitsPerPixel);
    return path;
}

Bitmap ReadBmpFile(const std::string& path) {
    FilePtr file = OpenFileForReading(path);
    const long long fileSize = FileSizeOf(file.get());
    if (fileSize == 0) {
        return {};
    }
    Headers headers{};
    if (fileSize < 2 || !ReadBytes(file.get(), headers.data(), 2) || headers[0] != 'B' ||
        headers[1] != 'M') {
        RaiseNotValid();
    }
    if (fileSize < static_cast<long long>(HeadersSize) ||
        !ReadBytes(file.get(), headers.data() + 2, HeadersSize - 2)) {
        RaiseNotValid();
    }
    const std::uint32_t pixelOffset = Get32(headers, 10);
    const std::uint32_t infoSize = Get32(headers, 14);
    const auto width = static_cast<std::int32_t>(Get32(headers, 18));
    const auto height = static_cast<std::int32_t>(Get32(headers, 22));
    const std::uint32_t depth = Get16(headers, 28);
    if (infoSize < InfoHeaderSize || Get16(headers, 26) != 1 || (depth != 24 && depth != 32) ||
        Get32(headers, 30) != 0 || width < 0 || height == INT32_MIN) {
        RaiseNotValid();
    }
    // A negative height stores the rows top first.
    const bool bottomUp = height > 0;
    const int rows = bottomUp ? height : -height;
    const std::uint64_t stride = RowStride(static_cast<std::uint64_t>(width), depth);
    // A row longer than the file cannot be in it, whatever the height says:
    // a picture of no rows and a huge width would otherwise have a row of
    // that width allocated before anything is read.
    if (!Bitmap::IsValidSize(width, rows) || pixelOffset < FileHeaderSize + infoSize ||
        stride > static_cast<std::uint64_t>(fileSize) ||
        pixelOffset + stride * static_cast<std::uint64_t>(rows) >
            static_cast<std::uint64_t>(fileSize) ||
        std::fseek(file.get(), static_cast<long>(pixelOffset), SEEK_SET) != 0) {
        RaiseNotValid();
    }

    Bitmap bitmap;
    bitmap.SetSize(width, rows);
    std::vector<std::uint8_t> row(stride);
    for (int stored = 0; stored < rows; ++stored) {
        if (!ReadBytes(file.get(), row.data(), row.size())) {
            RaiseNotValid();
        }
        UnpackRow(row, width, depth / 8, bitmap.Row(bottomUp ? rows - 1 - stored : stored));
    }
    return bitmap;
}
