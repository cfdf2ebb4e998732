#include "printersim/ResidentFonts.h"

#include "printer/PrinterModels.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The built-in printer (model 0), as its own documentation lists them.
constexpr std::array kBuiltIn = {
    ResidentFont { "0", 12, 24, 0, false },
    ResidentFont { "1", 6, 12, 0, false },
    ResidentFont { "2", 8, 16, 0, false },
    ResidentFont { "3", 12, 24, 0, false },
    ResidentFont { "4", 16, 32, 0, false },
    ResidentFont { "5", 20, 40, 0, false },
    ResidentFont { "TSS16.BF2", 8, 16, 0, true },
    ResidentFont { "TSS24.BF2", 12, 24, 0, true },
    ResidentFont { "TSS32.BF2", 16, 32, 0, true },
    ResidentFont { "TST16.BF2", 8, 16, 0, true },
    ResidentFont { "TST24.BF2", 12, 24, 0, true },
    ResidentFont { "TST32.BF2", 16, 32, 0, true },
};

// TSPL printers (models 1, 4, 5): the TSPL manual's fonts 1 to 8, 32 x 48 for font 5; fonts 0 to
// 2 leave two dots between characters.
constexpr std::array kTspl = {
    ResidentFont { "0", 8, 12, 2, false },
    ResidentFont { "1", 8, 12, 2, false },
    ResidentFont { "2", 12, 20, 2, false },
    ResidentFont { "3", 16, 24, 0, false },
    ResidentFont { "4", 24, 32, 0, false },
    ResidentFont { "5", 32, 48, 0, false },
    ResidentFont { "6", 14, 19, 0, false },
    ResidentFont { "7", 21, 27, 0, false },
    ResidentFont { "8", 14, 25, 0, false },
    ResidentFont { "TSS16.BF2", 8, 16, 0, true },
    ResidentFont { "TSS24.BF2", 12, 24, 0, true },
    ResidentFont { "TST16.BF2", 8, 16, 0, true },
    ResidentFont { "TST24.BF2", 12, 24, 0, true },
};

// The ARGO printer's PPLB fonts (model 2); font 8 holds simplified Chinese.
constexpr std::array kArgo = {
    ResidentFont { "1", 6, 12, 0, false },
    ResidentFont { "2", 8, 16, 0, false },
    ResidentFont { "3", 10, 20, 0, false },
    ResidentFont { "4", 12, 24, 0, false },
    ResidentFont { "5", 24, 48, 0, false },
    ResidentFont { "6", 12, 24, 0, false },
    ResidentFont { "7", 32, 48, 0, false },
    ResidentFont { "8", 21, 28, 0, true },
    ResidentFont { "900", 12, 24, 0, false },
    ResidentFont { "901", 12, 24, 0, false },
    ResidentFont { "902", 12, 24, 0, false },
    ResidentFont { "903", 12, 24, 0, false },
};

// EPL2 at 203 dpi (model 3): fonts 1 to 5 with their two dots of spacing, the OCR fonts 6 and 7,
// the Asian fonts 8 and 9 and the code page fonts A to D.
constexpr std::array kEpl = {
    ResidentFont { "1", 8, 12, 2, false },
    ResidentFont { "2", 10, 16, 2, false },
    ResidentFont { "3", 12, 20, 2, false },
    ResidentFont { "4", 14, 24, 2, false },
    ResidentFont { "5", 32, 48, 2, false },
    ResidentFont { "6", 14, 19, 0, false },
    ResidentFont { "7", 21, 28, 0, false },
    ResidentFont { "8", 16, 32, 0, true },
    ResidentFont { "9", 16, 32, 0, true },
    ResidentFont { "A", 12, 24, 0, false },
    ResidentFont { "B", 12, 24, 0, false },
    ResidentFont { "C", 12, 24, 0, false },
    ResidentFont { "D", 12, 24, 0, false },
};

// The Minyou printer (model 6), by font number 1 to 7.
constexpr std::array kMinyou = {
    ResidentFont { "1", 8, 16, 0, true },
    ResidentFont { "2", 12, 24, 0, true },
    ResidentFont { "3", 16, 32, 0, true },
    ResidentFont { "4", 24, 48, 0, true },
    ResidentFont { "5", 32, 64, 0, true },
    ResidentFont { "6", 40, 80, 0, true },
    ResidentFont { "7", 48, 98, 0, true },
};

// GoDEX EZPL (model 7): the bitmap fonts A to L, the Chinese font Z and the T font, whose
// multipliers count in quarters. The text command gives the gap itself.
constexpr std::array kEzpl = {
    ResidentFont { "A", 4, 6, 0, false },
    ResidentFont { "B", 6, 8, 0, false },
    ResidentFont { "C", 8, 10, 0, false },
    ResidentFont { "D", 10, 12, 0, false },
    ResidentFont { "E", 12, 14, 0, false },
    ResidentFont { "F", 14, 18, 0, false },
    ResidentFont { "G", 20, 24, 0, false },
    ResidentFont { "H", 24, 30, 0, false },
    ResidentFont { "I", 16, 26, 0, false },
    ResidentFont { "K", 12, 20, 0, false },
    ResidentFont { "L", 12, 20, 0, false },
    ResidentFont { "Z", 8, 16, 0, true },
    ResidentFont { "T", 2, 4, 0, true },
};

