// Barcodes drawn into images and read back by an independent decoder.

#include "preview/BarcodeDrawing.h"
#include "preview/BarcodeEncoder.h"
#include "preview/WindowsFont.h"
#include "support/BarcodeReader.h"
#include "variables/Catalogue.h"
#include "variables/Locale.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace {

using ZXing::BarcodeFormat;

class BarcodeDrawing : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InstallFontSubstitutions();
        Locale::SetCurrent(Locale::kEnglishUS);
        SelectCatalogueLanguage(Locale::kEnglishUS);
    }

    static CPrintContentType Barcode(int type, int module, int rotate, bool readable = true)
    {
        CPrintContentType object;
        object.m_nKind = KIND_BARCODE;
        object.m_nCodeType = type;
        object.m_nFont = module;
        object.m_nHeight = 60;
        object.m_nRotate = rotate;
        object.m_bReadable = readable ? 1 : 0;
        object.m_nXZoom = 1;
        return object;
    }

    // Draws the object at the centre of a white image large enough for every rotation.
    static QImage Draw(CPrintContentType& object, const QString& content, int size = 900)
    {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawBarcode(painter, object, content, size / 2, size / 2);
        return image;
    }

    // The smallest rectangle holding every pixel that is not white.
    static QRect InkBounds(const QImage& image)
    {
        QRect bounds;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (line[x] != qRgb(255, 255, 255))
                    bounds |= QRect(x, y, 1, 1);
            }
        }
        return bounds;
    }

    static bool HasRed(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qRed(line[x]) > 200 && qGreen(line[x]) < 80 && qBlue(line[x]) < 80)
                    return true;
            }
        }
        return false;
    }
};

