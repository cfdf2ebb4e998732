#include "preview/BarcodeDrawing.h"

#include "preview/BarcodeEncoder.h"
#include "preview/QrEncoder.h"
#include "preview/WindowsFont.h"
#include "printer/PrinterModels.h"
#include "variables/CodePage.h"
#include "variables/TextEncoding.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <span>

namespace {

// The symbol's own frame: u along the symbol, v across it, turned by r quarter turns
// clockwise about the anchor (x, y).
struct SymbolFrame
{
    int x;
    int y;
    int r;

    QRect Map(int u, int v, int w, int l) const
    {
        switch (r) {
        case 1:
            return QRect(x - v - l, y + u, l, w);
        case 2:
            return QRect(x - u - w, y - v - l, w, l);
        case 3:
            return QRect(x + v, y - u - w, l, w);
        default:
            return QRect(x + u, y + v, w, l);
        }
    }

    QPoint MapPoint(int u, int v) const
    {
        switch (r) {
        case 1:
            return { x - v, y + u };
        case 2:
            return { x - u, y - v };
        case 3:
            return { x + v, y - u };
        default:
            return { x + u, y + v };
        }
    }
};

LabelRect ToLabelRect(const QRect& r)
{
    return { r.left(), r.top(), r.left() + r.width(), r.top() + r.height() };
}

void DrawCross(QPainter& painter, const LabelRect& r)
{
    painter.save();
    painter.setPen(QPen(Qt::red, 2, Qt::SolidLine));
    painter.drawLine(r.left, r.top, r.right, r.bottom);
    painter.drawLine(r.right, r.top, r.left, r.bottom);
    painter.restore();
}

// Text whose cell's top left corner is at (u, v) of the frame, turned with the symbol.
void DrawFrameText(QPainter& painter, const SymbolFrame& frame, int u, int v, const QString& text)
{
    if (text.isEmpty())
        return;
    painter.save();
    painter.translate(frame.MapPoint(u, v));
    painter.rotate(90.0 * frame.r);
    painter.drawText(QPointF(0, QFontMetricsF(painter.font()).ascent()), text);
    painter.restore();
}

bool IsGuardModule(int type, int index)
{
    switch (type) {
    case BARCODE_EAN13:
        return index <= 2 || (index >= 46 && index <= 49) || index >= 92;
    case BARCODE_UPCA:
        return index <= 9 || (index >= 46 && index <= 49) || index >= 85;
    case BARCODE_EAN8:
        return index <= 2 || (index >= 32 && index <= 35) || index >= 64;
    default: // UPC-E
        return index <= 2 || index >= 46;
    }
}

struct DigitGroup
{
    qsizetype from;
    qsizetype count;
    int module;
};

// Where the digits of an EAN or UPC symbol stand, the number system digit and check digit
// included.
std::span<const DigitGroup> EanDigitGroups(int type)
{
    static constexpr DigitGroup kEan13[] = { { 0, 1, -9 }, { 1, 6, 7 }, { 7, 6, 51 } };
    static constexpr DigitGroup kEan8[] = { { 0, 4, 4 }, { 4, 4, 37 } };
    static constexpr DigitGroup kUpcA[] = { { 0, 1, -7 }, { 1, 5, 11 }, { 6, 5, 51 }, { 11, 1, 97 } };
    static constexpr DigitGroup kUpcE[] = { { 0, 1, -7 }, { 1, 6, 4 }, { 7, 1, 52 } };
    switch (type) {
    case BARCODE_EAN13:
        return kEan13;
    case BARCODE_EAN8:
        return kEan8;
    case BARCODE_UPCA:
        return kUpcA;
    default:
        return kUpcE;
    }
}

int QuietModules(int type)
{
    switch (type) {
    case BARCODE_EAN13:
        return 11;
    case BARCODE_EAN8:
        return 7;
    default:
        return 9;
    }
}

// The readable line under an EAN/UPC symbol: groups of the display text at their places, in
// modules from the first bar.
void DrawEanText(
    QPainter& painter, const SymbolFrame& frame, int type, int m, int barsStart, int v, const QString& text)
{
    for (const DigitGroup& g : EanDigitGroups(type))
        DrawFrameText(painter, frame, barsStart + g.module * m, v, text.mid(g.from, g.count));
}

// How many characters the display text of an EAN/UPC type has, the check digit last.
qsizetype DisplayLength(int type)
{
    switch (type) {
    case BARCODE_EAN13:
        return 13;
    case BARCODE_EAN8:
        return 8;
    case BARCODE_UPCA:
        return 12;
    default:
        return 7;
    }
}

void DrawQrCode(
    QPainter& painter, CPrintContentType& object, const QString& content, int x, int y, bool quiet)
{
    const int m = object.m_nFont;
    const int margin = quiet ? 1 : 0;
    const auto encoder = std::make_unique<CQrEncoder>();
    const QByteArray bytes = CodePage::FromUnicode(content, CodePage::kAnsi);
    if (!encoder->Encode(std::clamp(object.m_nXZoom, 0, 3), bytes)) {
        object.m_rcBound = { x, y, x + 2 * m, y + 2 * m };
        DrawCross(painter, object.m_rcBound);
        return;
    }
    const int n = encoder->Size();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (encoder->IsDark(i, j))
                painter.fillRect(x + m * (i + margin), y + m * (j + margin), m, m, Qt::black);
        }
    }
    object.m_rcBound = { x, y, x + m * (n + 2 * margin), y + m * (n + 2 * margin) };
}

} // namespace

