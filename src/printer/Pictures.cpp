#include "printer/Pictures.h"

#include "label/QuilletDoc.h"
#include "label/RegularFile.h"
#include "label/TemplateFields.h"
#include "preview/BarcodeDrawing.h"
#include "preview/LabelDrawing.h"

#include <QFileInfo>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <limits>
#include <new>

namespace {

// Nearer white than black: the squared distance to white is the smaller one exactly when the
// channels add up to more than 3 × 255 / 2.
bool NearerWhite(QRgb colour)
{
    return qRed(colour) + qGreen(colour) + qBlue(colour) >= 383;
}

void PutU16(char* at, quint16 value)
{
    qToLittleEndian(value, at);
}
void PutU32(char* at, quint32 value)
{
    qToLittleEndian(value, at);
}

quint16 GetU16(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}
quint32 GetU32(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}
qint32 GetI32(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<qint32>(bytes.data() + at);
}

// Sets the bits of one stored row from whiteness per pixel, the leftmost pixel in the top bit.
template <typename IsWhite> void PackRow(char* row, int width, IsWhite isWhite)
{
    for (int x = 0; x < width; ++x) {
        if (isWhite(x))
            row[x / 8] = char(quint8(row[x / 8]) | (0x80 >> (x % 8)));
    }
}

// Appends one PCX row: runs of up to 63 equal bytes as a count byte and the byte, a single
// byte below 0xC0 by itself.
void EncodePcxRow(QByteArray& out, const char* row, int length)
{
    int i = 0;
    while (i < length) {
        const char value = row[i];
        int run = 1;
        while (i + run < length && run < 63 && row[i + run] == value)
            ++run;
        if (run == 1 && quint8(value) < 0xC0) {
            out.append(value);
        } else {
            out.append(char(0xC0 + run));
            out.append(value);
        }
        i += run;
    }
}

QImage WhiteImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Draws as the label view does: no smoothing, black ink.
void PreparePainter(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setPen(Qt::black);
}

} // namespace

QByteArray MakeOneBitBmp(const QImage& image)
{
    if (image.isNull())
        return {};
    const int width = image.width();
    const int height = image.height();
    const qint64 rowSize = OneBitRowSize(width);
    const qint64 fileSize = OneBitBmpSize(width, height);
    if (fileSize > std::numeric_limits<qint32>::max())
        return {};

    QByteArray bmp(qsizetype(fileSize), '\0');
    char* header = bmp.data();
    header[0] = 'B';
    header[1] = 'M';
    PutU32(header + 2, quint32(fileSize));
    PutU32(header + 10, kOneBitHeaderSize);
    PutU32(header + 14, 40);
    PutU32(header + 18, quint32(width));
    PutU32(header + 22, quint32(height));
    PutU16(header + 26, 1);
    PutU16(header + 28, 1);
    PutU32(header + 34, quint32(rowSize * height));
    // colour 0 stays black; colour 1 is white
    header[58] = header[59] = header[60] = char(0xFF);

    // Row y of the image is stored height - 1 - y rows after the header.
    const auto storedRow = [&](int y) { return bmp.data() + kOneBitHeaderSize + rowSize * (height - 1 - y); };

    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB
        || image.format() == QImage::Format_Indexed8) {
        // Palette images: decide once per colour.
        const QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
        const QList<QRgb> table = indexed.colorTable();
        std::array<bool, 256> white {};
        for (qsizetype i = 0; i < table.size() && i < qsizetype(white.size()); ++i)
            white[size_t(i)] = NearerWhite(table[i]);
        for (int y = 0; y < height; ++y) {
            const uchar* line = indexed.constScanLine(y);
            PackRow(storedRow(y), width, [&](int x) { return white[line[x]]; });
        }
    } else {
        // Rendered pictures are RGB32 already: they are read in place rather than copied.
        const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            PackRow(storedRow(y), width, [&](int x) { return NearerWhite(line[x]); });
        }
    }
    return bmp;
}

