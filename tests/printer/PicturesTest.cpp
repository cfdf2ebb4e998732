// Monochrome pictures: one-bit BMPs pinned byte for byte and read back by an independent bit
// reader, PCX rows against the run-length rules and read back by ImageMagick, picture files of
// every depth and palette, and rendered text pictures and QR codes.

#include "printer/Pictures.h"

#include "label/QuilletDoc.h"
#include "preview/LabelDrawing.h"
#include "preview/WindowsFont.h"
#include "support/BarcodeReader.h"
#include "support/TestFiles.h"
#include "variables/Locale.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>; // '#' black, '.' white, top row first

// The drawing every good picture fixture holds (see make_picture_fixtures.py).
const Rows kFixturePattern = {
    "#............",
    "##..........#",
    "#.#........##",
    "#..#.....####",
    "#...#....#..#",
    "#....#...####",
    "#############",
};

quint32 U32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
qint32 I32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}
quint16 U16(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Reads a one-bit BMP as its layout says, without any image library: rows bottom-up from the
// pixel offset, each padded to four bytes, a set bit white.
Rows ReadOneBit(const QByteArray& bmp)
{
    if (bmp.size() < 62)
        return {};
    const int width = I32(bmp, 18);
    const int height = I32(bmp, 22);
    const int offset = int(U32(bmp, 10));
    const int rowSize = (width + 31) / 32 * 4;
    if (width < 1 || height < 1 || offset + rowSize * height > bmp.size())
        return {};
    Rows rows(size_t(height), std::string(size_t(width), '#'));
    for (int y = 0; y < height; ++y) {
        const auto* row
            = reinterpret_cast<const uchar*>(bmp.constData() + offset + rowSize * (height - 1 - y));
        for (int x = 0; x < width; ++x) {
            if (row[x / 8] & (0x80 >> (x % 8)))
                rows[size_t(y)][size_t(x)] = '.';
        }
    }
    return rows;
}

QImage ImageOf(const Rows& rows)
{
    QImage image(int(rows.front().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, rows[size_t(y)][size_t(x)] == '#' ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    return image;
}

// Black and white as Rows for any image whose pixels are pure black or white.
Rows RowsOf(const QImage& image)
{
    Rows rows(size_t(image.height()), std::string(size_t(image.width()), '.'));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                rows[size_t(y)][size_t(x)] = '#';
        }
    }
    return rows;
}

// A picture whose pixels follow no simple period.
Rows Scatter(int width, int height)
{
    Rows rows(size_t(height), std::string(size_t(width), '.'));
    unsigned seed = 12345;
    for (auto& row : rows) {
        for (char& pixel : row) {
            seed = seed * 1103515245u + 12345u;
            pixel = (seed >> 16) % 3 == 0 ? '#' : '.';
        }
    }
    return rows;
}

std::string Hex(const QByteArray& bytes)
{
    return bytes.toHex(' ').toUpper().toStdString();
}

QByteArray EncodeBmp(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// A picture object that already holds an image and its path, to see that failures keep both.
CPrintContentType OldPicture()
{
    CPrintContentType picture;
    picture.m_nKind = KIND_PICTURE;
    picture.m_strText = QStringLiteral("PIC001");
    picture.m_strFont = QStringLiteral("/old/picture.bmp");
    picture.m_pData = MakeOneBitBmp(ImageOf({ "#.#", ".#." }));
    return picture;
}

class Pictures : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InstallFontSubstitutions();
        Locale::SetCurrent(Locale::kEnglishUS);
    }

    void SetUp() override { g_bPicturesChanged = false; }
    void TearDown() override { g_bPicturesChanged = false; }
};

// ---- One-bit BMP ---------------------------------------------------------------------------

