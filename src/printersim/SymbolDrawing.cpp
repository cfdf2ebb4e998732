#include "printersim/SymbolDrawing.h"

#include "preview/BarcodeEncoder.h"
#include "preview/QrEncoder.h"
#include "preview/WindowsFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

namespace {

// Text whose unturned top left corner is at (u, v) of the symbol's frame.
void DrawFrameText(CLabelCanvas& canvas, QPoint anchor, int quarterTurns, int u, int v, const QString& text)
{
    QPainter* painter = canvas.Painter();
    if (!painter || text.isEmpty())
        return;
    painter->save();
    painter->translate(TurnPoint(anchor, u, v, quarterTurns));
    painter->rotate(90.0 * NormalTurns(quarterTurns));
    painter->drawText(QPointF(0, QFontMetricsF(painter->font()).ascent()), text);
    painter->restore();
}

bool ElementsNarrowWide(int type)
{
    return type == BARCODE_39 || type == BARCODE_39C || type == BARCODE_25 || type == BARCODE_25C;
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

// Guard bars reach below the others.
bool IsGuard(int type, int module)
{
    switch (type) {
    case BARCODE_EAN13:
        return module < 3 || (module >= 45 && module < 50) || module >= 92;
    case BARCODE_EAN8:
        return module < 3 || (module >= 31 && module < 36) || module >= 64;
    case BARCODE_UPCA:
        return module < 10 || (module >= 45 && module < 50) || module >= 85;
    default: // UPC-E
        return module < 3 || module >= 45;
    }
}

struct DigitGroup
{
    qsizetype from;
    qsizetype count;
    int module; // where the group starts, in modules from the quiet zone's start
};

constexpr DigitGroup kEan13Groups[] = { { 0, 1, 2 }, { 1, 6, 18 }, { 7, 6, 62 } };
constexpr DigitGroup kEan8Groups[] = { { 0, 4, 11 }, { 4, 4, 44 } };
constexpr DigitGroup kUpcAGroups[] = { { 0, 1, 2 }, { 1, 5, 20 }, { 6, 5, 60 }, { 11, 1, 106 } };
constexpr DigitGroup kUpcEGroups[] = { { 0, 1, 2 }, { 1, 6, 13 }, { 7, 1, 61 } };

std::span<const DigitGroup> DigitGroups(int type)
{
    switch (type) {
    case BARCODE_EAN13:
        return kEan13Groups;
    case BARCODE_EAN8:
        return kEan8Groups;
    case BARCODE_UPCA:
        return kUpcAGroups;
    default:
        return kUpcEGroups;
    }
}

// The readable digits of an EAN or UPC symbol: the digits encoded and the check digit.
void DrawEanDigits(CLabelCanvas& canvas, QPoint anchor, const LinearSymbol& s, const QString& digits, int v)
{
    for (const DigitGroup& g : DigitGroups(s.type))
        DrawFrameText(canvas, anchor, s.quarterTurns, g.module * s.narrow, v, digits.mid(g.from, g.count));
}

// The digits an EAN or UPC symbol shows, check digit last.
QString ShownDigits(int type, QByteArrayView content, char check)
{
    QString digits = QString::fromLatin1(content.data(), content.size());
    switch (type) {
    case BARCODE_EAN13:
        return digits.left(12) + QLatin1Char(check);
    case BARCODE_EAN8:
        return digits.left(7) + QLatin1Char(check);
    case BARCODE_UPCA:
        return digits.left(11) + QLatin1Char(check);
    default:
        return QStringLiteral("0") + digits.left(6) + QLatin1Char(check);
    }
}

} // namespace

namespace {

// A linear symbol laid out along its unturned frame: the content encoded, the element widths,
// where the bars end and the whole symbol's size with its digits.
struct LinearLayout
{
    QByteArrayView data; // the content encoded
    BarcodeEncoding encoding;
    std::vector<int> widths; // one per element of the pattern
    int barsEnd = 0; // u after the last element
    QSize size;
};

std::optional<LinearLayout> LayOut(const LinearSymbol& s, QByteArrayView content)
{
    LinearLayout l;
    l.data = content;
    // A UPC-E content may carry its number system digit in front.
    if (s.type == BARCODE_UPCE && l.data.size() > 6 && l.data.front() == '0')
        l.data = l.data.sliced(1);
    l.encoding = EncodeBarcode(s.type, l.data);
    if (!l.encoding.ok)
        return std::nullopt;
    const bool modules = IsModuleStringType(s.type);
    const int quiet = modules ? QuietModules(s.type) * s.narrow : 0;
    int u = quiet;
    l.widths.reserve(size_t(l.encoding.pattern.size()));
    for (const char element : std::as_const(l.encoding.pattern)) {
        int width = 0;
        if (modules)
            width = s.narrow;
        else if (ElementsNarrowWide(s.type))
            width = element == '1' ? s.narrow : s.wide;
        else
            width = (element - '0') * s.narrow;
        l.widths.push_back(width);
        u += width;
    }
    l.barsEnd = u;
    int height = s.height + (modules ? 5 * s.narrow : 0);
    if (s.readable)
        height = std::max(height, s.height + 2 + 14 * s.narrow);
    l.size = QSize(u + quiet, height);
    return l;
}

} // namespace

std::optional<QSize> LinearBarcodeSize(const LinearSymbol& symbol, QByteArrayView content)
{
    const std::optional<LinearLayout> layout = LayOut(symbol, content);
    return layout ? std::optional<QSize>(layout->size) : std::nullopt;
}

DrawnSymbol DrawLinearBarcode(
    CLabelCanvas& canvas, QPoint anchor, const LinearSymbol& s, QByteArrayView content)
{
    const std::optional<LinearLayout> layout = LayOut(s, content);
    if (!layout)
        return { {}, QStringLiteral("the content cannot be encoded in this symbology") };
    const QByteArrayView data = layout->data;
    const BarcodeEncoding& encoding = layout->encoding;

    const bool modules = IsModuleStringType(s.type);
    const int guardExtra = modules ? 5 * s.narrow : 0;
    int u = modules ? QuietModules(s.type) * s.narrow : 0;
    for (qsizetype i = 0; i < encoding.pattern.size(); ++i) {
        const int width = layout->widths[size_t(i)];
        const bool bar = modules ? encoding.pattern[i] == '1' : i % 2 == 0;
        if (bar) {
            const int length = modules && IsGuard(s.type, int(i)) ? s.height + guardExtra : s.height;
            canvas.Fill(TurnRect(anchor, QRect(u, 0, width, length), s.quarterTurns));
        }
        u += width;
    }
    if (s.readable) {
        const int cellWidth = 7 * s.narrow;
        const int cellHeight = 14 * s.narrow;
        QPainter* painter = canvas.Painter();
        if (painter)
            painter->setFont(MakeCellFont(SongFace(), cellHeight, cellWidth, 400));
        const int v = s.height + 2;
        if (modules) {
            DrawEanDigits(canvas, anchor, s, ShownDigits(s.type, data, encoding.extra), v);
        } else {
            QByteArrayView shown = data;
            if (s.type == BARCODE_128M && encoding.extra > 0)
                shown = shown.sliced(std::min<qsizetype>(encoding.extra, shown.size()));
            const QString text = QString::fromLatin1(shown.data(), shown.size());
            const int textWidth = int(std::min<qint64>(qint64(text.size()) * cellWidth, 1 << 20));
            DrawFrameText(canvas, anchor, s.quarterTurns, std::max(0, (u - textWidth) / 2), v, text);
        }
    }
    return { TurnRect(anchor, QRect(QPoint(0, 0), layout->size), s.quarterTurns), {} };
}

DrawnSymbol DrawQrSymbol(
    CLabelCanvas& canvas, QPoint anchor, int cell, int level, int quarterTurns, QByteArrayView content)
{
    const auto encoder = std::make_unique<CQrEncoder>();
    if (!encoder->Encode(std::clamp(level, 0, 3), content))
        return { {}, QStringLiteral("the content does not fit a QR code") };
    const int n = encoder->Size();
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            if (encoder->IsDark(x, y))
                canvas.Fill(TurnRect(anchor, QRect(x * cell, y * cell, cell, cell), quarterTurns));
        }
    }
    return { TurnRect(anchor, QRect(0, 0, n * cell, n * cell), quarterTurns), {} };
}
