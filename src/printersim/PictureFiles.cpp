/*
 * Turns stored picture bytes into one-bit images in which a set bit is a black dot. The readers
 * check the header or row length and the picture's size first, and answer through Refused, with a
 * null image and the reason, as soon as something does not fit. Past those checks they start from
 * an all-white BlankPicture and set the dark dots; PCX rows can still be refused while they
 * unpack. BMP and PCX colours are judged by Dark, while a ZPL graphic already has the right bits
 * and is copied row by row.
 */
#include "printersim/PictureFiles.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Low byte first: 28 00 00 00 reads as 40. The quint8 casts keep a byte of 0x80 or more from being
// sign-extended over the higher ones. The caller must have checked that at + 3 lies inside b.
quint32 U32(QByteArrayView b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
        | quint32(quint8(b[at + 3])) << 24;
}

quint16 U16(QByteArrayView b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

bool Dark(int red, int green, int blue)
{
    // Nearer black than white, by the colour's grey.
    return qGray(red, green, blue) < 128;
}

QImage BlankPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({ 0xFFFFFFFF, 0xFF000000 });
    image.fill(0);
    return image;
}

// ORs one bit in, so it can blacken a dot but not whiten it. The leftmost dot is the high bit: x =
// 10 falls in byte 1 with mask 0x80 >> 2 = 0x20. x and y must lie inside the image.
void SetDark(QImage& image, int x, int y)
{
    image.scanLine(y)[x >> 3] |= uchar(0x80 >> (x & 7));
}

PictureRead Refused(const ReportText& problem)
{
    return { QImage(), problem };
}

} // namespace

PictureRead ReadBmpPicture(QByteArrayView file)
{
    constexpr qsizetype kFileHeader = 14;
    if (file.size() < kFileHeader + 16 || file[0] != 'B' || file[1] != 'M')
        return Refused(ReportWords("notBmp"));
    const quint32 pixelsAt = U32(file, 10);
    const quint32 infoSize = U32(file, 14);
    // Also guards the fixed fields read below: a header of at least 40 bytes ends at offset 54 or
    // later, past the colour count at 46 to 49.
    if (infoSize < 40 || kFileHeader + qsizetype(infoSize) > file.size())
        return Refused(ReportWords("bmpHeader", infoSize));
    const qint32 width = qint32(U32(file, 18));
    const qint32 rawHeight = qint32(U32(file, 22));
    const int bits = U16(file, 28);
    const quint32 compression = U32(file, 30);
    if (compression != 0)
        return Refused(ReportWords("bmpCompressed", compression));
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return Refused(ReportWords("bmpBits", bits));
    const bool topDown = rawHeight < 0;
    // Widened before the sign is turned, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    const qint64 height = topDown ? -qint64(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return Refused(ReportWords("bmpSize", width, height));

    // The palette follows the information header.
    std::array<bool, 256> darkIndex {};
    if (bits <= 8) {
        quint32 colours = U32(file, 46);
        // A count of zero means the full palette, 16 colours at 4 bits, and a larger one is cut to
        // that so that darkIndex is not overrun. Indexes beyond a shorter palette stay false and
        // come out white.
        if (colours == 0 || colours > (1u << bits))
            colours = 1u << bits;
        const qsizetype paletteAt = kFileHeader + qsizetype(infoSize);
        if (paletteAt + 4 * qsizetype(colours) > file.size())
            return Refused(ReportWords("bmpPaletteShort"));
        for (quint32 i = 0; i < colours; ++i) {
            const qsizetype at = paletteAt + 4 * qsizetype(i);
            darkIndex[i] = Dark(quint8(file[at + 2]), quint8(file[at + 1]), quint8(file[at]));
        }
    }
    // Rows are padded to whole groups of four bytes: 10 dots at 24 bits are 240 bits, and (240 +
    // 31) / 32 * 4 gives 32 bytes for 30 bytes of colour.
    const qint64 rowSize = (qint64(width) * bits + 31) / 32 * 4;
    if (qint64(pixelsAt) + rowSize * height > file.size())
        return Refused(ReportWords("bmpPixelsShort", file.size(), qint64(pixelsAt) + rowSize * height));

    QImage image = BlankPicture(width, int(height));
    for (int row = 0; row < height; ++row) {
        // Unless the height was negative, the file starts with the bottom row: of 100 rows, row 0
        // lands at y = 99.
        const int y = topDown ? row : int(height) - 1 - row;
        const char* p = file.data() + pixelsAt + rowSize * row;
        for (int x = 0; x < width; ++x) {
            bool dark = false;
            switch (bits) {
            case 1:
                dark = darkIndex[(quint8(p[x >> 3]) >> (7 - (x & 7))) & 1];
                break;
            case 4:
                // Two dots share a byte, the even x in its high half.
                dark = darkIndex[(quint8(p[x >> 1]) >> ((x & 1) ? 0 : 4)) & 0xF];
                break;
            case 8:
                dark = darkIndex[quint8(p[x])];
                break;
            default: {
                const char* px = p + qsizetype(x) * (bits / 8);
                dark = Dark(quint8(px[2]), quint8(px[1]), quint8(px[0]));
                break;
            }
            }
            if (dark)
                SetDark(image, x, y);
        }
    }
    return { image, {} };
}