TEST_F(Pictures, AHundredByFiftyPictureHasThePinnedHeader)
{
    const QByteArray bmp = MakeOneBitBmp(ImageOf(Rows(50, std::string(100, '.'))));
    ASSERT_EQ(bmp.size(), 862); // 62 + 16 bytes per row x 50
    const QByteArray header = QByteArray::fromHex("42 4D 5E 03 00 00 00 00 00 00 3E 00 00 00" // file header
                                                  "28 00 00 00 64 00 00 00 32 00 00 00 01 00 01 00"
                                                  "00 00 00 00 20 03 00 00" // no compression, 800 bytes
                                                  "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                                  "00 00 00 00 FF FF FF 00"); // black, white
    ASSERT_EQ(header.size(), 62);
    EXPECT_EQ(Hex(bmp.left(62)), Hex(header));
    // all white: the 100 pixels set 12.5 bytes, the rest of each 16-byte row stays clear
    const QByteArray row = QByteArray(12, char(0xFF)) + QByteArray::fromHex("F0 00 00 00");
    for (int y = 0; y < 50; ++y)
        ASSERT_EQ(Hex(bmp.mid(62 + 16 * y, 16)), Hex(row)) << "row " << y;
}

TEST_F(Pictures, OneBitSizesFollowTheRowPadding)
{
    const struct
    {
        int width;
        int height;
        int rowSize;
        int fileSize;
    } cases[] = {
        { 1, 1, 4, 66 },
        { 32, 1, 4, 66 },
        { 33, 2, 8, 78 },
        { 13, 7, 4, 90 },
        { 64, 3, 8, 86 },
        { 100, 50, 16, 862 },
        { 200, 1, 28, 90 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const QByteArray bmp
            = MakeOneBitBmp(ImageOf(Rows(size_t(c.height), std::string(size_t(c.width), '#'))));
        ASSERT_EQ(bmp.size(), c.fileSize);
        EXPECT_EQ(OneBitBmpSize(c.width, c.height), c.fileSize);
        EXPECT_EQ(U32(bmp, 2), quint32(c.fileSize));
        EXPECT_EQ(I32(bmp, 18), c.width);
        EXPECT_EQ(I32(bmp, 22), c.height);
        EXPECT_EQ(U32(bmp, 34), quint32(c.rowSize * c.height));
        // all black: every pixel byte is clear, padding included
        EXPECT_EQ(bmp.mid(62), QByteArray(c.rowSize * c.height, '\0'));
    }
    EXPECT_TRUE(MakeOneBitBmp(QImage()).isEmpty());
}

TEST_F(Pictures, OneBitPixelsRoundTrip)
{
    for (const auto& [width, height] : std::vector<std::pair<int, int>> {
             { 1, 1 }, { 7, 3 }, { 8, 2 }, { 9, 5 }, { 31, 4 }, { 32, 4 }, { 33, 6 }, { 100, 50 } }) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        const Rows picture = Scatter(width, height);
        const QByteArray bmp = MakeOneBitBmp(ImageOf(picture));
        EXPECT_EQ(ReadOneBit(bmp), picture);
        // the label view shows the block with Qt's reader
        const QImage shown = QImage::fromData(bmp, "BMP");
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(RowsOf(shown), picture);
        // the same picture held in other formats gives the same bytes
        const QImage image = ImageOf(picture);
        for (const QImage::Format format :
            { QImage::Format_Mono, QImage::Format_MonoLSB, QImage::Format_Indexed8, QImage::Format_Grayscale8,
                QImage::Format_RGB888, QImage::Format_ARGB32_Premultiplied }) {
            EXPECT_EQ(Hex(MakeOneBitBmp(image.convertToFormat(format))), Hex(bmp)) << "format " << format;
        }
    }
}

TEST_F(Pictures, EachColourBecomesTheNearerOfBlackAndWhite)
{
    // nearer white exactly when red + green + blue exceeds 382.5
    const struct
    {
        QRgb colour;
        char expected;
    } cases[] = {
        { qRgb(0, 0, 0), '#' },
        { qRgb(255, 255, 255), '.' },
        { qRgb(127, 127, 128), '#' }, // 382
        { qRgb(127, 128, 128), '.' }, // 383
        { qRgb(127, 127, 127), '#' },
        { qRgb(128, 128, 128), '.' },
        { qRgb(255, 0, 0), '#' },
        { qRgb(0, 0, 255), '#' },
        { qRgb(255, 255, 0), '.' },
        { qRgb(0, 255, 255), '.' },
        { qRgb(100, 200, 82), '#' },
        { qRgb(200, 100, 83), '.' },
        { qRgba(255, 255, 255, 0), '.' }, // alpha plays no part
        { qRgba(0, 0, 0, 0), '#' },
        { qRgba(200, 200, 200, 10), '.' },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        QImage argb(3, 2, QImage::Format_ARGB32);
        argb.fill(c.colour);
        const Rows expected(2, std::string(3, c.expected));
        EXPECT_EQ(ReadOneBit(MakeOneBitBmp(argb)), expected);

        // the same colour as a palette entry, with the other entry its opposite
        QImage indexed(3, 2, QImage::Format_Indexed8);
        indexed.setColorTable({ c.expected == '#' ? qRgb(255, 255, 255) : qRgb(0, 0, 0), c.colour });
        indexed.fill(1);
        EXPECT_EQ(ReadOneBit(MakeOneBitBmp(indexed)), expected);
    }

    // grey levels 127 and 128 sit on either side of the middle
    QImage gray(2, 1, QImage::Format_Grayscale8);
    gray.scanLine(0)[0] = 127;
    gray.scanLine(0)[1] = 128;
    EXPECT_EQ(ReadOneBit(MakeOneBitBmp(gray)), Rows { "#." });

    // a two-colour image whose palette puts white first
    QImage mono(5, 2, QImage::Format_Mono);
    mono.setColorTable({ qRgb(255, 255, 255), qRgb(0, 0, 0) });
    mono.fill(0);
    for (const QPoint& p :
        { QPoint(2, 0), QPoint(3, 0), QPoint(1, 1), QPoint(2, 1), QPoint(3, 1), QPoint(4, 1) })
        mono.setPixel(p, 1);
    EXPECT_EQ(ReadOneBit(MakeOneBitBmp(mono)), (Rows { "..##.", ".####" }));
}

// ---- PCX -----------------------------------------------------------------------------------

enum class RowKind { White, Black, Stripes, Bytes };

struct PcxRow
{
    RowKind kind;
    const char* bytes = ""; // for Bytes: the row's pixels as hex, a set bit white
};

Rows PcxPicture(int width, const std::vector<PcxRow>& spec)
{
    Rows rows;
    for (const PcxRow& row : spec) {
        std::string line(size_t(width), '.');
        const QByteArray bytes = QByteArray::fromHex(row.bytes);
        for (int x = 0; x < width; ++x) {
            bool white = true;
            switch (row.kind) {
            case RowKind::White:
                break;
            case RowKind::Black:
                white = false;
                break;
            case RowKind::Stripes:
                white = x % 2 == 1;
                break;
            case RowKind::Bytes:
                white = (quint8(bytes.at(x / 8)) & (0x80 >> (x % 8))) != 0;
                break;
            }
            line[size_t(x)] = white ? '.' : '#';
        }
        rows.push_back(line);
    }
    return rows;
}

TEST_F(Pictures, PcxRowsFollowTheRunLengthRules)
{
    using enum RowKind;
    const struct
    {
        const char* what;
        int width;
        int bytesPerLine;
        std::vector<PcxRow> rows; // top to bottom
        const char* encoded;
    } cases[] = {
        // 9 pixels: 2 bytes per line
        { "9 white", 9, 2, { { White } }, "C1 FF 80" },
        { "9 black", 9, 2, { { Black } }, "C2 00" },
        { "9 stripes", 9, 2, { { Stripes } }, "55 00" },
        // 17 pixels: 3 bytes raised to 4, the fourth taken from the BMP's padding
        { "17 white", 17, 4, { { White } }, "C2 FF 80 00" },
        { "17 black", 17, 4, { { Black } }, "C4 00" },
        { "17 stripes", 17, 4, { { Stripes } }, "C2 55 C2 00" },
        // 100 pixels: 13 bytes raised to 14
        { "100 white", 100, 14, { { White } }, "CC FF C1 F0 00" },
        { "100 black", 100, 14, { { Black } }, "CE 00" },
        { "100 stripes", 100, 14, { { Stripes } }, "CC 55 50 00" },
        // rows come top to bottom and no run crosses from one row into the next
        { "100 three rows", 100, 14, { { White }, { Black }, { Stripes } },
            "CC FF C1 F0 00"
            "CE 00"
            "CC 55 50 00" },
        { "9 black rows", 9, 2, { { Black }, { Black }, { Black } }, "C2 00 C2 00 C2 00" },
        // single bytes: below 0xC0 alone, from 0xC0 up with a count of one
        { "8 bytes FF", 64, 8, { { White } }, "C8 FF" },
        { "single C5 and 12", 24, 4, { { Bytes, "C5 12 FF" } }, "C1 C5 12 C1 FF 00" },
        { "single C0 and BF", 16, 2, { { Bytes, "C0 BF" } }, "C1 C0 BF" },
        { "two equal bytes below C0", 32, 4, { { Bytes, "12 12 34 56" } }, "C2 12 34 56" },
        // runs longer than 63 bytes are split; a single byte left over stands alone
        { "64 bytes 00", 512, 64, { { Black } }, "FF 00 00" },
        { "64 bytes FF", 512, 64, { { White } }, "FF FF C1 FF" },
        { "75 bytes FF and padding", 600, 76, { { White } }, "FF FF CC FF 00" },
        { "126 bytes 00", 1008, 126, { { Black } }, "FF 00 FF 00" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Rows picture = PcxPicture(c.width, c.rows);
        const std::optional<QByteArray> pcx = BmpToPcx(MakeOneBitBmp(ImageOf(picture)));
        ASSERT_TRUE(pcx.has_value());
        ASSERT_GE(pcx->size(), 128);
        EXPECT_EQ(PcxBytesPerLine(c.width), c.bytesPerLine);
        EXPECT_EQ(U16(*pcx, 8), c.width - 1);
        EXPECT_EQ(U16(*pcx, 10), int(picture.size()) - 1);
        EXPECT_EQ(U16(*pcx, 66), c.bytesPerLine);
        EXPECT_EQ(Hex(pcx->mid(128)), Hex(QByteArray::fromHex(c.encoded)));
    }
}

TEST_F(Pictures, PcxHeaderIsPinned)
{
    const std::optional<QByteArray> pcx = BmpToPcx(MakeOneBitBmp(ImageOf(Rows(3, std::string(100, '.')))));
    ASSERT_TRUE(pcx.has_value());
    QByteArray header = QByteArray::fromHex("0A 05 01 01 00 00 00 00 63 00 02 00 60 00 60 00"
                                            "00 00 00 FF FF FF");
    header += QByteArray(64 - header.size(), '\0'); // the rest of the palette
    header += QByteArray::fromHex("00 01 0E 00 01 00");
    header += QByteArray(128 - header.size(), '\0');
    EXPECT_EQ(Hex(pcx->left(128)), Hex(header));
    EXPECT_EQ(pcx->size(), 128 + 3 * 5);
}

TEST_F(Pictures, PcxOfATopDownBmpKeepsTheRowOrder)
{
    const std::optional<QByteArray> bottomUp = BmpToPcx(ReadFixture(QStringLiteral("pictures/mono.bmp")));
    const std::optional<QByteArray> topDown
        = BmpToPcx(ReadFixture(QStringLiteral("pictures/mono_topdown.bmp")));
    ASSERT_TRUE(bottomUp.has_value());
    ASSERT_TRUE(topDown.has_value());
    EXPECT_EQ(Hex(*topDown), Hex(*bottomUp));
    // and the picture's own one-bit form gives the same PCX
    const std::optional<QByteArray> own = BmpToPcx(MakeOneBitBmp(ImageOf(kFixturePattern)));
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(Hex(*own), Hex(*bottomUp));
}

// Reads a PCX file back with ImageMagick as rows of set ('#') and clear ('.') bits.
// ImageMagick 6 takes no palette from a one-bit PCX, and depending on its version shows a set
// bit as black or as white; the grey level of a hand-made file's first pixel tells which.
std::optional<Rows> ReadWithImageMagick(const QByteArray& pcx, const QTemporaryDir& dir, const QString& name)
{
    const QString in = dir.filePath(name + QStringLiteral(".pcx"));
    const QString out = dir.filePath(name + QStringLiteral(".pgm"));
    if (!WriteBytes(in, pcx))
        return std::nullopt;
    QProcess convert;
    convert.start(
        QStringLiteral("/usr/bin/convert"), { in, QStringLiteral("-depth"), QStringLiteral("8"), out });
    if (!convert.waitForFinished(-1) || convert.exitStatus() != QProcess::NormalExit
        || convert.exitCode() != 0)
        return std::nullopt;
    const QImage image(out, "PGM");
    if (image.isNull())
        return std::nullopt;
    Rows rows(size_t(image.height()), std::string(size_t(image.width()), '.'));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int level = qGray(image.pixel(x, y));
            if (level != 0 && level != 255)
                return std::nullopt; // only pure black and white may come back
            if (level == 0)
                rows[size_t(y)][size_t(x)] = '#';
        }
    }
    return rows;
}

