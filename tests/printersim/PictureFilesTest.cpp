// The printer's own readers of the BMP and PCX files it stores, against Qt's BMP reader and the
// label editor's PCX writer; and the scale's part: filling in variables and relaying frames.

#include "printersim/PictureFiles.h"
#include "printer/Pictures.h"
#include "printersim/ScaleStage.h"
#include "support/TestFiles.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Dark dots of an image, as a one-bit printer would print them.
QImage Darkness(const QImage& image)
{
    QImage dark(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            dark.setPixel(x, y, qGray(image.pixel(x, y)) < 128 ? 0 : 255);
    }
    return dark;
}

class BmpFixture : public testing::TestWithParam<const char*>
{
};

TEST_P(BmpFixture, ReadsTheDotsQtReads)
{
    const QByteArray file = ReadFixture(QStringLiteral("pictures/") + GetParam());
    ASSERT_FALSE(file.isEmpty());
    const PictureRead read = ReadBmpPicture(file);
    ASSERT_FALSE(read.image.isNull()) << read.problem.Text().toStdString();
    const QImage expected = QImage::fromData(file, "BMP");
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(Darkness(read.image), Darkness(expected));
}

INSTANTIATE_TEST_SUITE_P(PictureFiles, BmpFixture,
    testing::Values("mono.bmp", "mono_colours.bmp", "mono_inverted.bmp", "mono_topdown.bmp", "four_bit.bmp",
        "eight_bit.bmp", "rgb24.bmp", "rgb24_topdown.bmp", "rgb32.bmp"));

TEST(PictureFiles, FilesThePrinterCannotReadAreRefusedWithTheReason)
{
    const struct
    {
        const char* file;
        const char* reason;
    } cases[] = {
        { "not_bmp.bmp", "not a BMP file" },
        { "eight_bit_rle.bmp", "compressed" },
        { "damaged_garbage.bmp", "" },
        { "damaged_depth.bmp", "" },
    };
    for (const auto& c : cases) {
        const PictureRead read = ReadBmpPicture(ReadFixture(QStringLiteral("pictures/") + c.file));
        EXPECT_TRUE(read.image.isNull()) << c.file;
        EXPECT_TRUE(read.problem.Text().contains(QLatin1String(c.reason)))
            << c.file << ": " << read.problem.Text().toStdString();
    }
    EXPECT_TRUE(ReadPcxPicture(ReadFixture(QStringLiteral("pictures/mono.bmp"))).image.isNull());
}

TEST(PictureFiles, ThePcxFormOfAPictureReadsAsTheBmpItWasMadeFrom)
{
    for (const char* name : { "mono.bmp", "rgb24.bmp", "eight_bit.bmp" }) {
        const QByteArray bmp
            = MakeOneBitBmp(QImage::fromData(ReadFixture(QStringLiteral("pictures/") + name), "BMP"));
        const std::optional<QByteArray> pcx = BmpToPcx(bmp);
        ASSERT_TRUE(pcx.has_value()) << name;
        const PictureRead fromPcx = ReadPcxPicture(*pcx);
        const PictureRead fromBmp = ReadBmpPicture(bmp);
        ASSERT_FALSE(fromPcx.image.isNull()) << fromPcx.problem.Text().toStdString();
        EXPECT_EQ(Darkness(fromPcx.image), Darkness(fromBmp.image)) << name;
        // Cut short, the rows are missed and said so.
        EXPECT_TRUE(
            ReadPcxPicture(pcx->first(pcx->size() - 1)).problem.Text().contains(QLatin1String("cut short")));
    }
}

TEST(ScaleStage, TheScaleFillsEachCodeWithItsValueAndPassesDoubledZerosOnAsOne)
{
    const QByteArray stored("A\x00\x03"
                            "B\x00\x00"
                            "C\x00\x78\x00\x79"
                            "D\x00\xFF"
                            "ignored",
        20);
    const FilledProgram filled = FillVariables(
        stored, [](int code) { return code == 0x03 ? QStringLiteral("12.34") : QStringLiteral("?"); }, 65001);
    EXPECT_EQ(filled.input.Bytes(), QByteArray("A12.34B\0CD", 10));
    EXPECT_TRUE(filled.reports.empty());
    // Each byte of the value points at its code.
    EXPECT_EQ(filled.input.SourceOffset(1), 1);
    EXPECT_EQ(filled.input.SourceOffset(5), 1);
    EXPECT_EQ(filled.input.SourceOffset(6), 3);
}

TEST(ScaleStage, OnlyThePassThroughFramesPayloadsReachThePrinter)
{
    const QByteArray line = QByteArray("\x02\x02\x02\x11\x13"
                                       "00003\r\n"
                                       "ABC"
                                       "\x02\x02\x02\x02\x02",
                                20)
        + QByteArray("noise\x02\x02\x02\x11\x13"
                     "00002\r\n"
                     "DE",
            19)
        + QByteArray("\x02\x02\x02\x11\x13"
                     "00009\r\n"
                     "cut",
            15);
    EXPECT_EQ(RelayedToPrinter(line), QByteArray("ABCDEcut"));
}

} // namespace
