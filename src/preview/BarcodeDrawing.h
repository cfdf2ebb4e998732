#pragma once

#include "label/PrintContentType.h"

#include <QString>

class QPainter;

// Where a symbol stands in its field, as the label's printer puts it.
struct SymbolPlacement
{
    // A fixed QR code's picture keeps one module of white around the symbol; a printer's QR
    // command starts the symbol at the anchor.
    bool qrQuietModule = false;
    // TSPL, EPL, EZPL and the byte protocol keep an EAN or UPC symbol's quiet zone inside its
    // field; ZPL starts the bars at the field's origin, the first digit left of it.
    bool eanQuietZoneInField = true;
};

// How the printer of a model places a symbol of an object of the kind.
SymbolPlacement SymbolPlacementFor(int model, qint32 kind);

// Draws a barcode object (linear or QR) with the given content, already free of variables,
// anchored at (x, y) in dots, as the printer places it. Stores the drawn rectangle in
// m_rcBound; an unknown type becomes "128" and an Interleaved 2 of 5 loses its readable line. A
// content that cannot be encoded is drawn from a placeholder and crossed out in red.
void DrawBarcode(QPainter& painter, CPrintContentType& object, const QString& content, int x, int y,
    SymbolPlacement placement = {});

// The label view's entry: the object's content with every variable shown by its preview value,
// at the object's own anchor, as the printer of the model places it.
void DrawBarcodeObject(QPainter& painter, CPrintContentType& object, int model);