// Black and white rows as the bits that hold them: '1' set, '0' clear.
Rows SetBits(const Rows& shown, bool setIsBlack)
{
    Rows bits = shown;
    for (std::string& row : bits) {
        for (char& pixel : row)
            pixel = (pixel == '#') == setIsBlack ? '1' : '0';
    }
    return bits;
}

TEST_F(Pictures, ImageMagickReadsThePcxBackToTheSamePixels)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/convert")))
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // a hand-made 16 x 2 PCX: the first row's left half set, the second row's right half
    QByteArray handMade = QByteArray::fromHex("0A 05 01 01 00 00 00 00 0F 00 01 00 60 00 60 00"
                                              "00 00 00 FF FF FF");
    handMade += QByteArray(64 - handMade.size(), '\0');
    handMade += QByteArray::fromHex("00 01 02 00 01 00");
    handMade += QByteArray(128 - handMade.size(), '\0');
    handMade += QByteArray::fromHex("C1 FF 00 00 C1 FF");
    const std::optional<Rows> calibration = ReadWithImageMagick(handMade, dir, QStringLiteral("hand"));
    ASSERT_TRUE(calibration.has_value());
    const bool setIsBlack = calibration->at(0).at(0) == '#';
    ASSERT_EQ(SetBits(*calibration, setIsBlack), (Rows { "1111111100000000", "0000000011111111" }));

    using enum RowKind;
    const struct
    {
        const char* what;
        Rows picture;
    } cases[] = {
        { "9 rows", PcxPicture(9, { { White }, { Black }, { Stripes } }) },
        { "17 rows", PcxPicture(17, { { Stripes }, { White }, { Black }, { Stripes } }) },
        { "100 rows", PcxPicture(100, { { Black }, { Stripes }, { White } }) },
        { "600 rows", PcxPicture(600, { { White }, { Black } }) },
        { "9 scatter", Scatter(9, 11) },
        { "17 scatter", Scatter(17, 5) },
        { "100 scatter", Scatter(100, 50) },
        { "fixture", kFixturePattern },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QByteArray> pcx = BmpToPcx(MakeOneBitBmp(ImageOf(c.picture)));
        ASSERT_TRUE(pcx.has_value());
        const std::optional<Rows> read = ReadWithImageMagick(*pcx, dir, QString::number(n++));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(SetBits(*read, setIsBlack), SetBits(c.picture, false)); // white pixels are set bits
    }
}