PictureRead ReadPcxPicture(QByteArrayView file)
{
    constexpr qsizetype kHeader = 128;
    if (file.size() < kHeader || quint8(file[0]) != 10)
        return Refused(ReportWords("notPcx"));
    if (file[2] != 1)
        return Refused(ReportWords("pcxNotRle"));
    const int bits = quint8(file[3]);
    const int planes = quint8(file[65]);
    if (bits != 1 || planes != 1)
        return Refused(ReportWords("pcxBits", bits, planes));
    // Both corners belong to the picture, hence the plus one: 0 to 799 is 800 dots.
    const int width = int(U16(file, 8)) - int(U16(file, 4)) + 1;
    const int height = int(U16(file, 10)) - int(U16(file, 6)) + 1;
    const int bytesPerLine = U16(file, 66);
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return Refused(ReportWords("pcxSize", width, height));
    // Keeps line[x >> 3] below inside the row buffer: 801 dots need at least 101 bytes.
    if (bytesPerLine * 8 < width)
        return Refused(ReportWords("pcxLines", bytesPerLine, width));
    // A set bit takes colour 1 of the header's palette, a clear one colour 0; a palette that
    // does not tell them apart leaves the usual meaning, a set bit white.
    bool darkOne = Dark(quint8(file[19]), quint8(file[20]), quint8(file[21]));
    bool darkZero = Dark(quint8(file[16]), quint8(file[17]), quint8(file[18]));
    if (darkOne == darkZero) {
        darkOne = false;
        darkZero = true;
    }

    QImage image = BlankPicture(width, height);
    QByteArray line(bytesPerLine, '\0');
    qsizetype at = kHeader;
    for (int y = 0; y < height; ++y) {
        int filled = 0;
        while (filled < bytesPerLine) {
            if (at >= file.size())
                return Refused(ReportWords("pcxRowsShort", y, height));
            const quint8 byte = quint8(file[at++]);
            int run = 1;
            quint8 value = byte;
            // Two set top bits mark a run, its length in the low six: C5 FF is five bytes of FF. A
            // plain value of C0 or more must therefore come as a run of one, behind C1. A run of
            // zero fills nothing but still uses up two bytes, so the loop cannot stall.
            if ((byte & 0xC0) == 0xC0) {
                if (at >= file.size())
                    return Refused(ReportWords("pcxRowsShort", y, height));
                run = byte & 0x3F;
                value = quint8(file[at++]);
            }
            // A run may not cross into the next row.
            if (filled + run > bytesPerLine)
                return Refused(ReportWords("pcxRunCrossesRow", y));
            std::fill_n(line.begin() + filled, run, char(value));
            filled += run;
        }
        for (int x = 0; x < width; ++x) {
            const bool set = (quint8(line[x >> 3]) >> (7 - (x & 7))) & 1;
            if (set ? darkOne : darkZero)
                SetDark(image, x, y);
        }
    }
    return { image, {} };
}

PictureRead ReadGrfPicture(QByteArrayView bitmap, int bytesPerRow)
{
    if (bytesPerRow < 1)
        return Refused(ReportWords("noRowLength"));
    if (bitmap.isEmpty() || bitmap.size() % bytesPerRow != 0)
        return Refused(ReportWords("notWholeRows", bitmap.size(), bytesPerRow));
    const qsizetype height = bitmap.size() / bytesPerRow;
    // The widest row allowed is 2048 bytes, 16384 dots. The height is narrowed to int after this
    // check.
    if (qint64(bytesPerRow) * 8 > kMaxPictureSide || height > kMaxPictureSide)
        return Refused(ReportWords("pictureTooLarge", bytesPerRow * 8, height));
    QImage image = BlankPicture(bytesPerRow * 8, int(height));
    // Format_Mono keeps the leftmost dot in the high bit, as the graphic does.
    for (int y = 0; y < int(height); ++y)
        std::copy_n(bitmap.data() + qsizetype(y) * bytesPerRow, bytesPerRow, image.scanLine(y));
    return { image, {} };
}
