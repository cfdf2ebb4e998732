#pragma once

// Barcodes and QR codes as a printer draws them. The bars come from libzint and the QR modules
// from libqrencode, never from the label editor's encoders, so that a fault there shows here;
// the widths, heights, placement and readable line follow each printer language's own rules
// (docs/printersim.md).

#include "printersim/LabelCanvas.h"
#include "printersim/PrinterReport.h"

#include <QByteArrayView>
#include <QRect>
#include <QString>

#include <optional>

// The linear symbologies the printers draw; each language's table maps its names to them.
namespace Symbology {
enum : int {
    Code128, // code sets chosen by the printer
    Code128A, // code set A from the start
    Code128B,
    Code128C,
    Code128Manual, // the data names its code sets ("!103", "!104", "!105")
    Code39,
    Code39Check, // with the modulo 43 check character
    Ean13,
    Ean8,
    UpcA,
    UpcE,
    Interleaved25,
    Interleaved25Check, // with the modulo 10 check digit
};
}

struct LinearSymbol
{
    int symbology = Symbology::Code128;
    int narrow = 1; // dots of a module, or of a narrow element
    int wide = 2; // dots of a wide element (Code 39, Interleaved 2 of 5)
    int height = 1; // dots of the bars
    int quarterTurns = 0; // clockwise about the anchor
    bool readable = false; // the content printed under the bars
    // An EAN or UPC symbol's quiet zone lies inside its field (TSPL, EPL, EZPL, the byte
    // protocol), or its bars start at the field's origin and its first digit stands left of it
    // (ZPL).
    bool quietZoneInField = true;
};

struct DrawnSymbol
{
    QRect area; // what the symbol covers, turned; empty when nothing was drawn
    ReportText problem; // why nothing was drawn
};

// The symbol's unturned frame: where its first bar stands (u = 0 is the anchor), and its size
// from the leftmost dot (an EAN or UPC symbol's first digit stands left of its bars) with the
// readable line included.
struct LinearFrame
{
    int left = 0; // u of the frame's left edge: 0, or the negative offset of a leading digit
    QSize size;
};

// The frame of a linear symbol; nothing when the content cannot be encoded.
std::optional<LinearFrame> LinearBarcodeFrame(const LinearSymbol& symbol, QByteArrayView content);

// A linear barcode whose field starts at the anchor (unturned). Its first bar stands at the
// anchor, or, for an EAN or UPC symbol whose quiet zone lies in its field, a quiet zone further
// on. EAN and UPC guard bars reach 5 modules below the others and the digits stand in their
// groups, the first one in the quiet zone left of the bars, in cells of 7 x 12 modules; other
// symbols print their content centred under the bars in cells of 7 x 14 narrow widths.
DrawnSymbol DrawLinearBarcode(
    CLabelCanvas& canvas, QPoint anchor, const LinearSymbol& symbol, QByteArrayView content);

// How a QR command gives its data's input mode: the printer chooses the modes, or the data is
// bytes as they stand.
enum class QrInput { Automatic, Bytes };

// A QR code (model 2) of `cell` dots a module at error-correction level 0 to 3 (L, M, Q, H), its
// top left module at the anchor, without a quiet zone.
DrawnSymbol DrawQrSymbol(CLabelCanvas& canvas, QPoint anchor, int cell, int level, int quarterTurns,
    QByteArrayView content, QrInput input = QrInput::Automatic);