TEST_F(Pictures, OnlyAOneBitBmpHasAPcxForm)
{
    const QByteArray mono = MakeOneBitBmp(ImageOf(kFixturePattern));
    QByteArray truncated = mono.left(mono.size() - 1);
    QByteArray zeroWidth = mono;
    qToLittleEndian<qint32>(0, zeroWidth.data() + 18);
    QByteArray compressed = mono;
    qToLittleEndian<quint32>(1, compressed.data() + 30);
    QByteArray notBm = mono;
    notBm[0] = 'X';
    const struct
    {
        const char* what;
        QByteArray bmp;
    } cases[] = {
        { "4 bit", ReadFixture(QStringLiteral("pictures/four_bit.bmp")) },
        { "8 bit", ReadFixture(QStringLiteral("pictures/eight_bit.bmp")) },
        { "16 bit", ReadFixture(QStringLiteral("pictures/rgb565.bmp")) },
        { "24 bit", ReadFixture(QStringLiteral("pictures/rgb24.bmp")) },
        { "32 bit", ReadFixture(QStringLiteral("pictures/rgb32.bmp")) },
        { "24 bit from Qt", EncodeBmp(ImageOf(kFixturePattern).convertToFormat(QImage::Format_RGB888)) },
        { "empty", QByteArray() },
        { "BM alone", QByteArray("BM") },
        { "header only", mono.left(54) },
        { "rows cut short", truncated },
        { "zero width", zeroWidth },
        { "compressed", compressed },
        { "not BM", notBm },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.what != std::string("empty") && c.what != std::string("BM alone")) {
            ASSERT_GE(c.bmp.size(), 54); // the fixture is there
        }
        EXPECT_FALSE(BmpToPcx(c.bmp).has_value());
    }
    EXPECT_TRUE(BmpToPcx(mono).has_value());
}

