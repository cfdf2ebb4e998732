// The label drawn into an image, checked pixel by pixel.

#include "preview/LabelDrawing.h"
#include "preview/WindowsFont.h"
#include "support/BarcodeReader.h"
#include "support/TestFiles.h"
#include "variables/Catalogue.h"
#include "variables/Locale.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class LabelDrawing : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InstallFontSubstitutions();
        Locale::SetCurrent(Locale::kEnglishUS);
        SelectCatalogueLanguage(Locale::kEnglishUS);
    }

    LabelDrawing()
    {
        m_doc.m_paper.m_nWidth = 200;
        m_doc.m_paper.m_nHeight = 120;
    }

    CPrintContentType& Add(qint32 kind, int x, int y, int w = 0, int h = 0)
    {
        CPrintContentType object;
        object.m_nKind = kind;
        object.m_nX = x;
        object.m_nY = y;
        object.m_nWidth = w;
        object.m_nHeight = h;
        return m_doc.m_objects[size_t(m_doc.AddObject(object))];
    }

    CPrintContentType& AddText(const QString& text, int x, int y, int rotate = 0)
    {
        CPrintContentType& object = Add(KIND_TEXT, x, y);
        object.m_strText = text;
        object.m_nFont = 3;
        object.m_nXZoom = 1;
        object.m_nYZoom = 1;
        object.m_nRotate = rotate;
        return object;
    }

    // Lays the label out and draws it, as the view does.
    QImage Render(const LabelDrawOptions& options = { false, std::nullopt })
    {
        LayoutLabel(m_doc);
        const QImage image = RenderLabel(m_doc, options);
        EXPECT_EQ(image.size(), QSize(m_doc.m_paper.m_nWidth, m_doc.m_paper.m_nHeight));
        return image;
    }

    static bool IsBlack(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); }
    static bool IsWhite(const QImage& image, int x, int y)
    {
        return image.pixel(x, y) == qRgb(255, 255, 255);
    }

    // Every pixel inside r is black (or white) and the pixels just outside are not.
    static int CountInside(const QImage& image, const QRect& r, QRgb colour)
    {
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                count += image.pixel(x, y) == colour;
        return count;
    }

    static QRect InkBounds(const QImage& image)
    {
        QRect bounds;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }

    CQuilletDoc m_doc;
};

