// Turning the thumbnail's BMP file into the page's JPEG file. The JPEG is
// encoded in memory and written under a temporary name in the same folder,
// then renamed over the JPEG name: an earlier JPEG of that name is replaced
// only by a complete new one, never left empty or cut short.
#include "imaging/FileIo.h"
#include "imaging/ImageFiles.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Creates a file of a new name beside `finalPath`. A short name, so that a
// long page name still has room for it.
FilePtr CreateTemporaryBeside(const std::string& finalPath, std::string& temporaryPath) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        temporaryPath = FolderOf(finalPath) + ".sayfoto-" + std::to_string(::getpid()) + "-" +
                        std::to_string(counter++) + ".tmp";
        FilePtr file = CreateNewFile(temporaryPath, finalPath);
        if (file) {
            return file;
        }
    }
    errno = EEXIST;
    RaiseCannotCreate(finalPath);
}

// Replaces `path` with a file holding exactly `bytes`.
void ReplaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::string temporaryPath;
    FilePtr file = CreateTemporaryBeside(path, temporaryPath);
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
    const Bitmap picture = ReadBmpFile(bmpName);
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(picture);
    ReplaceFile(JpegNameOf(bmpName), jpeg);
}