QRect ToQRect(const LabelRect& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

TEST_F(BarcodeDrawing, EverySymbologyReadsBackInEveryRotation)
{
    const struct
    {
        const char* what;
        int type;
        const char* content;
        BarcodeFormat format;
        const char* decoded;
    } cases[] = {
        { "128 digits", BARCODE_128, "1234567", BarcodeFormat::Code128, "1234567" },
        { "128 text", BARCODE_128, "Net 1.5kg", BarcodeFormat::Code128, "Net 1.5kg" },
        { "128 control byte", BARCODE_128, "A\tB", BarcodeFormat::Code128, "A\tB" },
        { "128M prefix", BARCODE_128M, "!105123456", BarcodeFormat::Code128, "123456" },
        { "128A", BARCODE_128A, "HELLO-1", BarcodeFormat::Code128, "HELLO-1" },
        { "128B", BARCODE_128B, "Hello", BarcodeFormat::Code128, "Hello" },
        { "128C", BARCODE_128C, "12345678", BarcodeFormat::Code128, "12345678" },
        { "39", BARCODE_39, "A-1 $5", BarcodeFormat::Code39, "A-1 $5" },
        { "39C", BARCODE_39C, "CODE39", BarcodeFormat::Code39, "CODE39" },
        { "EAN13", BARCODE_EAN13, "123456789012", BarcodeFormat::EAN13, "1234567890128" },
        { "EAN13 wrong check", BARCODE_EAN13, "1234567890125", BarcodeFormat::EAN13, "1234567890128" },
        { "EAN8", BARCODE_EAN8, "1234567", BarcodeFormat::EAN8, "12345670" },
        { "UPCA", BARCODE_UPCA, "03600029145", BarcodeFormat::UPCA, "036000291452" },
        { "UPCE", BARCODE_UPCE, "0123456", BarcodeFormat::UPCE, "01234565" },
        { "UPCE number system 1", BARCODE_UPCE1, "123456", BarcodeFormat::UPCE, "11234562" },
        { "25", BARCODE_25, "12345", BarcodeFormat::ITF, "012345" },
        { "25C", BARCODE_25C, "1234", BarcodeFormat::ITF, "012348" },
    };
    for (const auto& c : cases) {
        for (int module : { 2, 3 }) {
            for (int rotate = 0; rotate < 4; ++rotate) {
                SCOPED_TRACE(
                    testing::Message() << c.what << ", module " << module << ", rotation " << rotate);
                CPrintContentType object = Barcode(c.type, module, rotate);
                const QImage image = Draw(object, QString::fromLatin1(c.content));
                const std::optional<DecodedBarcode> read = ReadBarcode(image, c.format);
                ASSERT_TRUE(read.has_value());
                EXPECT_EQ(read->text, c.decoded);
                EXPECT_FALSE(HasRed(image));
                // everything drawn lies inside the stored rectangle
                const QRect rect = ToQRect(object.m_rcBound);
                EXPECT_TRUE(rect.contains(InkBounds(image)))
                    << "ink " << InkBounds(image).x() << "," << InkBounds(image).y() << " "
                    << InkBounds(image).width() << "x" << InkBounds(image).height();
            }
        }
    }
}

TEST_F(BarcodeDrawing, TheRectangleFollowsTheRotation)
{
    // EAN-13, module 2, height 50 at (100, 200), as the printers place it: 117 modules along
    // (a quiet zone of 11 on either side of the 95 in the field), across the guard bars' 5 modules
    // below the bars, or the digits' 2 dots and 12 modules. ZPL starts the bars at the anchor, the first
    // digit 9 modules left of it.
    SymbolPlacement zpl;
    zpl.eanQuietZoneInField = false;
    const struct
    {
        int rotate;
        bool readable;
        SymbolPlacement placement;
        LabelRect rect;
    } cases[] = {
        { 0, true, {}, { 100, 200, 334, 276 } },
        { 1, true, {}, { 24, 200, 100, 434 } },
        { 2, true, {}, { -134, 124, 100, 200 } },
        { 3, true, {}, { 100, -34, 176, 200 } },
        { 0, false, {}, { 100, 200, 334, 260 } },
        { 5, false, {}, { 40, 200, 100, 434 } }, // quarter turns beyond 3 wrap
        { 0, true, zpl, { 82, 200, 290, 276 } },
        { 0, false, zpl, { 100, 200, 290, 260 } },
        { 2, true, zpl, { -90, 124, 118, 200 } },
    };
    for (const auto& c : cases) {
        CPrintContentType object = Barcode(BARCODE_EAN13, 2, c.rotate, c.readable);
        object.m_nHeight = 50;
        QImage image(500, 500, QImage::Format_RGB32);
        QPainter painter(&image);
        DrawBarcode(painter, object, QStringLiteral("123456789012"), 100, 200, c.placement);
        EXPECT_EQ(object.m_rcBound, c.rect)
            << c.rotate << " " << c.readable << " " << c.placement.eanQuietZoneInField;
    }

    // Code 128 "1234567", module 2: 90 modules (start, 12, 34, 56, Code B, 7, check, stop), the
    // digits' cells centred 2 dots under the bars
    CPrintContentType code128 = Barcode(BARCODE_128, 2, 0);
    code128.m_nHeight = 50;
    Draw(code128, QStringLiteral("1234567"));
    EXPECT_EQ(code128.m_rcBound, (LabelRect { 450, 450, 450 + 180, 450 + 50 + 2 + 28 }));
    code128.m_bReadable = 0;
    Draw(code128, QStringLiteral("1234567"));
    EXPECT_EQ(code128.m_rcBound, (LabelRect { 450, 450, 450 + 180, 450 + 50 }));
    // a readable line wider than the bars widens the rectangle on both sides
    // (40 digits in set C: 11 x 23 + 2 = 255 modules of bars, 280 of digits)
    CPrintContentType narrow = Barcode(BARCODE_128C, 1, 0);
    narrow.m_nHeight = 50;
    Draw(narrow, QString(QStringLiteral("1234567890")).repeated(4));
    EXPECT_EQ(narrow.m_rcBound, (LabelRect { 450 - 12, 450, 450 + 268, 450 + 50 + 2 + 14 }));
}

TEST_F(BarcodeDrawing, UnencodableContentsDrawThePlaceholderCrossedOut)
{
    const std::string tooLong(10000, 'z'); // its check sum once ran past 32 bits
    const struct
    {
        const char* what;
        int type;
        const char* content;
        int typeAfter;
        BarcodeFormat format;
        const char* decoded;
    } cases[] = {
        { "39 lower case", BARCODE_39, "abc", BARCODE_39, BarcodeFormat::Code39, "000000" },
        { "128 control byte and lower case", BARCODE_128, "a\tb", BARCODE_128, BarcodeFormat::Code128,
            "00000000" },
        { "128M unknown set", BARCODE_128M, "!106123", BARCODE_128M, BarcodeFormat::Code128, "00000000" },
        { "EAN13 11 digits", BARCODE_EAN13, "12345678901", BARCODE_EAN13, BarcodeFormat::EAN13,
            "0000000000000" },
        { "type 12 becomes 128", 12, "123", BARCODE_128, BarcodeFormat::Code128, "000000" },
        { "type 77 becomes 128", 77, "ABC", BARCODE_128, BarcodeFormat::Code128, "000000" },
        { "128B 10000 characters", BARCODE_128B, tooLong.c_str(), BARCODE_128B, BarcodeFormat::Code128,
            "00000000" },
        { "128 10000 characters", BARCODE_128, tooLong.c_str(), BARCODE_128, BarcodeFormat::Code128,
            "00000000" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPrintContentType object = Barcode(c.type, 2, 0);
        const QImage image = Draw(object, QString::fromLatin1(c.content));
        EXPECT_EQ(object.m_nCodeType, c.typeAfter);
        EXPECT_TRUE(HasRed(image));

        // under the cross lies the placeholder, drawn as if it were the content
        CPrintContentType reference = Barcode(c.typeAfter, 2, 0);
        const QImage placeholder = Draw(reference, QString::fromLatin1(c.decoded));
        EXPECT_FALSE(HasRed(placeholder));
        EXPECT_EQ(reference.m_rcBound, object.m_rcBound);
        int differences = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                const bool red = qRed(pixel) > 200 && qGreen(pixel) < 80;
                differences += !red && pixel != placeholder.pixel(x, y);
            }
        }
        EXPECT_EQ(differences, 0);
        const std::optional<DecodedBarcode> read = ReadBarcode(placeholder, c.format);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->text, c.decoded);
    }
}

