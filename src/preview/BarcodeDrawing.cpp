#include "preview/BarcodeDrawing.h"

#include "preview/BarcodeEncoder.h"
#include "preview/QrEncoder.h"
#include "preview/WindowsFont.h"
#include "variables/CodePage.h"
#include "variables/TextEncoding.h"

#include <QFontMetricsF>
#include <QPainter>

#include <memory>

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

// The readable line under an EAN/UPC symbol: groups of the display text at their places.
void DrawEanText(QPainter& painter, const SymbolFrame& frame, int type, int m, int v, const QString& text)
{
    struct Group
    {
        qsizetype from;
        qsizetype count;
        int u;
    };
    auto draw = [&](std::initializer_list<Group> groups) {
        for (const Group& g : groups)
            DrawFrameText(painter, frame, g.u * m, v, text.mid(g.from, g.count));
    };
    switch (type) {
    case BARCODE_EAN13:
        draw({ { 0, 1, 2 }, { 1, 6, 18 }, { 7, 6, 62 } });
        break;
    case BARCODE_UPCA:
        draw({ { 0, 1, 2 }, { 1, 5, 20 }, { 6, 5, 60 }, { 11, 1, 106 } });
        break;
    case BARCODE_EAN8:
        draw({ { 0, 4, 11 }, { 4, 4, 44 } });
        break;
    default: // UPC-E: the number system digit, the six digits, the check digit
        DrawFrameText(
            painter, frame, 2 * m, v, type == BARCODE_UPCE1 ? QStringLiteral("1") : QStringLiteral("0"));
        draw({ { 0, 6, 13 }, { 6, 1, 61 } });
        break;
    }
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

void DrawQrCode(QPainter& painter, CPrintContentType& object, const QString& content, int x, int y)
{
    const int m = object.m_nFont;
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
                painter.fillRect(x + m * (i + 1), y + m * (j + 1), m, m, Qt::black);
        }
    }
    object.m_rcBound = { x, y, x + m * (n + 2), y + m * (n + 2) };
}

} // namespace

void DrawBarcode(QPainter& painter, CPrintContentType& object, const QString& content, int x, int y)
{
    if (object.m_nCodeType == BARCODE_QR) {
        DrawQrCode(painter, object, content, x, y);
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
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    painter.setPen(Qt::black);

    int width = 0;
    int height = 0;
    if (IsModuleStringType(type)) {
        const qsizetype length = DisplayLength(type);
        if (shown.size() < length)
            shown += QLatin1Char(encoding.extra);
        else
            shown[length - 1] = QLatin1Char(encoding.extra);
        int u = QuietModules(type) * m;
        for (int i = 0; i < encoding.pattern.size(); ++i, u += m) {
            if (encoding.pattern[i] == '1')
                painter.fillRect(frame.Map(u, 0, m, IsGuardModule(type, i) ? h + 5 * m : h), Qt::black);
        }
        width = u + 7 * m;
        height = readable ? h + 12 * m + 2 : h + 5 * m + 2;
        if (readable) {
            painter.setFont(MakeCellFont(SongFace(), 12 * m, 6 * m, 10));
            DrawEanText(painter, frame, type, m, h + 2, shown);
        }
    } else {
        int u = 0;
        for (int i = 0; i < encoding.pattern.size(); ++i) {
            const int w = (encoding.pattern[i] - '0') * m;
            if (i % 2 == 0)
                painter.fillRect(frame.Map(u, 0, w, h), Qt::black);
            u += w;
        }
        width = u + 1;
        height = readable ? h + 14 * m + 1 : h + 1;
        if (readable) {
            painter.setFont(MakeCellFont(SongFace(), 14 * m, 7 * m, 10));
            DrawFrameText(painter, frame, 5 * m, h + 2, shown);
        }
    }
    painter.restore();

    object.m_rcBound = ToLabelRect(frame.Map(0, 0, width, height));
    if (failed)
        DrawCross(painter, object.m_rcBound);
}

void DrawBarcodeObject(QPainter& painter, CPrintContentType& object)
{
    DrawBarcode(painter, object, PreviewText(object.m_strText), object.m_nX, object.m_nY);
}