bool IsOneBitBmp(QByteArrayView bmp)
{
    constexpr qsizetype kInfoEnd = 14 + 40;
    if (bmp.size() < kInfoEnd || bmp[0] != 'B' || bmp[1] != 'M')
        return false;
    if (GetU32(bmp, 14) < 40 || GetU16(bmp, 28) != 1 || GetU32(bmp, 30) != 0)
        return false;
    const qint64 pixels = GetU32(bmp, 10);
    const qint64 width = GetI32(bmp, 18);
    const qint64 storedHeight = GetI32(bmp, 22);
    const qint64 height = storedHeight < 0 ? -storedHeight : storedHeight;
    // The PCX header keeps the last column and row in 16 bits.
    if (width < 1 || height < 1 || width > 65536 || height > 65536)
        return false;
    return pixels + OneBitRowSize(width) * height <= bmp.size();
}

std::optional<QByteArray> BmpToPcx(QByteArrayView bmp)
{
    if (!IsOneBitBmp(bmp))
        return std::nullopt;
    const qint64 pixels = GetU32(bmp, 10);
    const qint64 width = GetI32(bmp, 18);
    const qint64 storedHeight = GetI32(bmp, 22);
    const qint64 height = storedHeight < 0 ? -storedHeight : storedHeight;
    const qint64 rowSize = OneBitRowSize(width);

    const int bytesPerLine = PcxBytesPerLine(int(width));
    QByteArray pcx(kPcxHeaderSize, '\0');
    char* header = pcx.data();
    header[0] = 10; // manufacturer
    header[1] = 5; // version
    header[2] = 1; // run-length encoded
    header[3] = 1; // bits per pixel
    PutU16(header + 8, quint16(width - 1));
    PutU16(header + 10, quint16(height - 1));
    PutU16(header + 12, 96);
    PutU16(header + 14, 96);
    // palette entry 0 black, entry 1 white
    header[19] = header[20] = header[21] = char(0xFF);
    header[65] = 1; // planes
    PutU16(header + 66, quint16(bytesPerLine));
    PutU16(header + 68, 1); // palette information

    // A positive height stores the rows bottom-up, so the last stored row is the top one.
    for (qint64 row = 0; row < height; ++row) {
        const qint64 stored = storedHeight > 0 ? height - 1 - row : row;
        EncodePcxRow(pcx, bmp.data() + pixels + stored * rowSize, bytesPerLine);
    }
    return pcx;
}

std::optional<ZplGraphic> BmpToZplGraphic(QByteArrayView bmp)
{
    if (!IsOneBitBmp(bmp))
        return std::nullopt;
    const qint64 pixels = GetU32(bmp, 10);
    const qint64 palette = 14 + qint64(GetU32(bmp, 14));
    const qint64 width = GetI32(bmp, 18);
    const qint64 storedHeight = GetI32(bmp, 22);
    const qint64 height = storedHeight < 0 ? -storedHeight : storedHeight;
    const qint64 rowSize = OneBitRowSize(width);
    const auto grey = [&](qint64 entry) {
        const qint64 at = palette + 4 * entry;
        return at + 3 <= bmp.size() ? qGray(uchar(bmp[at + 2]), uchar(bmp[at + 1]), uchar(bmp[at]))
                                    : int(255 * entry);
    };
    // A set bit is black in ZPL: the bits are flipped when colour 0 is the darker one.
    const uchar flip = grey(0) < grey(1) ? 0xFF : 0x00;
    ZplGraphic graphic { int((width + 7) / 8), int(height), {} };
    const uchar lastMask = uchar(0xFF << ((8 - width % 8) % 8));
    graphic.hex.reserve(graphic.TotalBytes() * 2);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (qint64 row = 0; row < height; ++row) {
        const qint64 stored = storedHeight > 0 ? height - 1 - row : row;
        const char* bits = bmp.data() + pixels + stored * rowSize;
        for (int i = 0; i < graphic.bytesPerRow; ++i) {
            uchar b = uchar(bits[i]) ^ flip;
            if (i == graphic.bytesPerRow - 1)
                b &= lastMask;
            graphic.hex += kDigits[b >> 4];
            graphic.hex += kDigits[b & 15];
        }
    }
    return graphic;
}

