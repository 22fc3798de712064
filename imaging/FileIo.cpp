/*
 * Wraps C stdio so that a failed create, open, write or close throws, while a short read or
 * unknown size comes back as a return value. Creation failures travel through errno, from which
 * RaiseCannotCreate takes both the message text and the exception type, so it must still hold the
 * failure's code there. Writers end with FinishWriting, because buffered data can still fail after
 * WriteBytes succeeds.
 */
#include "imaging/FileIo.h"

#include "common/Error.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemText() {
    return std::strerror(errno);
}

[[noreturn]] void RaiseWriteError() {
    throw Error("Stream write error");
}

} // namespace

void RaiseCannotCreate(const std::string& path) {
    const std::string message = "Cannot create file \"" + path + "\". " + SystemText();
    if (errno == ENAMETOOLONG || errno == EILSEQ) {
        throw FileNameError(message);
    }
    throw Error(message);
}

FilePtr CreateFileForWriting(const std::string& path) {
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        RaiseCannotCreate(path);
    }
    return file;
}

FilePtr CreateNewFile(const std::string& path, const std::string& shownPath) {
    FilePtr file(std::fopen(path.c_str(), "wbx"));
    // Mode "x" makes the existence check and the creation one step; a taken name returns null so
    // that CreateFileBeside can try the next.
    if (!file && errno != EEXIST) {
        RaiseCannotCreate(shownPath);
    }
    return file;
}

// A short name, so that a long page name still has room for it.
FilePtr CreateFileBeside(const std::string& besidePath, const char* extension,
                         const std::string& shownPath, std::string& path) {
    static unsigned counter = 0;
    const std::size_t slash = besidePath.rfind('/');
    // "a/b.bmp" gives "a/"; a bare name gives an empty folder, hence the current directory.
    const std::string folder =
        slash == std::string::npos ? std::string() : besidePath.substr(0, slash + 1);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        path = folder + ".sayfoto-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
               extension;
        FilePtr file = CreateNewFile(path, shownPath);
        if (file) {
            return file;
        }
    }
    // RaiseCannotCreate reads errno, so it is set again after the last attempt.
    errno = EEXIST;
    RaiseCannotCreate(shownPath);
}

FilePtr OpenFileForReading(const std::string& path) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        throw Error("Cannot open file \"" + path + "\". " + SystemText());
    }
    return file;
}

void WriteBytes(std::FILE* file, const void* data, std::size_t size) {
    if (size != 0 && std::fwrite(data, 1, size, file) != size) {
        RaiseWriteError();
    }
}

void FinishWriting(FilePtr file, bool syncToDisk) {
    // fflush must come before fsync, which sees only what has left the stdio buffer.
    const bool flushed =
        std::fflush(file.get()) == 0 && (!syncToDisk || ::fsync(fileno(file.get())) == 0);
    // Closes even after a failed flush; release() keeps FilePtr from closing the file a second
    // time.
    const bool closed = std::fclose(file.release()) == 0;
    if (!flushed || !closed) {
        RaiseWriteError();
    }
}

bool ReadBytes(std::FILE* file, void* data, std::size_t size) {
    return size == 0 || std::fread(data, 1, size, file) == size;
}

long long FileSizeOf(std::FILE* file) {
    struct stat status {};
    if (::fstat(fileno(file), &status) != 0) {
        // ReadBmpFile rejects -1 as too short, whereas 0 would read as an empty Bitmap.
        return -1;
    }
    return static_cast<long long>(status.st_size);
}
