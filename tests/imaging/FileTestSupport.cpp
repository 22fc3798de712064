/*
 * Lets the image file tests look at and alter files as raw bytes, compare colours and collect
 * error messages. A test typically reads a written file into Bytes, checks or changes header words
 * in place, and writes the bytes back for the code under test to read. Failures come back as plain
 * text, either directly or from a forked child through a pipe, so a test can compare the whole
 * message.
 */
#include "FileTestSupport.h"

#include <QDir>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Reads the lowest byte first, so 54, 0, 0, 0 gives 54. The caller must make sure that at + 3 is
// inside the bytes. The top byte is made unsigned before the shift because 0x80 or more would not
// fit a signed int.
std::uint32_t Get32(const Bytes& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int shift = 0; shift < 4; ++shift) {
        bytes[at + shift] = static_cast<std::uint8_t>(value >> (8 * shift));
    }
}

// Red, green, blue and black quarters: shows orientation and channel order.
Bitmap Quadrants(int width, int height) {
    Bitmap picture;
    picture.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            picture.SetPixel(x, y,
                             bottom ? (right ? Bitmap::Rgb(0, 0, 0) : Bitmap::Rgb(0, 0, 255))
                                    : (right ? Bitmap::Rgb(0, 255, 0) : Bitmap::Rgb(255, 0, 0)));
        }
    }
    return picture;
}

// An exception not derived from std::exception passes through to the caller.
std::string ErrorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

// Runs `work` in a child process whose files may not grow beyond
// `limitBytes` (writes past it fail with EFBIG), and returns the error it
// raised. The limit stays in the child.
std::string ErrorUnderFileSizeLimit(rlim_t limitBytes, const std::function<void()>& work) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return "pipe failed";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // By default SIGXFSZ would kill the child at the limit; ignored, it lets the write fail
        // with an error that work can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string message = ErrorOf(work);
        // The child has to leave through _exit below: returning would run the remaining tests a
        // second time in the copy.
        const ssize_t written = ::write(channel[1], message.data(), message.size());
        ::_exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string message;
    char buffer[256];
    // The read ends when the last write end is closed, which is why the parent closed its own
    // first. Reading comes before waitpid so that a long message cannot block the child on a full
    // pipe.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        message.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return message;
}

bool ColourNear(Bitmap::Pixel actual, Bitmap::Pixel expected, int tolerance) {
    return std::abs(Bitmap::Red(actual) - Bitmap::Red(expected)) <= tolerance &&
           std::abs(Bitmap::Green(actual) - Bitmap::Green(expected)) <= tolerance &&
           std::abs(Bitmap::Blue(actual) - Bitmap::Blue(expected)) <= tolerance;
}

// Hidden files are listed so that a leftover with a leading dot shows up; folders are not. Names
// come sorted, so tests can compare whole lists.
QStringList ImageFiles::FolderEntries() const {
    return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}
