#pragma once

// Barcodes and QR codes as a printer draws them: the bars and modules come from the label
// editor's encoders, the widths and heights from the command.

#include "printersim/LabelCanvas.h"

#include <QByteArrayView>
#include <QRect>
#include <QString>

#include <optional>

struct LinearSymbol
{
    int type = 0; // a barcode type of the encoders (BarcodeType)
    int narrow = 1; // dots of a module, or of a narrow element
    int wide = 2; // dots of a wide element (Code 39, Interleaved 2 of 5)
    int height = 1; // dots of the bars
    int quarterTurns = 0; // clockwise about the anchor
    bool readable = false; // the content printed under the bars
};

struct DrawnSymbol
{
    QRect area; // what the symbol covers, turned; empty when nothing was drawn
    QString problem; // why nothing was drawn
};

// A linear barcode with its top left corner (unturned) at the anchor. The printer leaves the
// quiet zone of an EAN or UPC symbol inside its field; its readable digits stand in groups
// under the bars. Other symbols print their content centred under the bars. The readable line
// is 7 x 14 narrow widths a character.
// The size of a linear symbol's unturned frame, digits included; nothing when the content cannot
// be encoded.
std::optional<QSize> LinearBarcodeSize(const LinearSymbol& symbol, QByteArrayView content);
DrawnSymbol DrawLinearBarcode(
    CLabelCanvas& canvas, QPoint anchor, const LinearSymbol& symbol, QByteArrayView content);

// A QR code (model 2) of `cell` dots a module at error-correction level 0 to 3 (L, M, Q, H),
// its top left module at the anchor, without a quiet zone.
DrawnSymbol DrawQrSymbol(
    CLabelCanvas& canvas, QPoint anchor, int cell, int level, int quarterTurns, QByteArrayView content);
