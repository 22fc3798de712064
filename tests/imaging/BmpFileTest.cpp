// The BMP file: its layout byte for byte, and damaged files refused cleanly.
#include "FileTestSupport.h"
#include "JpegDecode.h"
#include "ReferenceShrink.h"
#include "imaging/ImageFiles.h"

#include <QDir>
#include <gtest/gtest.h>
#include <jerror.h>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// The stride is the row length rounded up to a multiple of 4, and fileSize is 54 + stride *
// height. For 201 x 150 at 24 bits, 603 bytes become 604, and 54 + 604 * 150 = 90654.
struct BmpSizeCase {
    int width, height, bitsPerPixel;
    std::size_t fileSize, stride;
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second testing::Test
// base beside the one from ImageFiles.
class BmpLayout : public ImageFiles, public ::testing::WithParamInterface<BmpSizeCase> {};

TEST_P(BmpLayout, HeadersAndBottomUpPaddedRows) {
    const BmpSizeCase& size = GetParam();
    Bitmap picture = Quadrants(size.width, size.height);
    // Three different channel values in one corner pixel show both the row order and the channel
    // order at the first pixel byte of the file.
    picture.SetPixel(0, size.height - 1, Bitmap::Rgb(1, 2, 3)); // bottom-left
    const std::string path = PathOf("page.bmp");
    WriteBmpFile(picture, path, size.bitsPerPixel);

    const Bytes bytes = ReadBytes(path);
    // A wrong size ends the test, because the fixed offsets read below are not range-checked.
    ASSERT_EQ(bytes.size(), size.fileSize);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(Get32(bytes, 2), size.fileSize);
    EXPECT_EQ(Get32(bytes, 6), 0u); // reserved
    EXPECT_EQ(Get32(bytes, 10), 54u);
    EXPECT_EQ(Get32(bytes, 14), 40u);
    EXPECT_EQ(Get32(bytes, 18), static_cast<std::uint32_t>(size.width));
    EXPECT_EQ(Get32(bytes, 22), static_cast<std::uint32_t>(size.height));
    // Two 16-bit fields are read as one word: the plane count 1 in the low half and the bits per
    // pixel in the high half, so 24 bits gives 0x00180001.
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
    // At 201 pixels and 24 bits, used is 603 and the stride 604, so one padding byte at offset 657
    // must be zero. At 32 bits the two are equal and the loop checks nothing.
    const std::size_t used = static_cast<std::size_t>(size.width) * size.bitsPerPixel / 8;
    for (std::size_t pad = used; pad < size.stride; ++pad) {
        EXPECT_EQ(bytes[54 + pad], 0) << pad;
    }

    // Reading the file back must undo the row flip, the channel order and the padding for the
    // whole picture, at 32 bits as well as at 24.
    const Bitmap back = ReadBmpFile(path);
    ASSERT_EQ(back.Width(), size.width);
    ASSERT_EQ(back.Height(), size.height);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            ASSERT_EQ(back.PixelAt(x, y), picture.PixelAt(x, y)) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BmpLayout,
                         ::testing::Values(BmpSizeCase{200, 150, 24, 90054, 600},
                                           BmpSizeCase{200, 150, 32, 120054, 800},
                                           BmpSizeCase{201, 150, 24, 90654, 604},
                                           BmpSizeCase{201, 3, 32, 2466, 804}));

// The page's BMP is written under a name of its own beside the page's name:
// in the page's folder, never the page's own name (a user's file may have it)
// nor a file that is there already (another run's of the same page).
struct BesideCase {
    const char* name;
    const char* page;              // the page's BMP name, in the test's folder
    bool relative;                 // given without a folder: in the current one
    QStringList before;            // files there before, left as they were
    bool besideAnotherRun = false; // the names this run takes next are taken
};

// The next names this process would take in `subfolder`, made files of
// another run's.
QStringList NextTemporaryNames(const QString& subfolder) {
    // The writer's counter is learned by letting it write one file in a folder that is removed on
    // return. This works because the count runs on through the process, whatever the folder.
    QTemporaryDir probe;
    const std::string taken =
        WriteBmpFileBeside(Quadrants(2, 2), probe.filePath("p.bmp").toStdString());
    // The number follows the last dash, and stoi stops at the dot: a name ending in "-7.bmp" gives
    // 7, so the names returned carry 8 to 11.
    const int count = std::stoi(taken.substr(taken.rfind('-') + 1));
    QStringList names;
    // Four names are taken although the test writes two files, so both writes meet occupied names
    // and have to move on past them.
    for (int next = count + 1; next <= count + 4; ++next) {
        // The pattern must match the names the writer builds, process id included, or these files
        // would not stand in its way.
        names << QStringLiteral("%1/.sayfoto-%2-%3.bmp").arg(subfolder).arg(::getpid()).arg(next);
    }
    return names;
}

class BmpBeside : public ImageFiles, public ::testing::WithParamInterface<BesideCase> {};

TEST_P(BmpBeside, TakesANewNameInThePagesFolder) {
    const BesideCase& row = GetParam();
    // The folder has to exist before the files in it are made, since WriteBytes does not create
    // folders or report a failure.
    ASSERT_TRUE(QDir(folder_.path()).mkpath("sub"));
    QStringList before = row.before;
    if (row.besideAnotherRun) {
        before << NextTemporaryNames("sub");
    }
    for (const QString& name : before) {
        WriteBytes(PathOf(name.toUtf8().constData()), Bytes{'u', 's', 'e', 'r'});
    }
    // The current folder belongs to the whole process, so it is put back before the checks, which
    // reach relative names through PathOf.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder_.path());
    const std::string page = row.relative ? std::string(row.page) : PathOf(row.page);
    const std::string first = WriteBmpFileBeside(Quadrants(8, 6), page);
    const std::string second = WriteBmpFileBeside(Quadrants(8, 6), page);
    QDir::setCurrent(previous);

    // For a page without a folder rfind gives npos, and npos + 1 wraps to 0, so folder is empty
    // and the written name must have no folder part either.
    const std::string folder = page.substr(0, page.rfind('/') + 1);
    for (const std::string& written : {first, second}) {
        EXPECT_EQ(written.substr(0, written.rfind('/') + 1), folder) << written;
        EXPECT_TRUE(written.ends_with(".bmp")) << written;
        EXPECT_NE(written, page);
        const std::string path = row.relative ? PathOf(written.c_str()) : written;
        // The bottom-right pixel of the 8 x 6 picture is black; reading it back shows that a
        // readable picture was written, not just a name reserved.
        EXPECT_EQ(ReadBmpFile(path).PixelAt(7, 5), Quadrants(8, 6).PixelAt(7, 5)) << written;
    }
    EXPECT_NE(first, second) << "two at once, two names";
    // The files that were there first must still hold their four bytes, which shows that no write
    // went over them.
    for (const QString& name : before) {
        EXPECT_EQ(ReadBytes(PathOf(name.toUtf8().constData())), (Bytes{'u', 's', 'e', 'r'}))
            << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, BmpBeside,
    ::testing::Values(BesideCase{"BesideAUsersFileOfThePagesName",
                                 "sub/http+__a.b_.bmp",
                                 false,
                                 {"sub/http+__a.b_.bmp"}},
                      BesideCase{
                          "InTheCurrentFolder", "http+__a.b_.bmp", true, {"http+__a.b_.bmp"}},
                      BesideCase{"BesideAnotherRunsFiles", "sub/page.bmp", false, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageFiles, BmpBesideAMissingFolderNamesThePagesBmp) {
    const std::string page = PathOf("no-such-folder/page.bmp");
    // The message must name the page's BMP that the caller knows, not the temporary name the
    // writer was trying.
    EXPECT_EQ(ErrorOf([&] { WriteBmpFileBeside(Quadrants(20, 10), page); }),
              "Cannot create file \"" + page + "\". No such file or directory");
    EXPECT_TRUE(FolderEntries().isEmpty());
}

struct BadBmpCase {
    const char* name;
    std::function<void(Bytes&)> damage;
};

class BadBmp : public ImageFiles, public ::testing::WithParamInterface<BadBmpCase> {};

// Damage starts from a good file of 90 bytes: 54 of headers and three rows of 12. Reading and
// converting must refuse it with the same message, and the folder list, hidden files included,
// must show nothing new.
TEST_P(BadBmp, IsRefusedWithoutJpeg) {
    const std::string bmp = PathOf("bad.bmp");
    WriteBmpFile(Quadrants(4, 3), bmp, 24);
    Bytes bytes = ReadBytes(bmp);
    GetParam().damage(bytes);
    WriteBytes(bmp, bytes);
    EXPECT_EQ(ErrorOf([&] { ReadBmpFile(bmp); }), "Bitmap image is not valid");
    EXPECT_EQ(ErrorOf([&] { ConvertBmpToJpeg(bmp); }), "Bitmap image is not valid");
    EXPECT_EQ(FolderEntries(), QStringList({"bad.bmp"}));
}

// Several rows aim at arithmetic. 20000 x 20000 at 24 bits asks for 1,200,000,000 bytes from a
// 90-byte file. Width 0x10000000 with height 0 needs no pixel bytes at all, so a size comparison
// alone would let it through. Offset 0xfffffff0 plus 36 pixel bytes wraps to 20 in 32 bits. Height
// 0x80000000 is the lowest int, which has no positive counterpart.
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
        BadBmpCase{"NoRowsHugeWidth", [](Bytes& b) { Put32(b, 18, 0x10000000), Put32(b, 22, 0); }},
        BadBmpCase{"OffsetPastEnd", [](Bytes& b) { Put32(b, 10, 0xfffffff0u); }},
        BadBmpCase{"NegativeWidth", [](Bytes& b) { Put32(b, 18, static_cast<std::uint32_t>(-4)); }},
        BadBmpCase{"LowestHeight", [](Bytes& b) { Put32(b, 22, 0x80000000u); }},
        BadBmpCase{"EightBits", [](Bytes& b) { b[28] = 8; }},
        BadBmpCase{"Compressed", [](Bytes& b) { Put32(b, 30, 1); }},
        BadBmpCase{"SmallInfoHeader", [](Bytes& b) { Put32(b, 14, 12); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