// ZPL's resident fonts at 8 dots a millimetre (the programming guide's table of standard
// printer fonts): the bitmap fonts A to H, height x width and the gap between characters, and
// the scalable font 0 in its default cell, drawn like the others.
constexpr std::array kZpl = {
    ResidentFont { "A", 5, 9, 1, false },
    ResidentFont { "B", 7, 11, 2, false },
    ResidentFont { "C", 10, 18, 2, false },
    ResidentFont { "D", 10, 18, 2, false },
    ResidentFont { "E", 15, 28, 5, false },
    ResidentFont { "F", 13, 26, 3, false },
    ResidentFont { "G", 40, 60, 8, false },
    ResidentFont { "H", 13, 21, 6, false },
    ResidentFont { "0", 12, 15, 0, false },
};

// Whether the cell from `along` to `along + advance` of a turned text meets the label.
bool CellOnLabel(const TextPlacement& placement, qint64 along, int advance, int height, const QRect& label)
{
    return TurnRect(placement.anchor, QRect(int(along), 0, advance, height), placement.quarterTurns)
        .intersects(label);
}

} // namespace

std::span<const ResidentFont> ResidentFonts(int model)
{
    switch (model) {
    case MODEL_BUILTIN:
        return kBuiltIn;
    case MODEL_GPXXXX:
    case MODEL_RONGDA:
    case MODEL_RONGDA_EX:
        return kTspl;
    case MODEL_ARGO:
        return kArgo;
    case MODEL_ZEBRA:
        return kEpl;
    case MODEL_MINYOU:
        return kMinyou;
    case MODEL_GODEX:
        return kEzpl;
    case kZplModel:
        return kZpl;
    default:
        return {};
    }
}

const ResidentFont* FindResidentFont(int model, QByteArrayView code)
{
    for (const ResidentFont& font : ResidentFonts(model)) {
        if (QByteArrayView(font.code.data(), qsizetype(font.code.size())) == code)
            return &font;
    }
    return nullptr;
}

QFont PrinterGlyphFont(int cellHeight, int cellWidth)
{
    // A Ming face holds every character a printer font may print, Latin and Chinese alike.
    QFont font(QStringLiteral("AR PL UMing CN"));
    font.setStyleStrategy(QFont::NoAntialias);
    const int height = std::max(1, cellHeight);
    font.setPixelSize(height);
    const qreal drawn = QFontMetricsF(font).height();
    if (drawn > height)
        font.setPixelSize(std::max(1, int(std::floor(height * height / drawn))));
    const qreal digit = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
    if (cellWidth > 0 && digit > 0)
        font.setStretch(std::clamp(int(std::lround(100.0 * cellWidth / digit)), 1, 4000));
    return font;
}

bool IsWideCharacter(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
        || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
        || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
        || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

DrawnText DrawResidentText(
    CLabelCanvas& canvas, const ResidentFont& font, const QString& text, const TextPlacement& placement)
{
    const int cellWidth = font.width * placement.xMul;
    const int cellHeight = font.height * placement.yMul;
    const int gap = font.gap * placement.xMul + placement.extraGap;
    DrawnText drawn;
    QPainter* painter = canvas.Painter();
    if (painter) {
        painter->save();
        painter->setFont(PrinterGlyphFont(cellHeight, cellWidth));
        painter->translate(placement.anchor);
        painter->rotate(90.0 * placement.quarterTurns);
    }
    const qreal baseline = painter ? QFontMetricsF(painter->font()).ascent() : 0;
    // A text that runs past every label ends there: what follows cannot land on the label.
    const qint64 farthest = 2 * qint64(std::max(canvas.Size().width(), canvas.Size().height())) + cellWidth;
    qint64 along = 0;
    for (const QChar c : text) {
        const bool wide = IsWideCharacter(c.unicode());
        if (wide && !font.eastAsian && !drawn.missingGlyphs.contains(c))
            drawn.missingGlyphs += c;
        const int advance = (wide ? 2 : 1) * cellWidth;
        // Only characters whose cell meets the label are drawn.
        if (painter && CellOnLabel(placement, along, advance, cellHeight, canvas.Bounds()))
            painter->drawText(QPointF(qreal(along), baseline), QString(c));
        along += advance + gap;
        if (along > farthest)
            break;
    }
    if (painter)
        painter->restore();
    // The last character's gap is blank.
    const int extent = int(std::max<qint64>(along - gap, 0));
    drawn.area = TurnRect(placement.anchor, QRect(0, 0, extent, cellHeight), placement.quarterTurns);
    return drawn;
}
