// The BMP and JPEG files on a real file system, decoded back with libjpeg.
#include "imaging/ImageFiles.h"
#include "JpegDecode.h"
#include "ReferenceShrink.h"
#include "common/Error.h"

#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <jerror.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives no bytes, the same as an empty one.
Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation matters when a damaged file is shorter than the good one it replaces: without it the
// old tail would remain.
void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Puts four bytes together with the lowest first: 0x58, 0x02, 0, 0 gives 600. The offset is not
// checked against the size, so callers check the size first.
std::uint32_t Get32(const Bytes& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// Writes the lowest byte first, the reverse of Get32, and needs four existing bytes at the offset
// because it does not grow the vector.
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
            // With an odd side the extra column or row goes to the right or bottom quarter: at
            // width 201 the right half starts at 100 and has 101 columns.
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            picture.SetPixel(x, y,
                             bottom ? (right ? Bitmap::Rgb(0, 0, 0) : Bitmap::Rgb(0, 0, 255))
                                    : (right ? Bitmap::Rgb(0, 255, 0) : Bitmap::Rgb(255, 0, 0)));
        }
    }
    return picture;
}

// An empty result means that nothing was thrown, so comparing with a full message also fails when
// work unexpectedly succeeds.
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
    // The child starts with a copy of the test's memory but works on the same file system, so the
    // parent can inspect the files it leaves behind.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The signal's default action ends the process; ignoring it turns the overrun into a
        // failed write that the code under test has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string message = ErrorOf(work);
        // The exit code tells the parent whether the whole message went into the pipe. Leaving
        // with _exit also keeps the child from going on with the parent's tests.
        const ssize_t written = ::write(channel[1], message.data(), message.size());
        ::_exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string message;
    char buffer[256];
    // End of file arrives once both processes have closed the write end, so the parent must close
    // its copy before this loop or it would wait forever.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        message.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that crashed or could not send its message in full fails the test here, even if the
    // text that did arrive looks right.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return message;
}

// The tolerance applies to each channel separately and includes its limit: at 8, a red of 247
// still matches 255. JPEG is lossy, so exact comparison would not do.
bool ColourNear(Bitmap::Pixel actual, Bitmap::Pixel expected, int tolerance = 8) {
    return std::abs(Bitmap::Red(actual) - Bitmap::Red(expected)) <= tolerance &&
           std::abs(Bitmap::Green(actual) - Bitmap::Green(expected)) <= tolerance &&
           std::abs(Bitmap::Blue(actual) - Bitmap::Blue(expected)) <= tolerance;
}

class ImageFiles : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return folder_.filePath(name).toStdString(); }
    // Hidden files are included so that a temporary file with a leading dot would be noticed.
    // Folders are left out, which one test below relies on.
    QStringList FolderEntries() const {
        return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // GoogleTest builds a new fixture object for each test, so this folder starts empty and is
    // removed with its contents afterwards.
    QTemporaryDir folder_;
};

// Expected sizes are written out as numbers rather than computed in the test, so an error in the
// padding rule cannot cancel itself out.
struct BmpSizeCase {
    int width, height, bitsPerPixel;
    std::size_t fileSize, stride;
};

class BmpLayout : public ImageFiles, public ::testing::WithParamInterface<BmpSizeCase> {};

TEST_P(BmpLayout, HeadersAndBottomUpPaddedRows) {
    const BmpSizeCase& size = GetParam();
    Bitmap picture = Quadrants(size.width, size.height);
    // Bottom-up storage puts this pixel at offset 54, right behind the headers, where its bytes
    // must read 3, 2, 1.
    picture.SetPixel(0, size.height - 1, Bitmap::Rgb(1, 2, 3)); // bottom-left
    const std::string path = PathOf("page.bmp");
    WriteBmpFile(picture, path, size.bitsPerPixel);

    const Bytes bytes = ReadBytes(path);
    // Must hold before the header offsets are read; on a shorter file those reads would run
    // outside the vector.
    ASSERT_EQ(bytes.size(), size.fileSize);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(Get32(bytes, 2), size.fileSize);
    EXPECT_EQ(Get32(bytes, 6), 0u); // reserved
    EXPECT_EQ(Get32(bytes, 10), 54u);
    EXPECT_EQ(Get32(bytes, 14), 40u);
    EXPECT_EQ(Get32(bytes, 18), static_cast<std::uint32_t>(size.width));
    EXPECT_EQ(Get32(bytes, 22), static_cast<std::uint32_t>(size.height));
    // The low 16 bits are the plane count and the high 16 bits the pixel depth: for 32 bits the
    // word is 0x00200001.
    EXPECT_EQ(Get32(bytes, 26), 1u | (static_cast<std::uint32_t>(size.bitsPerPixel) << 16));
    EXPECT_EQ(Get32(bytes, 30), 0u); // no compression
    EXPECT_EQ(Get32(bytes, 34), size.stride * size.height);
    for (std::size_t at = 38; at < 54; at += 4) {
        EXPECT_EQ(Get32(bytes, at), 0u) << at;
    }
    // The first stored row is the bottom one, blue-green-red.
    EXPECT_EQ(bytes[54], 3);
    EXPECT_EQ(bytes[55], 2);
    EXPECT_EQ(bytes[56], 1);
    // This is the row length before padding: 201 * 24 / 8 = 603 of the 604 stored bytes. The bytes
    // from there to the stride must be zero.
    const std::size_t used = static_cast<std::size_t>(size.width) * size.bitsPerPixel / 8;
    for (std::size_t pad = used; pad < size.stride; ++pad) {
        EXPECT_EQ(bytes[54 + pad], 0) << pad;
    }

    // The comparison stops at the first differing pixel, since an error in the row order or stride
    // would otherwise report thousands.
    const Bitmap back = ReadBmpFile(path);
    ASSERT_EQ(back.Width(), size.width);
    ASSERT_EQ(back.Height(), size.height);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            ASSERT_EQ(back.PixelAt(x, y), picture.PixelAt(x, y)) << x << "," << y;
        }
    }
}

