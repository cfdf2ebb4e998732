#include "printersim/SymbolDrawing.h"

#include "printersim/ResidentFonts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

namespace {

bool IsEanOrUpc(int symbology)
{
    return symbology == Symbology::Ean13 || symbology == Symbology::Ean8 || symbology == Symbology::UpcA
        || symbology == Symbology::UpcE;
}

bool ElementsNarrowWide(int symbology)
{
    return symbology == Symbology::Code39 || symbology == Symbology::Code39Check
        || symbology == Symbology::Interleaved25 || symbology == Symbology::Interleaved25Check;
}

// The digits an EAN or UPC symbol takes; a printer reads no more.
qsizetype DataDigits(int symbology)
{
    switch (symbology) {
    case Symbology::Ean13:
        return 12;
    case Symbology::Ean8:
        return 7;
    case Symbology::UpcA:
        return 11;
    default: // UPC-E: six digits after the number system 0
        return 6;
    }
}

// What the printer encodes of the content.
QByteArray EncodedData(int symbology, QByteArrayView content)
{
    QByteArray data = content.toByteArray();
    if (symbology == Symbology::UpcE && data.size() > 6 && data.front() == '0')
        data.remove(0, 1);
    if (IsEanOrUpc(symbology))
        return data.left(DataDigits(symbology));
    if (symbology == Symbology::Code128Manual) {
        // "!103", "!104" and "!105" choose a code set; the printer chooses them here.
        for (const char* start : { "!103", "!104", "!105" })
            data.replace(start, "");
    }
    return data;
}

struct ZintDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// The symbol's modules along its one row, true for a bar; nothing when zint refuses the data.
std::optional<std::vector<bool>> ZintModules(int symbology, const QByteArray& data, QByteArray& text)
{
    std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    if (!symbol || data.isEmpty())
        return std::nullopt;
    switch (symbology) {
    case Symbology::Code128B:
    case Symbology::Code128A: // zint has no set A alone: same widths for the characters both hold
        symbol->symbology = BARCODE_CODE128B;
        break;
    case Symbology::Code39:
    case Symbology::Code39Check:
        symbol->symbology = BARCODE_CODE39;
        symbol->option_2 = symbology == Symbology::Code39Check ? 1 : 0;
        break;
    case Symbology::Ean13:
    case Symbology::Ean8:
        symbol->symbology = BARCODE_EANX;
        break;
    case Symbology::UpcA:
        symbol->symbology = BARCODE_UPCA;
        break;
    case Symbology::UpcE:
        symbol->symbology = BARCODE_UPCE;
        break;
    case Symbology::Interleaved25:
    case Symbology::Interleaved25Check:
        symbol->symbology = BARCODE_C25INTER;
        symbol->option_2 = symbology == Symbology::Interleaved25Check ? 1 : 0;
        break;
    default:
        symbol->symbology = BARCODE_CODE128;
        break;
    }
    if (ZBarcode_Encode(
            symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()))
        >= ZINT_ERROR)
        return std::nullopt;
    if (symbol->rows < 1 || symbol->width < 1)
        return std::nullopt;
    std::vector<bool> modules(size_t(symbol->width));
    for (int i = 0; i < symbol->width; ++i)
        modules[size_t(i)] = (symbol->encoded_data[0][i / 8] >> (i % 8)) & 1;
    text = QByteArray(reinterpret_cast<const char*>(symbol->text));
    return modules;
}

// The quiet zone left of an EAN or UPC symbol's bars, in modules.
int QuietModules(int symbology)
{
    switch (symbology) {
    case Symbology::Ean13:
        return 11;
    case Symbology::Ean8:
        return 7;
    default:
        return 9;
    }
}

// Guard bars reach below the others: the module ranges of each symbology's guards.
bool IsGuard(int symbology, int module)
{
    switch (symbology) {
    case Symbology::Ean13:
        return module < 3 || (module >= 45 && module < 50) || module >= 92;
    case Symbology::Ean8:
        return module < 3 || (module >= 31 && module < 36) || module >= 64;
    case Symbology::UpcA: // the first and last digits' bars too
        return module < 10 || (module >= 45 && module < 50) || module >= 85;
    default: // UPC-E
        return module < 3 || module >= 45;
    }
}