Result LoadBmpFile(CPrintContentType& picture, const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return Result::Failure();
    QString error;
    const std::optional<QByteArray> read = RegularFile::ReadAll(path, &error);
    if (!read)
        return Result::Failure(PictureMessages::kOpenError);
    const QByteArray& contents = *read;
    if (!contents.startsWith("BM"))
        return Result::Failure(PictureMessages::kNotBmp);

    QImage image;
    if (!image.loadFromData(contents, "BMP") || image.isNull())
        return Result::Failure();
    if (OneBitBmpSize(image.width(), image.height()) > kMaxPictureBytes)
        return Result::Failure(PictureMessages::kTooBig);
    QByteArray bmp = MakeOneBitBmp(image);
    if (bmp.isEmpty())
        return Result::Failure();

    picture.m_strFont = path;
    picture.m_pData = std::move(bmp);
    g_bPicturesChanged = true;
    return Result::Success();
}

Result ApplyTemplateFieldValue(CPrintContentType& object, const QString& value)
{
    if (object.m_nKind == KIND_PICTURE)
        return LoadBmpFile(object, value);
    object.m_strText = TemplateFieldText(object.m_strText, value);
    return Result::Success();
}

QSize PictureLimit(const CPrintPaperType& paper)
{
    return QSize(std::clamp(paper.m_nWidth, 0, kMaxLabelSide), std::clamp(paper.m_nHeight, 0, kMaxLabelSide));
}

namespace {

// Replaces the object's picture by what draw paints on a white image as large as its rectangle.
// Every picture a label sends is rendered here, so this is where one that the label cannot
// hold is refused, before any memory is taken for it.
template <typename Draw> QString RenderPicture(CPrintContentType& object, QSize limit, Draw draw)
{
    object.m_pData.clear();
    const qint64 width = qint64(object.m_rcBound.right) - object.m_rcBound.left;
    const qint64 height = qint64(object.m_rcBound.bottom) - object.m_rcBound.top;
    if (width <= 0 || height <= 0)
        return {};
    const QString picture = QStringLiteral("its picture, %1 x %2 dots,").arg(width).arg(height);
    if (width > limit.width() || height > limit.height())
        return QStringLiteral("%1 is larger than the label, %2 x %3 dots")
            .arg(picture)
            .arg(limit.width())
            .arg(limit.height());
    const QString noMemory = QStringLiteral("%1 does not fit in memory").arg(picture);
    try {
        const QSize size { int(width), int(height) };
        QImage image = WhiteImage(size);
        if (image.isNull())
            return noMemory;
        {
            QPainter painter(&image);
            PreparePainter(painter);
            draw(painter, size);
        }
        object.m_pData = MakeOneBitBmp(image);
    } catch (const std::bad_alloc&) {
        object.m_pData.clear();
        return noMemory;
    }
    return object.m_pData.isEmpty() ? noMemory : QString();
}

} // namespace

QString RenderTextPicture(CPrintContentType& object, QSize limit)
{
    return RenderPicture(object, limit, [&object](QPainter& painter, QSize size) {
        painter.setFont(TextPictureFont(object));
        // The text starts from the corner that the turn makes its top left one.
        const int w = size.width();
        const int h = size.height();
        const QPoint reference[] = { { 0, 0 }, { w, 0 }, { w, h }, { 0, h } };
        const int turns = ((object.m_nRotate % 4) + 4) % 4;
        DrawTurnedText(painter, object.m_strText, reference[turns], object.m_nRotate);
    });
}

QString RenderFixedQr(CPrintContentType& object, QSize limit)
{
    return RenderPicture(object, limit, [&object](QPainter& painter, QSize) {
        // The drawing rewrites the rectangle it is given to the one drawn at (0, 0); the object
        // keeps its place on the label.
        CPrintContentType drawn = object;
        SymbolPlacement placement;
        placement.qrQuietModule = true;
        DrawBarcode(painter, drawn, object.m_strText, 0, 0, placement);
    });
}
