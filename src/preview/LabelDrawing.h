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

// Paints the label into an image of its own size, one dot one pixel, as it will print:
// objects in array order, texts and barcodes with their variables' preview values. As it draws
// it recomputes every object's rectangle, gives text objects whose font the printer model lacks
// the model's first font, and clears the madd mark. An image of another size is painted from
// its top left corner.
void DrawLabel(QImage& image, CQuilletDoc& doc, const LabelDrawOptions& options = {});

// A white image of the label's size with the label drawn on it; a null image when the label's
// size is not between 1 and kMaxLabelSide dots.
QImage RenderLabel(CQuilletDoc& doc, const LabelDrawOptions& options = {});

// Prepares the label as drawing it does (rectangles recomputed, fonts and barcode types fixed
// up, the madd mark cleared) without keeping a picture: what a compile needs first.
void PrepareLabel(CQuilletDoc& doc);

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
void DrawTurnedText(QPainter& painter, const PrinterTextCells& cells, const QString& text, QPoint reference, int rotate);

// The rectangle of an extent turned about the anchor: rotation 1 makes the anchor the top right
// corner, 2 the bottom right, 3 the bottom left.
LabelRect TurnedRect(QPoint anchor, QSize extent, int rotate);