struct DigitGroup
{
    qsizetype from;
    qsizetype count;
    int module; // where the group starts, in modules from the first bar
};

// Each symbology's digit groups, as the symbol standard places them.
constexpr DigitGroup kEan13Groups[] = { { 0, 1, -9 }, { 1, 6, 7 }, { 7, 6, 51 } };
constexpr DigitGroup kEan8Groups[] = { { 0, 4, 4 }, { 4, 4, 37 } };
constexpr DigitGroup kUpcAGroups[] = { { 0, 1, -7 }, { 1, 5, 11 }, { 6, 5, 51 }, { 11, 1, 97 } };
constexpr DigitGroup kUpcEGroups[] = { { 0, 1, -7 }, { 1, 6, 4 }, { 7, 1, 52 } };

std::span<const DigitGroup> DigitGroups(int symbology)
{
    switch (symbology) {
    case Symbology::Ean13:
        return kEan13Groups;
    case Symbology::Ean8:
        return kEan8Groups;
    case Symbology::UpcA:
        return kUpcAGroups;
    default:
        return kUpcEGroups;
    }
}

// A linear symbol laid out along its unturned frame.
struct LinearLayout
{
    std::vector<bool> modules;
    std::vector<int> widths; // dots of each run of equal modules, bars first
    int barsStart = 0; // u of the first bar
    int barsEnd = 0; // u after the last bar
    int textStart = 0; // u of the readable line centred under the bars
    QString shown; // the readable line
    LinearFrame frame;
};

int DigitCellWidth(const LinearSymbol& s)
{
    return 7 * s.narrow;
}

// An EAN or UPC digit fills the 7 modules of its symbol character, 12 high; other readable
// lines take 14.
int DigitCellHeight(const LinearSymbol& s)
{
    return (IsEanOrUpc(s.symbology) ? 12 : 14) * s.narrow;
}

std::optional<LinearLayout> LayOut(const LinearSymbol& s, QByteArrayView content)
{
    const QByteArray data = EncodedData(s.symbology, content);
    QByteArray text;
    std::optional<std::vector<bool>> modules = ZintModules(s.symbology, data, text);
    if (!modules)
        return std::nullopt;
    LinearLayout l;
    l.modules = std::move(*modules);
    // Runs of equal modules; where elements are narrow or wide, the shortest runs are narrow.
    std::vector<int> runs;
    for (size_t i = 0; i < l.modules.size(); ++i) {
        if (i == 0 || l.modules[i] != l.modules[i - 1])
            runs.push_back(0);
        ++runs.back();
    }
    const bool ean = IsEanOrUpc(s.symbology);
    const int quiet = ean && s.quietZoneInField ? QuietModules(s.symbology) * s.narrow : 0;
    l.barsStart = quiet;
    l.barsEnd = quiet;
    const int shortest = *std::min_element(runs.begin(), runs.end());
    for (const int run : runs) {
        int width = run * s.narrow;
        if (ElementsNarrowWide(s.symbology))
            width = run == shortest ? s.narrow : s.wide;
        l.widths.push_back(width);
        l.barsEnd += width;
    }
    int height = s.height + (ean ? 5 * s.narrow : 0);
    if (s.readable) {
        height = std::max(height, s.height + 2 + DigitCellHeight(s));
        l.shown = ean ? QString::fromLatin1(text) : QString::fromLatin1(data);
        // A control character prints as a blank cell.
        for (QChar& c : l.shown) {
            if (c.category() == QChar::Other_Control)
                c = u' ';
        }
    }
    int right = l.barsEnd + quiet;
    if (s.readable && ean) {
        l.frame.left = std::min(0, quiet + DigitGroups(s.symbology).front().module * s.narrow);
    } else if (s.readable) {
        const int textWidth = int(std::min<qint64>(qint64(l.shown.size()) * DigitCellWidth(s), 1 << 20));
        l.textStart = (l.barsStart + l.barsEnd - textWidth) / 2;
        l.frame.left = std::min(0, l.textStart);
        right = std::max(right, l.textStart + textWidth);
    }
    l.frame.size = QSize(right - l.frame.left, height);
    return l;
}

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

