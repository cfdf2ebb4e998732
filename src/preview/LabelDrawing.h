#pragma once

#include "label/QuilletDoc.h"

#include <QFont>
#include <QImage>
#include <QRect>

#include <optional>

class QPainter;

// What the label drawing adds on top of the label itself.
struct LabelDrawOptions
{
    bool selectionFrames = true; // a red frame around each selected object
    std::optional<QRect> rubberBand; // a dotted rectangle between two corner points
};

// Lays the label out as it will print: recomputes every object's rectangle, gives text objects
// whose font the printer model lacks the model's first font, turns unknown barcode types into
// Code 128, and clears the madd mark. What the view draws, and what a compile or download reads,
// is the label laid out; the editor lays it out after every change.
void LayoutLabel(CQuilletDoc& doc);

// Paints a laid-out label into an image, one dot one pixel, as it will print: objects in array
// order, texts and barcodes with their variables' preview values. The label is left as it is.
// An image of another size than the label is painted from its top left corner.
void DrawLabel(QImage& image, const CQuilletDoc& doc, const LabelDrawOptions& options = {});

// A white image of the label's size with the label drawn on it; a null image when the label's
// size is not between 1 and kMaxLabelSide dots.
QImage RenderLabel(const CQuilletDoc& doc, const LabelDrawOptions& options = {});

// The font of a text picture: its face, character height and width, weight and italic flag.
QFont TextPictureFont(const CPrintContentType& object);

// The size (along, across) of a printer-font text: every character takes one cell of the
// zoomed font (a double-width character two) plus the model's spacing; across, one cell.
struct PrinterTextCells
{
    QFont font;
    int cellWidth;
    int cellHeight;
    int spacing;

    int CellsOf(QChar c) const;
    QSize Extent(const QString& text) const;
};
PrinterTextCells PrinterTextFont(int cellHeight, int cellWidth, int xZoom, int yZoom, int spacing);

// The size (along, across) of a text in a desktop font of the given cell height.
QSize TextExtent(const QFont& font, int cellHeight, const QString& text);

// Draws text in the painter's font with the top left corner of its unrotated cell at reference,
// turned by rotate quarter turns clockwise about that point. With cells, each character stands
// at the start of its own cells.
void DrawTurnedText(QPainter& painter, const QString& text, QPoint reference, int rotate);
void DrawTurnedText(
    QPainter& painter, const PrinterTextCells& cells, const QString& text, QPoint reference, int rotate);

// The rectangle of an extent turned about the anchor: rotation 1 makes the anchor the top right
// corner, 2 the bottom right, 3 the bottom left.
LabelRect TurnedRect(QPoint anchor, QSize extent, int rotate);
