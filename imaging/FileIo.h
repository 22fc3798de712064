#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

// Thin owners and checked calls for the image files. Every failure becomes
// the program's error with the user-visible text.

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A file the program has written that is removed again when this goes out of
// scope, unless it is kept: a file of a step that failed, or one that has
// served its purpose, never stays behind.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty()) {
            std::remove(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return path_; }
    void Keep() { path_.clear(); }

private:
    std::string path_;
};

// Raises "Cannot create file \"%s\". %s" with the system's text for errno; a
// FileNameError when the name itself is what the file system refuses.
[[noreturn]] void RaiseCannotCreate(const std::string& path);

// Creates `path`, or empties it if it exists. Raises "Cannot create file \"%s\". %s".
FilePtr CreateFileForWriting(const std::string& path);

// Creates `path` only if no file of that name exists yet; null (with errno
// EEXIST) if one does. Raises "Cannot create file \"%s\". %s" naming
// `shownPath` on any other failure.
FilePtr CreateNewFile(const std::string& path, const std::string& shownPath);

// Creates a file of a new name of its own in the folder of `besidePath`
// (".sayfoto-<process>-<count>" and `extension`): never a file that exists,
// a user's or another run's. Its name goes to `path`. Raises "Cannot create
// file \"%s\". %s" naming `shownPath`.
FilePtr CreateFileBeside(const std::string& besidePath, const char* extension,
                         const std::string& shownPath, std::string& path);

// Raises "Cannot open file \"%s\". %s".
FilePtr OpenFileForReading(const std::string& path);

// Writes all `size` bytes or raises "Stream write error".
void WriteBytes(std::FILE* file, const void* data, std::size_t size);

// Flushes what is still buffered and closes the file; raises "Stream write
// error" if any of it could not be written. With `syncToDisk` the data is on
// the disk before this returns.
void FinishWriting(FilePtr file, bool syncToDisk);

// Reads exactly `size` bytes; false on a short read.
bool ReadBytes(std::FILE* file, void* data, std::size_t size);

// The size of an open file in bytes, or -1.
long long FileSizeOf(std::FILE* file);