// ---- Loading picture files -----------------------------------------------------------------

TEST_F(Pictures, LoadingReadsEveryDepthPaletteAndRowOrder)
{
    const char* fixtures[] = {
        "mono.bmp", // palette black, white
        "mono_inverted.bmp", // palette white, black
        "mono_colours.bmp", // palette yellow, navy
        "mono_topdown.bmp", "four_bit.bmp", "eight_bit.bmp", "eight_bit_rle.bmp", "rgb565.bmp", "rgb24.bmp",
        "rgb24_topdown.bmp", "rgb32.bmp",
        "argb32_v4.bmp", // every other pixel fully transparent
    };
    for (const char* name : fixtures) {
        SCOPED_TRACE(name);
        g_bPicturesChanged = false;
        const QString path = FixturePath(QStringLiteral("pictures/") + QLatin1String(name));
        CPrintContentType picture = OldPicture();
        const Result load = LoadBmpFile(picture, path);
        EXPECT_TRUE(load.ok);
        EXPECT_EQ(load.message, QString());
        EXPECT_TRUE(g_bPicturesChanged);
        EXPECT_EQ(picture.m_strFont, path);
        EXPECT_EQ(picture.m_strText, QStringLiteral("PIC001"));
        ASSERT_EQ(picture.DataLen(), 90);
        EXPECT_EQ(U32(picture.m_pData, 2), 90u);
        EXPECT_EQ(Hex(picture.m_pData.left(62)), Hex(MakeOneBitBmp(ImageOf(kFixturePattern)).left(62)));
        EXPECT_EQ(ReadOneBit(picture.m_pData), kFixturePattern);
    }
}

TEST_F(Pictures, FailedLoadsKeepTheOldPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty.bmp"));
    ASSERT_TRUE(WriteBytes(empty, QByteArray()));
    const QString lowerCase = dir.filePath(QStringLiteral("lower.bmp"));
    QByteArray lowered = ReadFixture(QStringLiteral("pictures/mono.bmp"));
    lowered[0] = 'b';
    lowered[1] = 'm';
    ASSERT_TRUE(WriteBytes(lowerCase, lowered));
    const QString tooBig = dir.filePath(QStringLiteral("too_big.bmp"));
    ASSERT_TRUE(WriteBytes(
        tooBig, EncodeBmp(ImageOf(Rows(16369, std::string(32, '.'))).convertToFormat(QImage::Format_Mono))));
    const QString tooBigColour = dir.filePath(QStringLiteral("too_big_colour.bmp"));
    ASSERT_TRUE(WriteBytes(tooBigColour, EncodeBmp(ImageOf(Rows(512, std::string(1024, '#'))))));

    const struct
    {
        const char* what;
        QString path;
        QString message;
    } cases[] = {
        { "no path", QString(), QString() },
        { "missing file", dir.filePath(QStringLiteral("missing.bmp")), QString() },
        { "directory", dir.path(), PictureMessages::kOpenError },
        { "PNG", FixturePath(QStringLiteral("pictures/not_bmp.bmp")), PictureMessages::kNotBmp },
        { "empty file", empty, PictureMessages::kNotBmp },
        { "lower-case bm", lowerCase, PictureMessages::kNotBmp },
        { "BM and garbage", FixturePath(QStringLiteral("pictures/damaged_garbage.bmp")), QString() },
        { "depth 7", FixturePath(QStringLiteral("pictures/damaged_depth.bmp")), QString() },
        { "32 x 16369: 65538 bytes", tooBig, PictureMessages::kTooBig },
        { "1024 x 512 in colour: 65598 bytes", tooBigColour, PictureMessages::kTooBig },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPrintContentType picture = OldPicture();
        const CPrintContentType before = picture;
        const Result load = LoadBmpFile(picture, c.path);
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.message, c.message);
        EXPECT_TRUE(picture == before);
        EXPECT_EQ(picture.m_strFont, QStringLiteral("/old/picture.bmp"));
        EXPECT_FALSE(g_bPicturesChanged);
    }
}

