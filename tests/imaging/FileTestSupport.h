#pragma once

#include "imaging/Bitmap.h"

#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

// Helpers for the tests of the image files: raw bytes, a picture that shows
// orientation and channel order, and a fresh folder per test.

using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);
std::uint32_t Get32(const Bytes& bytes, std::size_t at);
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value);

// Red, green, blue and black quarters.
Bitmap Quadrants(int width, int height);

// The message of the error `work` raised, or "" if none.
std::string ErrorOf(const std::function<void()>& work);

// Runs `work` in a child process whose files may not grow beyond
// `limitBytes` (writes past it fail with EFBIG), and returns the error it
// raised. The limit stays in the child.
std::string ErrorUnderFileSizeLimit(rlim_t limitBytes, const std::function<void()>& work);

bool ColourNear(Bitmap::Pixel actual, Bitmap::Pixel expected, int tolerance = 8);

class ImageFiles : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return folder_.filePath(name).toStdString(); }
    QStringList FolderEntries() const;

    QTemporaryDir folder_;
};