QRect ToQRect(const LabelRect& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

TEST_F(LabelDrawing, BarsBoxesAndErasers)
{
    Add(KIND_BAR, 10, 10, 40, 4);
    CPrintContentType& box = Add(KIND_BOX, 60, 10, 30, 20);
    box.m_nFont = 3;
    Add(KIND_BAR, 100, 10, 40, 40);
    Add(KIND_ERASER, 110, 20, 10, 10);
    const QImage image = Render();

    EXPECT_EQ(CountInside(image, QRect(10, 10, 40, 4), qRgb(0, 0, 0)), 160);
    EXPECT_EQ(InkBounds(image.copy(0, 0, 55, 120)), QRect(10, 10, 40, 4));
    EXPECT_EQ(m_doc.m_objects[0].m_rcBound, (LabelRect { 10, 10, 50, 14 }));
    // the box: strips of 3 dots, white inside
    EXPECT_EQ(CountInside(image, QRect(60, 10, 30, 20), qRgb(0, 0, 0)), 30 * 20 - 24 * 14);
    EXPECT_EQ(CountInside(image, QRect(63, 13, 24, 14), qRgb(255, 255, 255)), 24 * 14);
    EXPECT_EQ(m_doc.m_objects[1].m_rcBound, (LabelRect { 60, 10, 90, 30 }));
    // the eraser clears what lies under it
    EXPECT_EQ(CountInside(image, QRect(110, 20, 10, 10), qRgb(255, 255, 255)), 100);
    EXPECT_EQ(CountInside(image, QRect(100, 10, 40, 40), qRgb(0, 0, 0)), 1600 - 100);
}

TEST_F(LabelDrawing, AReverseAreaInvertsWhatLiesUnderItOnly)
{
    Add(KIND_BAR, 20, 20, 20, 10);
    Add(KIND_REVERSE, 10, 10, 40, 30);
    Add(KIND_BAR, 15, 35, 5, 5); // later than the reverse area: drawn black, not inverted
    const QImage image = Render();
    EXPECT_EQ(CountInside(image, QRect(20, 20, 20, 10), qRgb(255, 255, 255)), 200); // the bar turns white
    EXPECT_EQ(CountInside(image, QRect(10, 10, 40, 30), qRgb(0, 0, 0)), 1200 - 200);
    EXPECT_TRUE(IsBlack(image, 17, 37));
    EXPECT_TRUE(IsWhite(image, 9, 9));
    EXPECT_EQ(m_doc.m_objects[1].m_rcBound, (LabelRect { 10, 10, 50, 40 }));
}

TEST_F(LabelDrawing, PicturesAreDrawnUnscaledAndAPlaceholderStandsForNone)
{
    QImage picture(12, 7, QImage::Format_Mono);
    picture.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    picture.fill(1);
    for (int x = 0; x < 12; ++x)
        picture.setPixel(x, 3, 0); // a black middle row
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "BMP"));

    CPrintContentType& withData = Add(KIND_PICTURE, 30, 40);
    withData.m_pData = bmp;
    Add(KIND_PICTURE, 100, 50);
    const QImage image = Render();

    EXPECT_EQ(m_doc.m_objects[0].m_rcBound, (LabelRect { 30, 40, 42, 47 }));
    EXPECT_EQ(InkBounds(image.copy(0, 0, 90, 120)), QRect(30, 43, 12, 1));
    EXPECT_EQ(m_doc.m_objects[1].m_rcBound, (LabelRect { 100, 50, 116, 66 }));
    EXPECT_EQ(InkBounds(image.copy(90, 0, 110, 120)).translated(90, 0), QRect(100, 50, 16, 16));
}

TEST_F(LabelDrawing, TextsTakeTheCellsOfThePrinterFont)
{
    const struct
    {
        int printer;
        int font;
        int xZoom;
        int yZoom;
        const char* text;
        QSize size;
    } cases[] = {
        { 0, 3, 1, 1, "TEXT", { 48, 24 } }, { 0, 3, 2, 3, "TEXT", { 96, 72 } },
        { 0, 1, 1, 1, "12.34", { 30, 12 } },
        { 0, 203, 1, 1, "净重", { 48, 24 } }, // CJK characters take two cells
        { 1, 0, 1, 1, "AB", { 20, 12 } }, // 8-dot cells and 2 dots of spacing
        { 1, 0, 3, 1, "AB", { 60, 12 } }, // the spacing widens with the cell
        { 3, 5, 2, 1, "AB", { 136, 48 } }, { 7, 7, 1, 1, "kg", { 44, 24 } },
        { 7, 7, 3, 1, "kg", { 124, 24 } }, // GoDEX's gap is dots of its own: 2 x (3 x 20 + 2)
        { 0, 3, 1, 1, "", { 12, 24 } }, // empty: one space
    };
    for (const auto& c : cases) {
        m_doc.m_objects.clear();
        m_doc.m_paper.m_nPrinter = c.printer;
        CPrintContentType& text = AddText(QString::fromUtf8(c.text), 10, 20);
        text.m_nFont = c.font;
        text.m_nXZoom = c.xZoom;
        text.m_nYZoom = c.yZoom;
        Render();
        const LabelRect& r = m_doc.m_objects[0].m_rcBound;
        EXPECT_EQ(QSize(r.Width(), r.Height()), c.size) << c.printer << " " << c.font << " " << c.text;
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 20);
    }
}