// A template field's value: a picture loads the file it names, or stays as it was when the file
// does not load; a text keeps its variables after the value.
TEST_F(Pictures, ATemplateFieldsValueLoadsAPictureOrSetsATextsLeadingPart)
{
    CPrintContentType picture = OldPicture();
    const QString mono = FixturePath(QStringLiteral("pictures/mono.bmp"));
    ASSERT_TRUE(ApplyTemplateFieldValue(picture, mono).ok);
    EXPECT_EQ(picture.m_strFont, mono);
    EXPECT_EQ(picture.m_strText, "PIC001");
    EXPECT_TRUE(g_bPicturesChanged);

    CPrintContentType kept = OldPicture();
    const CPrintContentType before = kept;
    const Result notBmp = ApplyTemplateFieldValue(kept, FixturePath(QStringLiteral("pictures/not_bmp.bmp")));
    EXPECT_FALSE(notBmp.ok);
    EXPECT_EQ(notBmp.message, PictureMessages::kNotBmp);
    EXPECT_TRUE(kept == before);

    CPrintContentType text;
    text.m_nKind = KIND_TEXT;
    text.m_strText = QStringLiteral("Shop\\x00\\x3C");
    ASSERT_TRUE(ApplyTemplateFieldValue(text, QStringLiteral("Market")).ok);
    EXPECT_EQ(text.m_strText, "Market\\x00\\x3C");
    ASSERT_TRUE(ApplyTemplateFieldValue(text, mono).ok); // a path is only a text here
    EXPECT_EQ(text.m_strText, mono + "\\x00\\x3C");
    EXPECT_TRUE(text.m_pData.isEmpty());
}

// A FIFO or a device chosen as the picture file is refused before it is read.
TEST_F(Pictures, OnlyRegularFilesAreLoaded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe.bmp"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString null = dir.filePath(QStringLiteral("null.bmp"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), null));
    for (const QString& path : { fifo, null }) {
        SCOPED_TRACE(path.toStdString());
        CPrintContentType picture = OldPicture();
        const CPrintContentType before = picture;
        auto loading
            = std::async(std::launch::async, [&picture, path] { return LoadBmpFile(picture, path); });
        if (loading.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
            // Still waiting for a writer: give it one that closes at once, then fail.
            const int writer = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            loading.wait();
            ADD_FAILURE() << "the load blocked";
            continue;
        }
        const Result load = loading.get();
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.message, PictureMessages::kOpenError);
        EXPECT_TRUE(picture == before);
    }
}

TEST_F(Pictures, TheLargestPictureIsOneByteUnder64K)
{
    // 32 pixels wide: 4 bytes a row, so 16368 rows make 65534 bytes and one more row 65538
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("largest.bmp"));
    ASSERT_TRUE(WriteBytes(
        path, EncodeBmp(ImageOf(Rows(16368, std::string(32, '.'))).convertToFormat(QImage::Format_Mono))));
    CPrintContentType picture = OldPicture();
    const Result load = LoadBmpFile(picture, path);
    EXPECT_TRUE(load.ok);
    EXPECT_EQ(load.message, QString());
    EXPECT_EQ(picture.DataLen(), 65534);
    EXPECT_EQ(picture.m_strFont, path);
    EXPECT_EQ(OneBitBmpSize(32, 16369), 65538);
}

// ---- Text pictures and fixed QR codes ------------------------------------------------------

CPrintContentType TextPicture(const QString& text, int rotate, int weight = 400, bool italic = false)
{
    CPrintContentType object;
    object.m_nKind = KIND_TEXTPIC;
    object.m_nWidth = 12;
    object.m_nHeight = 24;
    object.m_nFont = weight;
    object.m_nCodeType = italic ? 1 : 0;
    object.m_nRotate = rotate;
    object.m_strText = text;
    object.m_strFont = QStringLiteral("Arial");
    return object;
}