// Width 200 needs no padding at 24 bits because 600 is a multiple of 4, while 201 needs one byte.
// At 32 bits neither needs any: 201 * 4 = 804, and 54 + 804 * 3 = 2466.
INSTANTIATE_TEST_SUITE_P(Sizes, BmpLayout,
                         ::testing::Values(BmpSizeCase{200, 150, 24, 90054, 600},
                                           BmpSizeCase{200, 150, 32, 120054, 800},
                                           BmpSizeCase{201, 150, 24, 90654, 604},
                                           BmpSizeCase{201, 3, 32, 2466, 804}));

TEST_F(ImageFiles, JpegDecodesToTheThumbnailUpright) {
    const std::string bmp = PathOf("page_x.bmp");
    WriteBmpFile(Quadrants(200, 150), bmp);
    ConvertBmpToJpeg(bmp);

    const DecodedJpeg jpeg = DecodeJpegFile(PathOf("page_x.jpg"));
    ASSERT_EQ(jpeg.picture.Width(), 200);
    ASSERT_EQ(jpeg.picture.Height(), 150);
    EXPECT_EQ(jpeg.components, 3);
    EXPECT_FALSE(jpeg.progressive);
    // libjpeg scales the standard first step of 16 by 200 - 2 * 90 = 20 percent: (16 * 20 + 50) /
    // 100 gives 3 in whole numbers.
    EXPECT_EQ(jpeg.firstLuminanceQuantizer, 3); // quality 90
    // The quarters meet at x = 100 and y = 75, so these four points lie in their middles, away
    // from the edges that JPEG blurs. An upside-down picture would show blue here instead of red.
    EXPECT_TRUE(ColourNear(jpeg.picture.PixelAt(50, 37), Bitmap::Rgb(255, 0, 0)));
    EXPECT_TRUE(ColourNear(jpeg.picture.PixelAt(150, 37), Bitmap::Rgb(0, 255, 0)));
    EXPECT_TRUE(ColourNear(jpeg.picture.PixelAt(50, 112), Bitmap::Rgb(0, 0, 255)));
    EXPECT_TRUE(ColourNear(jpeg.picture.PixelAt(150, 112), Bitmap::Rgb(0, 0, 0)));
    EXPECT_TRUE(ColourNear(jpeg.picture.PixelAt(0, 0), Bitmap::Rgb(255, 0, 0), 16));
    // The BMP must still be there after the conversion, and no temporary file may be left beside
    // the two.
    EXPECT_EQ(FolderEntries(), QStringList({"page_x.bmp", "page_x.jpg"}));
}

TEST_F(ImageFiles, SecondRunOverwritesTheJpeg) {
    const std::string bmp = PathOf("page.bmp");
    Bitmap red;
    red.SetSize(40, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            red.SetPixel(x, y, Bitmap::Rgb(255, 0, 0));
        }
    }
    WriteBmpFile(Quadrants(200, 150), bmp);
    ConvertBmpToJpeg(bmp);
    WriteBmpFile(red, bmp);
    ConvertBmpToJpeg(bmp);

    const DecodedJpeg jpeg = DecodeJpegFile(PathOf("page.jpg"));
    // The size is what tells the new picture from the old one, because the first picture is red at
    // (39, 29) too.
    ASSERT_EQ(jpeg.picture.Width(), 40);
    ASSERT_EQ(jpeg.picture.Height(), 30);
    EXPECT_TRUE(ColourNear(jpeg.picture.PixelAt(39, 29), Bitmap::Rgb(255, 0, 0)));
    EXPECT_EQ(FolderEntries(), QStringList({"page.bmp", "page.jpg"}));
}

