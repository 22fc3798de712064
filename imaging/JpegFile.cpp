// Turning the thumbnail's BMP file into the page's JPEG file. The JPEG is
// encoded in memory and written under a temporary name in the same folder,
// then renamed over the JPEG name: an earlier JPEG of that name is replaced
// only by a complete new one, never left empty or cut short.
#include "imaging/FileIo.h"
#include "imaging/ImageFiles.h"

#include <cstdio>
#include <string>

namespace {

// Replaces `path` with a file holding exactly `bytes`.
void ReplaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::string temporaryPath;
    FilePtr file = CreateFileBeside(path, ".tmp", path, temporaryPath);
    TemporaryFile temporary(temporaryPath);
    WriteBytes(file.get(), bytes.data(), bytes.size());
    FinishWriting(std::move(file), true);
    if (std::rename(temporary.Path().c_str(), path.c_str()) != 0) {
        RaiseCannotCreate(path);
    }
    temporary.Keep();
}

} // namespace

std::string JpegNameOf(const std::string& bmpName) {
    const std::size_t slash = bmpName.rfind('/');
    const std::size_t dot = bmpName.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? bmpName.substr(0, dot) : bmpName) + ".jpg";
}

void ConvertBmpToJpeg(const std::string& bmpName) {
    ConvertBmpToJpeg(bmpName, JpegNameOf(bmpName));
}

void ConvertBmpToJpeg(const std::string& bmpName, const std::string& jpegName) {
    const Bitmap picture = ReadBmpFile(bmpName);
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(picture);
    ReplaceFile(jpegName, jpeg);
}