void DrawReadableLine(CLabelCanvas& canvas, QPoint anchor, const LinearSymbol& s, const LinearLayout& l)
{
    if (QPainter* painter = canvas.Painter())
        painter->setFont(PrinterGlyphFont(DigitCellHeight(s), DigitCellWidth(s)));
    const int v = s.height + 2;
    if (IsEanOrUpc(s.symbology)) {
        for (const DigitGroup& g : DigitGroups(s.symbology))
            DrawFrameText(canvas, anchor, s.quarterTurns, l.barsStart + g.module * s.narrow, v,
                l.shown.mid(g.from, g.count));
        return;
    }
    DrawFrameText(canvas, anchor, s.quarterTurns, l.textStart, v, l.shown);
}

struct QrDeleter
{
    void operator()(QRcode* code) const { QRcode_free(code); }
};

} // namespace

std::optional<LinearFrame> LinearBarcodeFrame(const LinearSymbol& symbol, QByteArrayView content)
{
    const std::optional<LinearLayout> layout = LayOut(symbol, content);
    return layout ? std::optional<LinearFrame>(layout->frame) : std::nullopt;
}

DrawnSymbol DrawLinearBarcode(
    CLabelCanvas& canvas, QPoint anchor, const LinearSymbol& s, QByteArrayView content)
{
    const std::optional<LinearLayout> layout = LayOut(s, content);
    if (!layout)
        return { {}, ReportWords("cannotEncode") };
    const bool ean = IsEanOrUpc(s.symbology);
    int u = layout->barsStart;
    int module = 0;
    bool bar = true;
    for (const int width : layout->widths) {
        if (bar) {
            // An EAN or UPC bar is drawn module by module, its guard modules longer.
            const int count = ean ? width / std::max(1, s.narrow) : 1;
            for (int i = 0; i < count; ++i) {
                const int w = ean ? s.narrow : width;
                const int length
                    = ean && IsGuard(s.symbology, module + i) ? s.height + 5 * s.narrow : s.height;
                canvas.Fill(TurnRect(anchor, QRect(u + i * w, 0, w, length), s.quarterTurns));
            }
        }
        module += ean ? width / std::max(1, s.narrow) : 0;
        u += width;
        bar = !bar;
    }
    if (s.readable)
        DrawReadableLine(canvas, anchor, s, *layout);
    const QRect frame(QPoint(layout->frame.left, 0), layout->frame.size);
    return { TurnRect(anchor, frame, s.quarterTurns), {} };
}

DrawnSymbol DrawQrSymbol(CLabelCanvas& canvas, QPoint anchor, int cell, int level, int quarterTurns,
    QByteArrayView content, QrInput input)
{
    const QRecLevel ec = QRecLevel(std::clamp(level, 0, 3));
    std::unique_ptr<QRcode, QrDeleter> code;
    const QByteArray data = content.toByteArray();
    if (!data.isEmpty()) {
        // Automatic input picks numeric, alphanumeric and byte modes as the data allows.
        if (input == QrInput::Automatic && !data.contains('\0'))
            code.reset(QRcode_encodeString(data.constData(), 0, ec, QR_MODE_8, 1));
        else
            code.reset(QRcode_encodeData(
                int(data.size()), reinterpret_cast<const unsigned char*>(data.constData()), 0, ec));
    }
    if (!code)
        return { {}, ReportWords("qrTooLong") };
    const int n = code->width;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (code->data[y * n + x] & 1)
                canvas.Fill(TurnRect(anchor, QRect(x * cell, y * cell, cell, cell), quarterTurns));
        }
    }
    return { TurnRect(anchor, QRect(0, 0, n * cell, n * cell), quarterTurns), {} };
}