// A BMP of zero bytes is not treated as damaged: it reads as an empty picture and converts to a
// JPEG of zero bytes.
TEST_F(ImageFiles, EmptyBmpGivesEmptyJpeg) {
    const std::string bmp = PathOf("blank.bmp");
    WriteBytes(bmp, {});
    // An older JPEG of 100 bytes is put in place first, so the test also shows that the empty
    // result replaces it.
    WriteBytes(PathOf("blank.jpg"), Bytes(100, 0xab));
    EXPECT_TRUE(ReadBmpFile(bmp).IsEmpty());
    ConvertBmpToJpeg(bmp);
    EXPECT_TRUE(ReadBytes(PathOf("blank.jpg")).empty());
}

TEST_F(ImageFiles, MissingFolderNamesTheBmpAndWritesNothing) {
    const std::string bmp = PathOf("no-such-folder/page.bmp");
    EXPECT_EQ(ErrorOf([&] { WriteBmpFile(Quadrants(20, 10), bmp); }),
              "Cannot create file \"" + bmp + "\". No such file or directory");
    // A missing source is reported as "Cannot open" with the BMP's name, unlike the "Cannot
    // create" of a failed write, and no JPEG appears for it.
    EXPECT_EQ(ErrorOf([&] { ConvertBmpToJpeg(PathOf("absent.bmp")); }),
              "Cannot open file \"" + PathOf("absent.bmp") + "\". No such file or directory");
    EXPECT_TRUE(FolderEntries().isEmpty());
}

TEST_F(ImageFiles, JpegThatCannotBeCreatedNamesTheJpeg) {
    const std::string bmp = PathOf("page.bmp");
    WriteBmpFile(Quadrants(20, 10), bmp);
    // FolderEntries does not list folders, so this one is absent from the expected list at the
    // end.
    ASSERT_TRUE(QDir(folder_.path()).mkdir("page.jpg")); // a folder stands in the way
    EXPECT_EQ(ErrorOf([&] { ConvertBmpToJpeg(bmp); }),
              "Cannot create file \"" + PathOf("page.jpg") + "\". Is a directory");
    EXPECT_EQ(FolderEntries(), QStringList({"page.bmp"})); // no temporary file left
}

TEST_F(ImageFiles, FailedWriteReportsAndKeepsTheEarlierJpeg) {
    const std::string bmp = PathOf("page.bmp");
    // The fixed seed gives the same noise on each run, so the size of the JPEG made from it does
    // not vary.
    std::mt19937 random(3);
    WriteBmpFile(Quadrants(200, 150), bmp);
    ConvertBmpToJpeg(bmp);
    // Kept in memory to compare byte for byte after the failed conversion.
    const Bytes earlier = ReadBytes(PathOf("page.jpg"));
    WriteBmpFile(RandomPicture(200, 150, random), bmp); // noise: a JPEG far above the limit

    // The conversion fails partway through writing its output. For the earlier JPEG to survive
    // that, the new data must not be written over it before it is complete, and the unfinished
    // file must be removed.
    EXPECT_EQ(ErrorUnderFileSizeLimit(4000, [&] { ConvertBmpToJpeg(bmp); }), "Stream write error");
    EXPECT_EQ(ReadBytes(PathOf("page.jpg")), earlier);
    EXPECT_EQ(FolderEntries(), QStringList({"page.bmp", "page.jpg"}));

    // Even at 24 bits this picture takes 90054 bytes, so the limit stops the BMP write as well.
    // What remains of the BMP is not checked.
    EXPECT_EQ(ErrorUnderFileSizeLimit(4000, [&] { WriteBmpFile(Quadrants(200, 150), bmp); }),
              "Stream write error");
}

TEST_F(ImageFiles, EncoderErrorLeavesTheEarlierJpeg) {
    Bitmap tooWide; // wider than a JPEG can be
    // JPEG stores its sides in 16 bits, so 70000 cannot be expressed. One row keeps the picture
    // small in memory, and the encoder fails on the width alone.
    tooWide.SetSize(70000, 1);
    EXPECT_EQ(ErrorOf([&] { EncodeJpeg(tooWide); }),
              "JPEG error #" + std::to_string(JERR_IMAGE_TOO_BIG));

    const std::string bmp = PathOf("wide.bmp");
    // A BMP has 32-bit sides and can hold this width, so the conversion gets past reading and
    // fails in the encoder.
    WriteBmpFile(tooWide, bmp, 24);
    // The three bytes are no JPEG, but the conversion must leave whatever stood under that name
    // untouched when encoding fails.
    WriteBytes(PathOf("wide.jpg"), Bytes{1, 2, 3});
    EXPECT_EQ(ErrorOf([&] { ConvertBmpToJpeg(bmp); }),
              "JPEG error #" + std::to_string(JERR_IMAGE_TOO_BIG));
    EXPECT_EQ(ReadBytes(PathOf("wide.jpg")), (Bytes{1, 2, 3}));
    EXPECT_EQ(FolderEntries(), QStringList({"wide.bmp", "wide.jpg"}));
}