TEST_F(BarcodeDrawing, InterleavedTwoOfFiveIsNeverReadable)
{
    CPrintContentType plain = Barcode(BARCODE_25, 2, 0, true);
    Draw(plain, QStringLiteral("1234"));
    EXPECT_EQ(plain.m_bReadable, 0);
    EXPECT_EQ(plain.m_rcBound.Height(), 60);

    CPrintContentType checked = Barcode(BARCODE_25C, 2, 0, true);
    Draw(checked, QStringLiteral("1234"));
    EXPECT_EQ(checked.m_bReadable, 1);
    EXPECT_EQ(checked.m_rcBound.Height(), 60 + 2 + 28);
}

TEST_F(BarcodeDrawing, TheViewDrawsVariablesByTheirPreviewValues)
{
    CPrintContentType object = Barcode(BARCODE_128, 2, 0);
    object.m_strText = QStringLiteral("\\x00\\x5E"); // SKU ID, sample 012345
    object.m_nX = 100;
    object.m_nY = 100;
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawBarcodeObject(painter, object, 0);
    painter.end();
    const std::optional<DecodedBarcode> read = ReadBarcode(image, BarcodeFormat::Code128);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->text, "012345");
    EXPECT_EQ(object.m_rcBound.left, 100);
    EXPECT_EQ(object.m_rcBound.top, 100);
}

// A printer's QR command puts the symbol's first module at the anchor; a fixed QR code's picture
// keeps one module of white around it.
TEST_F(BarcodeDrawing, QrCodesStartAtTheirAnchorAndPicturesKeepAQuietModule)
{
    const struct
    {
        const char* content;
        int level;
        int module;
        int size; // modules of the symbol
    } cases[] = {
        { "01234567", 1, 3, 21 },
        { "https://example.com/plu/0042?weight=1.234kg", 0, 2, 29 },
        { "https://example.com/plu/0042?weight=1.234kg", 3, 2, 37 },
    };
    for (const auto& c : cases) {
        for (const bool picture : { false, true }) {
            SCOPED_TRACE(testing::Message() << c.content << (picture ? " picture" : ""));
            CPrintContentType object = Barcode(BARCODE_QR, c.module, 1);
            object.m_nXZoom = c.level;
            QImage image(400, 400, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            SymbolPlacement placement;
            placement.qrQuietModule = picture;
            DrawBarcode(painter, object, QString::fromLatin1(c.content), 100, 100, placement);
            painter.end();
            const int quiet = picture ? c.module : 0;
            const int side = c.module * c.size + 2 * quiet;
            EXPECT_EQ(object.m_rcBound, (LabelRect { 100, 100, 100 + side, 100 + side }));
            // the finder pattern starts at the anchor, or a module in (rotation is ignored)
            EXPECT_EQ(
                InkBounds(image), QRect(100 + quiet, 100 + quiet, c.size * c.module, c.size * c.module));
            const std::optional<DecodedBarcode> read = ReadBarcode(image, BarcodeFormat::QRCode);
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->bytes, c.content);
        }
    }
}

TEST_F(BarcodeDrawing, AQrCodeThatCannotBeEncodedIsACrossedSquare)
{
    for (const QString& content : { QString(), QString(8000, u'A') }) {
        CPrintContentType object = Barcode(BARCODE_QR, 3, 0);
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawBarcode(painter, object, content, 50, 60);
        painter.end();
        EXPECT_EQ(object.m_rcBound, (LabelRect { 50, 60, 56, 66 }));
        EXPECT_TRUE(HasRed(image));
        EXPECT_EQ(object.m_nCodeType, BARCODE_QR);
    }
}

} // namespace
