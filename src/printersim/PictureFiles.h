#pragma once

// The picture files a printer stores and prints, read as the printer reads them: BMP
// (uncompressed, 1, 4, 8, 24 or 32 bits a pixel) and PCX (one plane of one bit, run-length
// encoded). Each gives a one-bit image, index 0 white and 1 black, a dot black where its colour
// is nearer black than white.

#include "printersim/PrinterReport.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>

struct PictureRead
{
    QImage image; // null when the file cannot be read
    ReportText problem; // why not
};

// Pictures larger than this many dots a side are refused: no label is that large.
constexpr int kMaxPictureSide = 16384;

PictureRead ReadBmpPicture(QByteArrayView file);
PictureRead ReadPcxPicture(QByteArrayView file);
// A ZPL graphic as ~DG stores it: rows of bytesPerRow bytes top to bottom, one bit a dot, the
// leftmost dot in the high bit, 1 black. The picture is the rows' whole bytes wide.
PictureRead ReadGrfPicture(QByteArrayView bitmap, int bytesPerRow);