SymbolPlacement SymbolPlacementFor(int model, qint32 kind)
{
    SymbolPlacement placement;
    placement.qrQuietModule = kind == KIND_FIXEDQR;
    placement.eanQuietZoneInField = model != kZplModel;
    return placement;
}

void DrawBarcode(QPainter& painter, CPrintContentType& object, const QString& content, int x, int y,
    SymbolPlacement placement)
{
    if (object.m_nCodeType == BARCODE_QR) {
        DrawQrCode(painter, object, content, x, y, placement.qrQuietModule);
        return;
    }

    int type = object.m_nCodeType;
    bool failed = false;
    QString shown = content;
    if (!IsLinearBarcodeType(type)) {
        shown = QString::fromLatin1(BarcodePlaceholder(type));
        type = BARCODE_128;
        object.m_nCodeType = type;
        failed = true;
    }
    if (type == BARCODE_25)
        object.m_bReadable = 0;
    if ((type == BARCODE_UPCE || type == BARCODE_UPCE1) && shown.startsWith(u'0') && shown.size() > 6)
        shown.remove(0, 1);

    BarcodeEncoding encoding = EncodeBarcode(type, CodePage::FromUnicode(shown, CodePage::kAnsi));
    if (!encoding.ok) {
        shown = QString::fromLatin1(BarcodePlaceholder(type));
        encoding = EncodeBarcode(type, shown.toLatin1());
        failed = true;
    }
    if (type == BARCODE_128M && encoding.extra > 0)
        shown.remove(0, encoding.extra);

    const int m = object.m_nFont;
    const int h = object.m_nHeight;
    const bool readable = object.m_bReadable != 0;
    const SymbolFrame frame { x, y, ((object.m_nRotate % 4) + 4) % 4 };
    painter.save();
    painter.setPen(Qt::black);
    // The readable line is a line of cells 7 modules wide, two dots under the bars: 12 modules
    // high under an EAN or UPC symbol, 14 under the others.
    const int cellWidth = 7 * m;
    const int cellHeight = (IsModuleStringType(type) ? 12 : 14) * m;
    const int v = h + 2;

    int left = 0;
    int width = 0;
    int height = 0;
    if (IsModuleStringType(type)) {
        const qsizetype length = DisplayLength(type);
        if (shown.size() < length)
            shown += QLatin1Char(encoding.extra);
        else
            shown[length - 1] = QLatin1Char(encoding.extra);
        if (type == BARCODE_UPCE || type == BARCODE_UPCE1)
            shown.prepend(type == BARCODE_UPCE1 ? u'1' : u'0');
        const int quiet = placement.eanQuietZoneInField ? QuietModules(type) * m : 0;
        int u = quiet;
        for (int i = 0; i < encoding.pattern.size(); ++i, u += m) {
            if (encoding.pattern[i] == '1')
                painter.fillRect(frame.Map(u, 0, m, IsGuardModule(type, i) ? h + 5 * m : h), Qt::black);
        }
        width = u + quiet;
        height = readable ? std::max(h + 5 * m, v + cellHeight) : h + 5 * m;
        if (readable) {
            left = std::min(0, quiet + EanDigitGroups(type).front().module * m);
            painter.setFont(MakeCellFont(SongFace(), cellHeight, cellWidth));
            DrawEanText(painter, frame, type, m, quiet, v, shown);
        }
    } else {
        int u = 0;
        for (int i = 0; i < encoding.pattern.size(); ++i) {
            const int w = (encoding.pattern[i] - '0') * m;
            if (i % 2 == 0)
                painter.fillRect(frame.Map(u, 0, w, h), Qt::black);
            u += w;
        }
        width = u;
        height = readable ? v + cellHeight : h;
        if (readable) {
            // centred under the bars, a cell a character; a control character prints blank
            for (QChar& c : shown) {
                if (c.category() == QChar::Other_Control)
                    c = u' ';
            }
            painter.setFont(MakeCellFont(SongFace(), cellHeight, cellWidth));
            const int textWidth = int(std::min<qint64>(qint64(shown.size()) * cellWidth, 1 << 20));
            const int textStart = (u - textWidth) / 2;
            DrawFrameText(painter, frame, textStart, v, shown);
            left = std::min(0, textStart);
            width = std::max(u, textStart + textWidth);
        }
    }
    painter.restore();

    object.m_rcBound = ToLabelRect(frame.Map(left, 0, width - left, height));
    if (failed)
        DrawCross(painter, object.m_rcBound);
}

void DrawBarcodeObject(QPainter& painter, CPrintContentType& object, int model)
{
    DrawBarcode(painter, object, PreviewText(object.m_strText), object.m_nX, object.m_nY,
        SymbolPlacementFor(model, object.m_nKind));
}