TEST_F(LabelDrawing, TextsShowVariablesByTheirPreviewValues)
{
    AddText(QStringLiteral("\\x00\\x03"), 0, 0); // net weight, sample "12.34"
    AddText(QStringLiteral("12.34"), 0, 40);
    const QImage image = Render();
    EXPECT_EQ(m_doc.m_objects[0].m_rcBound.Width(), 60);
    EXPECT_EQ(image.copy(0, 0, 100, 30), image.copy(0, 40, 100, 30));
}

TEST_F(LabelDrawing, RotatedTextsTurnAboutTheirAnchor)
{
    const struct
    {
        int rotate;
        LabelRect rect;
    } cases[] = {
        { 0, { 100, 50, 148, 74 } },
        { 1, { 76, 50, 100, 98 } }, // left of x = 100 and down from y = 50
        { 2, { 52, 26, 100, 50 } },
        { 3, { 100, 2, 124, 50 } },
    };
    for (const auto& c : cases) {
        m_doc.m_objects.clear();
        AddText(QStringLiteral("TEXT"), 100, 50, c.rotate);
        const QImage image = Render();
        EXPECT_EQ(m_doc.m_objects[0].m_rcBound, c.rect) << c.rotate;
        EXPECT_TRUE(ToQRect(c.rect).contains(InkBounds(image))) << c.rotate;
        EXPECT_GT(InkBounds(image).width() * InkBounds(image).height(), 200) << c.rotate;
    }
}

TEST_F(LabelDrawing, TextsGetTheModelsFirstFontWhenTheirsIsMissing)
{
    const struct
    {
        int printer;
        int font;
        int fontAfter;
        int height;
        int width;
    } cases[] = {
        { 0, 99, 0, 24, 12 }, { 0, 204, 204, 32, 16 }, { 7, 3, 3, 10, 8 }, { 7, 0, 1, 6, 4 },
        { 6, 0, 1, 16, 8 }, { 20, 3, 3, 18, 10 }, // ZPL keeps the font and prints font D
    };
    for (const auto& c : cases) {
        m_doc.m_objects.clear();
        m_doc.m_paper.m_nPrinter = c.printer;
        CPrintContentType& text = AddText(QStringLiteral("A"), 0, 0);
        text.m_nFont = c.font;
        text.m_nHeight = 77;
        text.m_nWidth = 55;
        Render();
        const CPrintContentType& drawn = m_doc.m_objects[0];
        EXPECT_EQ(drawn.m_nFont, c.fontAfter) << c.printer << " " << c.font;
        EXPECT_EQ(drawn.m_nHeight, c.height) << c.printer << " " << c.font;
        EXPECT_EQ(drawn.m_nWidth, c.width) << c.printer << " " << c.font;
    }
}

TEST_F(LabelDrawing, TextPicturesUseTheirOwnFace)
{
    CPrintContentType& picture = Add(KIND_TEXTPIC, 150, 100, 12, 24);
    picture.m_nFont = 400;
    picture.m_strText = QStringLiteral("Text Picture");
    picture.m_strFont = QStringLiteral("Arial");
    picture.m_nRotate = 3;
    picture.m_strText = QStringLiteral("Käse");
    const QImage image = Render();
    const LabelRect& r = m_doc.m_objects[0].m_rcBound;
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.bottom, 100);
    EXPECT_EQ(r.Width(), 24); // the cell height, across the turned text
    EXPECT_GT(r.Height(), 30);
    EXPECT_TRUE(ToQRect(r).contains(InkBounds(image)));
    EXPECT_FALSE(InkBounds(image).isEmpty());
}

TEST_F(LabelDrawing, ABarcodeInALabelReadsBack)
{
    CPrintContentType& barcode = Add(KIND_BARCODE, 20, 10, 0, 50);
    barcode.m_nFont = 2;
    barcode.m_nCodeType = 7;
    barcode.m_bReadable = 1;
    barcode.m_strText = QStringLiteral("2\\x00\\x5E\\x00\\x49"); // "2", SKU ID, price without point
    m_doc.m_paper.m_nWidth = 300;
    const QImage image = Render();
    const std::optional<DecodedBarcode> read = ReadBarcode(image, ZXing::BarcodeFormat::EAN13);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->text, "2012345007895");
}

