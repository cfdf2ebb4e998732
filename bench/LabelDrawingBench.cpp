// Drawing busy labels, as every repaint of the label view does while the user drags.

#include "preview/LabelDrawing.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace {

QByteArray LogoBmp()
{
    QImage logo(64, 32, QImage::Format_Mono);
    logo.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    logo.fill(1);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x / 8 + y / 8) % 2 == 0)
                logo.setPixel(x, y, 0);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "BMP");
    return bmp;
}

// 40 objects: 25 texts with variables, an EAN-13 and a Code 128 barcode, a QR code, five boxes,
// five bars, a picture and a reverse area, spread over a label of the given size.
CQuilletDoc BusyLabel(int width, int height, bool dpi300)
{
    CQuilletDoc doc;
    doc.m_paper.m_nWidth = width;
    doc.m_paper.m_nHeight = height;
    doc.m_paper.m_nFlags = dpi300 ? CPrintPaperType::FLAG_300DPI : 0;
    auto add = [&doc](qint32 kind, int x, int y) -> CPrintContentType& {
        CPrintContentType object;
        object.m_nKind = kind;
        object.m_nX = x;
        object.m_nY = y;
        return doc.m_objects[size_t(doc.AddObject(object))];
    };
    const char* texts[] = { "Net \\x00\\x05\\x00\\x10", "Price \\x00\\x41",
        "\\x00\\x1A/\\x00\\x19/20\\x00\\x18", "\\x00\\x5F", "PLU \\x00\\x5D", "净重 \\x00\\x03" };
    for (int i = 0; i < 25; ++i) {
        CPrintContentType& text = add(KIND_TEXT, (i % 5) * width / 5, (i / 5) * height / 6);
        text.m_strText = QString::fromUtf8(texts[i % 6]);
        text.m_nFont = i % 2 ? 3 : 1;
        text.m_nXZoom = 1;
        text.m_nYZoom = 1;
        text.m_nRotate = i % 7 == 0 ? 1 : 0;
    }
    CPrintContentType& ean = add(KIND_BARCODE, width / 20, height * 2 / 3);
    ean.m_nCodeType = 7;
    ean.m_nFont = 2;
    ean.m_nHeight = 40;
    ean.m_bReadable = 1;
    ean.m_strText = QStringLiteral("2\\x00\\x5E\\x00\\x49");
    CPrintContentType& code128 = add(KIND_BARCODE, width / 2, height * 2 / 3);
    code128.m_nFont = 1;
    code128.m_nHeight = 30;
    code128.m_bReadable = 1;
    code128.m_strText = QStringLiteral("\\x00\\x5E\\x00\\x41");
    CPrintContentType& qr = add(KIND_BARCODE, width * 4 / 5, height / 2);
    qr.m_nCodeType = 50;
    qr.m_nFont = 2;
    qr.m_nXZoom = 1;
    qr.m_strText = QStringLiteral("https://example.com/plu/\\x00\\x5E?w=\\x00\\x03");
    for (int i = 0; i < 5; ++i) {
        CPrintContentType& box = add(KIND_BOX, i * width / 5, height - 30);
        box.m_nWidth = width / 6;
        box.m_nHeight = 24;
        box.m_nFont = 2;
        CPrintContentType& bar = add(KIND_BAR, 0, i * height / 5);
        bar.m_nWidth = width;
        bar.m_nHeight = 2;
    }
    add(KIND_PICTURE, width - 70, 4).m_pData = LogoBmp();
    CPrintContentType& reverse = add(KIND_REVERSE, 0, 0);
    reverse.m_nWidth = width / 3;
    reverse.m_nHeight = 30;
    return doc;
}

void DrawBusyLabel(benchmark::State& state, int width, int height, bool dpi300)
{
    CQuilletDoc doc = BusyLabel(width, height, dpi300);
    QImage image(width, height, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        DrawLabel(image, doc, {});
        benchmark::DoNotOptimize(image.constBits());
    }
}

// 50 x 30 mm at 8 dots per millimetre.
void BM_DrawLabel50x30(benchmark::State& state)
{
    DrawBusyLabel(state, 400, 240, false);
}
BENCHMARK(BM_DrawLabel50x30)->Unit(benchmark::kMillisecond);

// 100 x 150 mm at 300 DPI (12 dots per millimetre).
void BM_DrawLabel100x150At300Dpi(benchmark::State& state)
{
    DrawBusyLabel(state, 1200, 1800, true);
}
BENCHMARK(BM_DrawLabel100x150At300Dpi)->Unit(benchmark::kMillisecond);

} // namespace
