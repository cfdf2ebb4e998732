#pragma once

#include "label/PrintContentType.h"

#include <QString>

class QPainter;

// Draws a barcode object (linear or QR) with the given content, already free of variables,
// anchored at (x, y) in dots. Stores the drawn rectangle in m_rcBound; an unknown type becomes
// "128" and an Interleaved 2 of 5 loses its readable line. A content that cannot be encoded is
// drawn from a placeholder and crossed out in red.
void DrawBarcode(QPainter& painter, CPrintContentType& object, const QString& content, int x, int y);

// The label view's entry: the object's content with every variable shown by its preview value,
// at the object's own anchor.
void DrawBarcodeObject(QPainter& painter, CPrintContentType& object);
