#pragma once

// The bitmap fonts each printer holds, as their manuals list them, and the drawing of a text
// in one of them.
//
// A resident font is a grid of fixed cells. The simulation draws each character in a Song face
// stretched into its cell, so that a comparison with the view shows where and how large a text
// is printed, not how a printer's own glyphs look. A character of the wide East Asian ranges takes two cells.
// A font without East Asian glyphs cannot print such a character; it is still drawn, and reported.

#include "printersim/LabelCanvas.h"

#include <QByteArrayView>
#include <QFont>
#include <QRect>
#include <QString>

#include <span>
#include <string_view>

struct ResidentFont
{
    std::string_view code; // as the command names it
    int width; // cell width in dots
    int height; // cell height in dots
    int gap; // dots between two characters, part of the cell (it grows with the magnification)
    bool eastAsian; // holds the wide East Asian characters
};

// The fonts of a model's printer; empty for a number without a printer.
std::span<const ResidentFont> ResidentFonts(int model);

// The font a command names, or nullptr.
const ResidentFont* FindResidentFont(int model, QByteArrayView code);

// Whether a character takes two cells.
bool IsWideCharacter(char32_t c);

struct TextPlacement
{
    QPoint anchor; // the top left corner of the unturned text
    int quarterTurns = 0; // clockwise, about the anchor
    int xMul = 1;
    int yMul = 1;
    int extraGap = 0; // dots added after every character, not magnified
};

struct DrawnText
{
    QRect area; // what the text covers, turned
    QString missingGlyphs; // the characters the font has no glyphs for
};

// The face a printer's glyphs are drawn in, as large as fits a cell of that height and stretched
// to its width.
QFont PrinterGlyphFont(int cellHeight, int cellWidth);

// Draws a text in a resident font: character after character in its cells, turned about the
// anchor.
DrawnText DrawResidentText(
    CLabelCanvas& canvas, const ResidentFont& font, const QString& text, const TextPlacement& placement);
