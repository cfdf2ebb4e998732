#pragma once

// Monochrome pictures: the one-bit BMP images that picture, text-picture and fixed-QR objects
// hold in their data block, and the PCX form of them that some printers take.

#include "common/Result.h"
#include "label/PrintContentType.h"
#include "label/PrintPaperType.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// The messages of loading a picture file, shown in plain message boxes.
namespace PictureMessages {
inline const QString kOpenError = QStringLiteral("Open error!");
inline const QString kNotBmp = QStringLiteral("Not bmp file!");
inline const QString kTooBig = QStringLiteral("File is too big!");
} // namespace PictureMessages

// The one-bit BMP layout: a 14-byte file header, a 40-byte information header and the two
// colours black and white, then the rows bottom-up, each padded to four bytes.
constexpr int kOneBitHeaderSize = 62;
// The largest one-bit BMP a picture may hold.
constexpr qint64 kMaxPictureBytes = 65535;
// The fixed header in front of a PCX image's rows.
constexpr int kPcxHeaderSize = 128;

// The bytes in one stored row of a one-bit BMP of this width.
constexpr qint64 OneBitRowSize(qint64 width)
{
    return (width + 31) / 32 * 4;
}

// The whole size of a one-bit BMP of this size, header included.
constexpr qint64 OneBitBmpSize(qint64 width, qint64 height)
{
    return kOneBitHeaderSize + OneBitRowSize(width) * height;
}

// The bytes per line of the PCX form of a picture this wide: whole bytes, raised to an even count.
constexpr int PcxBytesPerLine(int width)
{
    return ((width + 7) / 8 + 1) / 2 * 2;
}

// Loads a BMP file of any depth, palette and row order into a picture object as a one-bit BMP.
// A path with no file behind it does nothing. On success the object keeps the path in
// m_strFont and the image in m_pData, and the label's pictures are marked as changed; on any
// failure the object is left as it was.
Result LoadBmpFile(CPrintContentType& picture, const QString& path);

// Sets a template field's object to the value a shop owner gave it, as Quillet's property grid
// and the user-label program both do: a picture loads the BMP file the value names
// (LoadBmpFile, whose failure leaves it as it was), any other object takes TemplateFieldText.
Result ApplyTemplateFieldValue(CPrintContentType& object, const QString& value);

// The one-bit BMP of an image: each pixel becomes black or white, whichever is nearer to its
// colour (alpha plays no part). A null image gives an empty array.
QByteArray MakeOneBitBmp(const QImage& image);

// A one-bit BMP whose rows are all there: what a picture object must hold to be sent.
bool IsOneBitBmp(QByteArrayView bmp);

// The PCX form of a one-bit BMP: a 128-byte header, then the rows top to bottom, each
// run-length encoded on its own. Nothing for a BMP of another depth or one that is damaged.
std::optional<QByteArray> BmpToPcx(QByteArrayView bmp);

// A picture as ZPL's ~DG and ^GF take it: rows top to bottom, each of whole bytes (the dots
// past the picture's width white), one bit a dot with the leftmost in the high bit, 1 black,
// written as two upper-case hexadecimal digits a byte.
struct ZplGraphic
{
    int bytesPerRow = 0;
    int rows = 0;
    QByteArray hex;

    qint64 TotalBytes() const { return qint64(bytesPerRow) * rows; }
};

// The ZPL graphic of a one-bit BMP, black where the BMP's palette has its darker colour.
// Nothing for a BMP of another depth or one that is damaged.
std::optional<ZplGraphic> BmpToZplGraphic(QByteArrayView bmp);

// The largest picture rendered for a label of this size: the label itself, at most
// kMaxLabelSide dots a side.
QSize PictureLimit(const CPrintPaperType& paper);

// Renders a text picture's text with the font and turning the label view uses, black on white,
// into an image as large as its rectangle m_rcBound, and keeps the one-bit BMP of it as the
// object's image. An empty rectangle leaves the object without an image. So does a rectangle
// wider or higher than limit, or one whose image does not fit in memory: the picture is
// refused then, and the reason returned; it is empty when the picture was rendered or empty.
QString RenderTextPicture(CPrintContentType& object, QSize limit = QSize(kMaxLabelSide, kMaxLabelSide));

// Renders a fixed QR code from its text at the top left corner of an image as large as its
// rectangle m_rcBound, and keeps the one-bit BMP of it as the object's image. Only the image
// changes; an empty rectangle leaves the object without one, and a refused one (as for text
// pictures) too, with the reason returned.
QString RenderFixedQr(CPrintContentType& object, QSize limit = QSize(kMaxLabelSide, kMaxLabelSide));