TEST_F(LabelDrawing, SelectionFramesAndTheRubberBand)
{
    CPrintContentType& bar = Add(KIND_BAR, 20, 20, 30, 10);
    bar.m_bSelected = 1;
    const QImage plain = Render();
    EXPECT_EQ(CountInside(plain, plain.rect(), qRgb(255, 0, 0)), 0);

    const QImage framed = Render({ true, QRect(QPoint(150, 100), QPoint(100, 60)) });
    EXPECT_EQ(framed.pixel(50, 25), qRgb(255, 0, 0)); // the right edge at x = right
    EXPECT_EQ(framed.pixel(35, 30), qRgb(255, 0, 0)); // the bottom edge at y = bottom
    EXPECT_GT(CountInside(framed, QRect(100, 60, 51, 41), qRgb(0, 0, 0)), 20); // the dotted band
    EXPECT_LT(CountInside(framed, QRect(100, 60, 51, 1), qRgb(0, 0, 0)), 51);
}

TEST_F(LabelDrawing, RectanglesAreNormalisedAndKeptForUnknownKinds)
{
    Add(KIND_BAR, 50, 50, -20, -10);
    CPrintContentType& unknown = Add(42, 5, 5, 10, 10);
    unknown.m_rcBound = { 9, 8, 7, 6 };
    Add(KIND_BAR, 190, 110, 40, 40); // beyond the label's edge
    m_doc.m_paper.m_bMaddMark = 1;
    const QImage image = Render();
    EXPECT_EQ(m_doc.m_objects[0].m_rcBound, (LabelRect { 30, 40, 50, 50 }));
    EXPECT_EQ(CountInside(image, QRect(30, 40, 20, 10), qRgb(0, 0, 0)), 200);
    EXPECT_EQ(m_doc.m_objects[1].m_rcBound, (LabelRect { 7, 6, 9, 8 }));
    EXPECT_EQ(m_doc.m_objects[2].m_rcBound, (LabelRect { 190, 110, 230, 150 }));
    EXPECT_EQ(m_doc.m_paper.m_bMaddMark, 0);
}

TEST_F(LabelDrawing, LabelsWithoutAUsableSizeGiveNoImage)
{
    for (const QSize& size : { QSize(0, 100), QSize(100, -1), QSize(kMaxLabelSide + 1, 10) }) {
        m_doc.m_paper.m_nWidth = size.width();
        m_doc.m_paper.m_nHeight = size.height();
        EXPECT_TRUE(RenderLabel(m_doc).isNull());
    }
}

// A stored Code 128 of 10000 set-B characters cannot be encoded: the label draws its placeholder
// crossed out in red.
TEST_F(LabelDrawing, ALongCode128IsDrawnAsTheCrossedPlaceholder)
{
    CQuilletDoc doc;
    ASSERT_EQ(doc.Read(ReadFixture("label/long_code128.klb"), LabelForm::Label), ReadStatus::Ok);
    ASSERT_EQ(doc.m_objects.at(0).m_strText.size(), 10000);
    LayoutLabel(doc);
    const QImage image = RenderLabel(doc, { false, std::nullopt });
    ASSERT_FALSE(image.isNull());
    const LabelRect r = doc.m_objects[0].m_rcBound;
    // the placeholder's eight zeros in set B: start, 8 characters and check of 11 modules, the
    // stop of 13, one module wide each
    EXPECT_EQ(r, (LabelRect { 10, 10, 10 + 10 * 11 + 13, 10 + 40 }));
    EXPECT_GT(CountInside(image, QRect(r.left, r.top, r.Width(), r.Height()), qRgb(255, 0, 0)), 100);
}

} // namespace