// Draws the object alone on a label as the view does and returns the label image; the object
// comes back with its rectangle.
QImage DrawInView(CPrintContentType& object, QPoint anchor)
{
    CQuilletDoc doc;
    doc.m_paper.m_nWidth = 500;
    doc.m_paper.m_nHeight = 500;
    object.m_nX = anchor.x();
    object.m_nY = anchor.y();
    doc.m_objects.push_back(object);
    LayoutLabel(doc);
    const QImage image = RenderLabel(doc, LabelDrawOptions { false, std::nullopt });
    object = doc.m_objects.front();
    return image;
}

QRect ToQRect(const LabelRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

int InkCount(const Rows& rows)
{
    int ink = 0;
    for (const std::string& row : rows)
        ink += int(std::count(row.begin(), row.end(), '#'));
    return ink;
}

TEST_F(Pictures, TextPicturesMatchTheLabelView)
{
    const struct
    {
        const char* what;
        CPrintContentType object;
    } cases[] = {
        { "rotation 0", TextPicture(QStringLiteral("Net 1.25kg Qj"), 0) },
        { "rotation 1", TextPicture(QStringLiteral("Net 1.25kg Qj"), 1) },
        { "rotation 2", TextPicture(QStringLiteral("Net 1.25kg Qj"), 2) },
        { "rotation 3", TextPicture(QStringLiteral("Net 1.25kg Qj"), 3) },
        { "rotation 5 wraps", TextPicture(QStringLiteral("Wrap"), 5) },
        { "bold italic", TextPicture(QStringLiteral("Bold italic fj"), 0, 700, true) },
        { "bold italic turned", TextPicture(QStringLiteral("Bold italic fj"), 3, 700, true) },
        { "Chinese", TextPicture(QStringLiteral("苹果 价格"), 1) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPrintContentType object = c.object;
        const QImage view = DrawInView(object, QPoint(250, 250));
        const QRect rect = ToQRect(object.m_rcBound);
        ASSERT_FALSE(rect.isEmpty());

        RenderTextPicture(object);
        ASSERT_EQ(object.DataLen(), OneBitBmpSize(rect.width(), rect.height()));
        const Rows picture = ReadOneBit(object.m_pData);
        EXPECT_EQ(picture, RowsOf(view.copy(rect)));
        EXPECT_GT(InkCount(picture), 20);
    }
}

TEST_F(Pictures, TextPictureTurnedTwiceIsUpsideDown)
{
    const QString text = QStringLiteral("Price 12.50 Fgjy");
    CPrintContentType upright = TextPicture(text, 0);
    CPrintContentType turned = TextPicture(text, 2);
    DrawInView(upright, QPoint(100, 100));
    DrawInView(turned, QPoint(400, 400));
    // the same rectangle, on the other side of the anchor
    EXPECT_EQ(ToQRect(turned.m_rcBound).size(), ToQRect(upright.m_rcBound).size());
    EXPECT_EQ(turned.m_rcBound.right, 400);
    EXPECT_EQ(turned.m_rcBound.bottom, 400);

    RenderTextPicture(upright);
    RenderTextPicture(turned);
    const Rows a = ReadOneBit(upright.m_pData);
    const Rows b = ReadOneBit(turned.m_pData);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.front().size(), b.front().size());
    // The turned picture is the upright one rotated by 180 degrees about the rectangle's centre.
    // Qt draws upright text from hinted glyph images and turned text from the glyph outlines,
    // so glyph edges may land a pixel apart (the label view draws it the same way, which the
    // test above checks exactly): every inked pixel of either must lie within one pixel of ink
    // in the other.
    const int height = int(a.size());
    const int width = int(a.front().size());
    const auto inked = [&](const Rows& rows, int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && rows[size_t(y)][size_t(x)] == '#';
    };
    const auto nearInk = [&](const Rows& rows, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (inked(rows, x + dx, y + dy))
                    return true;
            }
        }
        return false;
    };
    Rows rotated = a;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            rotated[size_t(y)][size_t(x)] = a[size_t(height - 1 - y)][size_t(width - 1 - x)];
    }
    int strays = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((inked(b, x, y) && !nearInk(rotated, x, y)) || (inked(rotated, x, y) && !nearInk(b, x, y)))
                ++strays;
        }
    }
    EXPECT_EQ(strays, 0);
    EXPECT_GT(InkCount(b), 50);
    EXPECT_NEAR(InkCount(b), InkCount(a), InkCount(a) / 10);
}

TEST_F(Pictures, RenderingWithoutARectangleLeavesNoImage)
{
    const LabelRect rects[] = {
        { 0, 0, 0, 0 }, { 10, 10, 10, 40 }, // no width
        { 10, 10, 40, 10 }, // no height
        { 40, 10, 10, 40 }, // turned inside out
    };
    for (const LabelRect& rect : rects) {
        SCOPED_TRACE(
            testing::Message() << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom);
        CPrintContentType text = TextPicture(QStringLiteral("Text"), 0);
        text.m_rcBound = rect;
        text.m_pData = QByteArray("old image");
        RenderTextPicture(text);
        EXPECT_TRUE(text.m_pData.isEmpty());

        CPrintContentType qr;
        qr.m_nKind = KIND_FIXEDQR;
        qr.m_nCodeType = kCodeTypeQr;
        qr.m_nFont = 3;
        qr.m_strText = QStringLiteral("123");
        qr.m_rcBound = rect;
        qr.m_pData = QByteArray("old image");
        RenderFixedQr(qr);
        EXPECT_TRUE(qr.m_pData.isEmpty());
    }
}