// A damaged BMP file: a change to a good 4 x 3 file at 24 bits.
struct BadBmpCase {
    const char* name;
    std::function<void(Bytes&)> damage;
};

class BadBmp : public ImageFiles, public ::testing::WithParamInterface<BadBmpCase> {};

// The undamaged file has 90 bytes: 54 of headers and three rows of 4 * 3 = 12, which need no
// padding. The damage is applied in memory and the file rewritten before both calls.
TEST_P(BadBmp, IsRefusedWithoutJpeg) {
    const std::string bmp = PathOf("bad.bmp");
    WriteBmpFile(Quadrants(4, 3), bmp, 24);
    Bytes bytes = ReadBytes(bmp);
    GetParam().damage(bytes);
    WriteBytes(bmp, bytes);
    EXPECT_EQ(ErrorOf([&] { ReadBmpFile(bmp); }), "Bitmap image is not valid");
    EXPECT_EQ(ErrorOf([&] { ConvertBmpToJpeg(bmp); }), "Bitmap image is not valid");
    // Refusal must come before any output is created, or be cleaned up after: even a hidden
    // temporary file would show in this list.
    EXPECT_EQ(FolderEntries(), QStringList({"bad.bmp"}));
}

// The offsets are those checked in the layout test: 10 is the start of the pixels, 14 the size of
// the second header, 18 and 22 the sides, 28 the pixel depth and 30 the compression. Cutting 5
// bytes leaves 85 of 90, so the last row is incomplete. 100000 x 100000 exceeds 32 bits before the
// bytes per pixel are even counted.
INSTANTIATE_TEST_SUITE_P(
    Damage, BadBmp,
    ::testing::Values(
        BadBmpCase{"NotBM", [](Bytes& b) { b[0] = 'X'; }},
        BadBmpCase{"OneByte", [](Bytes& b) { b.resize(1); }},
        BadBmpCase{"TruncatedHeaders", [](Bytes& b) { b.resize(30); }},
        BadBmpCase{"HeadersOnly", [](Bytes& b) { b.resize(54); }},
        BadBmpCase{"ShortPixelArea", [](Bytes& b) { b.resize(b.size() - 5); }},
        BadBmpCase{"AbsurdSize", [](Bytes& b) { Put32(b, 18, 100000), Put32(b, 22, 100000); }},
        BadBmpCase{"LargeSizeTinyFile", [](Bytes& b) { Put32(b, 18, 20000), Put32(b, 22, 20000); }},
        BadBmpCase{"OffsetPastEnd", [](Bytes& b) { Put32(b, 10, 0xfffffff0u); }},
        BadBmpCase{"NegativeWidth", [](Bytes& b) { Put32(b, 18, static_cast<std::uint32_t>(-4)); }},
        BadBmpCase{"LowestHeight", [](Bytes& b) { Put32(b, 22, 0x80000000u); }},
        BadBmpCase{"EightBits", [](Bytes& b) { b[28] = 8; }},
        BadBmpCase{"Compressed", [](Bytes& b) { Put32(b, 30, 1); }},
        BadBmpCase{"SmallInfoHeader", [](Bytes& b) { Put32(b, 14, 12); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
    const char* bmp;
    const char* jpeg;
};

class JpegName : public ::testing::TestWithParam<NameCase> {};

// The name is worked out from the text alone; none of these files has to exist.
TEST_P(JpegName, ReplacesTheLastExtensionOfTheFileName) {
    EXPECT_EQ(JpegNameOf(GetParam().bmp), GetParam().jpeg);
}

// A dot in a folder name is not an extension, so "/out.d/page" gets ".jpg" appended instead of
// being cut at "/out". With two dots in the file name, only the part after the last one is
// replaced.
INSTANTIATE_TEST_SUITE_P(Names, JpegName,
                         ::testing::Values(NameCase{"/out/a.b/page_x.bmp", "/out/a.b/page_x.jpg"},
                                           NameCase{"/out.d/page", "/out.d/page.jpg"},
                                           NameCase{"page.x.bmp", "page.x.jpg"},
                                           NameCase{"page", "page.jpg"}));

} // namespace