// A picture is rendered only when the label can hold it: one dot wider or higher than the limit
// is refused before any image is made, and whatever image the object had is gone.
TEST_F(Pictures, PicturesLargerThanTheLabelAreRefused)
{
    const QSize label(400, 240);
    const struct
    {
        const char* what;
        qint32 kind;
        LabelRect rect;
        QSize limit;
        QString refusal;
    } cases[] = {
        { "text picture as large as the label", KIND_TEXTPIC, { 0, 0, 400, 240 }, label, {} },
        { "fixed QR code as large as the label", KIND_FIXEDQR, { 10, 20, 410, 260 }, label, {} },
        { "one dot too wide", KIND_TEXTPIC, { 0, 0, 401, 240 }, label,
            "its picture, 401 x 240 dots, is larger than the label, 400 x 240 dots" },
        { "one dot too high", KIND_FIXEDQR, { -5, -5, 395, 236 }, label,
            "its picture, 400 x 241 dots, is larger than the label, 400 x 240 dots" },
        { "a label side at most", KIND_TEXTPIC, { 0, 0, 16384, 16384 }, label,
            "its picture, 16384 x 16384 dots, is larger than the label, 400 x 240 dots" },
        { "the widest rectangle", KIND_FIXEDQR, { -163840, 0, 163840, 10 }, label,
            "its picture, 327680 x 10 dots, is larger than the label, 400 x 240 dots" },
        { "without a limit, a label side", KIND_TEXTPIC, { 0, 0, 16385, 1 }, QSize(16384, 16384),
            "its picture, 16385 x 1 dots, is larger than the label, 16384 x 16384 dots" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPrintContentType object = TextPicture(QStringLiteral("Text"), 0);
        object.m_nKind = c.kind;
        if (c.kind == KIND_FIXEDQR) {
            object.m_nCodeType = kCodeTypeQr;
            object.m_nFont = 3;
        }
        object.m_rcBound = c.rect;
        object.m_pData = QByteArray("old image");
        const QString refusal
            = c.kind == KIND_TEXTPIC ? RenderTextPicture(object, c.limit) : RenderFixedQr(object, c.limit);
        EXPECT_EQ(refusal.toStdString(), c.refusal.toStdString());
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(object.DataLen(), OneBitBmpSize(c.rect.Width(), c.rect.Height()));
        } else {
            EXPECT_TRUE(object.m_pData.isEmpty());
        }
    }
    // the limit a label gives: its own size, no more than a label side
    CPrintPaperType paper;
    EXPECT_EQ(PictureLimit(paper), QSize(400, 240));
    paper.m_nWidth = 20000;
    paper.m_nHeight = -3;
    EXPECT_EQ(PictureLimit(paper), QSize(16384, 0));
}

TEST_F(Pictures, FixedQrCodesReadBackAsTheirText)
{
    const struct
    {
        const char* text;
        int module;
        int level;
        const char* ecLevel;
    } cases[] = {
        { "123456789012", 3, 0, "L" },
        { "https://example.com/p?id=42", 2, 1, "M" },
        { "PLU 0042 APPLES 1.99/kg", 4, 2, "Q" },
        { "Fixed QR", 5, 3, "H" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CPrintContentType object;
        object.m_nKind = KIND_FIXEDQR;
        object.m_nCodeType = kCodeTypeQr;
        object.m_nFont = c.module;
        object.m_nXZoom = c.level;
        object.m_strText = QString::fromLatin1(c.text);
        const QImage view = DrawInView(object, QPoint(30, 40));
        const LabelRect placed = object.m_rcBound;
        ASSERT_EQ(placed.left, 30);
        ASSERT_EQ(placed.top, 40);

        RenderFixedQr(object);
        EXPECT_EQ(object.m_rcBound, placed); // the object keeps its place
        EXPECT_EQ(object.m_nCodeType, kCodeTypeQr);
        const QImage picture = QImage::fromData(object.m_pData, "BMP");
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), ToQRect(placed).size());
        EXPECT_EQ(ReadOneBit(object.m_pData), RowsOf(view.copy(ToQRect(placed))));

        // the symbol's own quiet zone is one module; the reader wants more room around it
        QImage framed(picture.width() + 80, picture.height() + 80, QImage::Format_RGB32);
        framed.fill(Qt::white);
        QPainter(&framed).drawImage(40, 40, picture);
        const std::optional<DecodedBarcode> read = ReadBarcode(framed, ZXing::BarcodeFormat::QRCode);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->text, c.text);
        EXPECT_EQ(read->ecLevel, c.ecLevel);
    }
}

} // namespace
