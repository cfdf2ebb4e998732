#include "preview/LabelDrawing.h"

#include "preview/BarcodeDrawing.h"
#include "preview/WindowsFont.h"
#include "printer/PrinterModels.h"
#include "variables/TextEncoding.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

int QuarterTurns(int rotate)
{
    return ((rotate % 4) + 4) % 4;
}

// A length held within kMaxCoordinate.
int Bounded(qint64 value)
{
    return int(std::clamp<qint64>(value, -kMaxCoordinate, kMaxCoordinate));
}

void Normalise(LabelRect& r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
}

// The image a picture object shows: its BMP, or a small placeholder while it has none.
QImage PictureImage(const CPrintContentType& object)
{
    QImage picture;
    if (!object.m_pData.isEmpty())
        picture.loadFromData(object.m_pData, "BMP");
    if (!picture.isNull())
        return picture;
    QImage placeholder(16, 16, QImage::Format_RGB32);
    placeholder.fill(Qt::white);
    QPainter painter(&placeholder);
    painter.setPen(Qt::darkGray);
    painter.drawRect(0, 0, 15, 15);
    painter.drawLine(0, 0, 15, 15);
    painter.drawLine(15, 0, 0, 15);
    return placeholder;
}

// A printer-font text: the font fixed up from the model's table, drawn in the Song face.
void DrawText(QPainter& painter, CPrintContentType& object, int printer)
{
    int spacing = 0;
    const std::span<const FontRow> fonts = FontTable(printer);
    // A ZPL label prints every text in one font and keeps the font the object names.
    if (const FontRow* font = PrintedTextFont(object.m_nFont, printer); font || !fonts.empty()) {
        if (!font) {
            font = &fonts.front();
            object.m_nFont = font->key;
        }
        object.m_nHeight = font->height;
        object.m_nWidth = font->width;
        // The gap between characters belongs to a printer font's cell and widens with it; only
        // GoDEX's text command gives it in dots of its own, whatever the magnification.
        spacing = printer == MODEL_GODEX ? font->spacing : Bounded(qint64(font->spacing) * object.m_nXZoom);
    }
    QString text = PreviewText(object.m_strText);
    if (text.isEmpty())
        text = QStringLiteral(" ");
    const PrinterTextCells cells
        = PrinterTextFont(object.m_nHeight, object.m_nWidth, object.m_nXZoom, object.m_nYZoom, spacing);
    painter.setFont(cells.font);
    const QPoint anchor(object.m_nX, object.m_nY);
    object.m_rcBound = TurnedRect(anchor, cells.Extent(text), object.m_nRotate);
    DrawTurnedText(painter, cells, text, anchor, object.m_nRotate);
}

void DrawTextPicture(QPainter& painter, CPrintContentType& object)
{
    const QFont font = TextPictureFont(object);
    painter.setFont(font);
    const QPoint anchor(object.m_nX, object.m_nY);
    object.m_rcBound
        = TurnedRect(anchor, TextExtent(font, object.m_nHeight, object.m_strText), object.m_nRotate);
    DrawTurnedText(painter, object.m_strText, anchor, object.m_nRotate);
}

void DrawObjectAtAnchor(QPainter& painter, CPrintContentType& object, int printer)
{
    const int x = object.m_nX;
    const int y = object.m_nY;
    const int w = object.m_nWidth;
    const int h = object.m_nHeight;
    const QRect area = QRect(x, y, w, h).normalized();
    switch (object.m_nKind) {
    case KIND_TEXT:
        DrawText(painter, object, printer);
        break;
    case KIND_BAR:
        painter.fillRect(area, Qt::black);
        object.m_rcBound = { x, y, x + w, y + h };
        break;
    case KIND_BARCODE:
    case KIND_FIXEDQR:
        DrawBarcodeObject(painter, object, printer);
        break;
    case KIND_BOX: {
        const int t = object.m_nFont;
        for (const QRect& strip :
            { QRect(x, y, w, t), QRect(x, y, t, h), QRect(x, y + h - t, w, t), QRect(x + w - t, y, t, h) })
            painter.fillRect(strip.normalized(), Qt::black);
        object.m_rcBound = { x, y, x + w, y + h };
        break;
    }
    case KIND_PICTURE: {
        const QImage picture = PictureImage(object);
        painter.drawImage(x, y, picture);
        object.m_rcBound = { x, y, x + picture.width(), y + picture.height() };
        break;
    }
    case KIND_ERASER:
        painter.fillRect(area, Qt::white);
        object.m_rcBound = { x, y, x + w, y + h };
        break;
    case KIND_REVERSE:
        painter.save();
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(area, Qt::black);
        painter.restore();
        object.m_rcBound = { x, y, x + w, y + h };
        break;
    case KIND_TEXTPIC:
        DrawTextPicture(painter, object);
        break;
    default:
        break; // an unknown kind draws nothing and keeps its rectangle
    }
    Normalise(object.m_rcBound);
}

void DrawFrame(QPainter& painter, const LabelRect& r)
{
    const QPoint corners[] = { { r.left, r.top }, { r.right, r.top }, { r.right, r.bottom },
        { r.left, r.bottom }, { r.left, r.top } };
    painter.drawPolyline(corners, 5);
}

// A ZPL printer takes no field origin left of or above the label: a turned text or barcode that
// would start there starts at the label's edge.
void DrawObject(QPainter& painter, CPrintContentType& object, int printer)
{
    const bool zplField = printer == kZplModel && object.m_nRotate % 4 != 0
        && (object.m_nKind == KIND_TEXT || object.m_nKind == KIND_BARCODE);
    if (!zplField) {
        DrawObjectAtAnchor(painter, object, printer);
        return;
    }
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter measure(&scratch);
    CPrintContentType measured = object;
    DrawObjectAtAnchor(measure, measured, printer);
    const int dx = std::max(0, -measured.m_rcBound.left);
    const int dy = std::max(0, -measured.m_rcBound.top);
    painter.save();
    painter.translate(dx, dy);
    DrawObjectAtAnchor(painter, object, printer);
    painter.restore();
    object.m_rcBound = { object.m_rcBound.left + dx, object.m_rcBound.top + dy, object.m_rcBound.right + dx,
        object.m_rcBound.bottom + dy };
}

} // namespace

PrinterTextCells PrinterTextFont(int cellHeight, int cellWidth, int xZoom, int yZoom, int spacing)
{
    // A zoom and a cell size may each reach kMaxCoordinate; their product is held to it too.
    const int width = Bounded(qint64(xZoom) * cellWidth);
    const int height = Bounded(qint64(yZoom) * cellHeight);
    return { MakeCellFont(SongFace(), height, width), width, height, spacing };
}

int PrinterTextCells::CellsOf(QChar c) const
{
    // The Song face's wide characters are twice as wide as its narrow ones.
    const QFontMetricsF metrics(font);
    const qreal narrow = metrics.horizontalAdvance(u'0');
    return narrow > 0 && metrics.horizontalAdvance(c) > 1.5 * narrow ? 2 : 1;
}

QSize PrinterTextCells::Extent(const QString& text) const
{
    qint64 along = 0;
    for (const QChar c : text) {
        along += CellsOf(c) * qint64(cellWidth) + spacing;
        if (along != Bounded(along))
            break; // a text of any length ends there
    }
    return { Bounded(along), cellHeight };
}

QFont TextPictureFont(const CPrintContentType& object)
{
    return MakeCellFont(
        object.m_strFont, object.m_nHeight, object.m_nWidth, object.m_nFont, object.m_nCodeType != 0);
}

QSize TextExtent(const QFont& font, int cellHeight, const QString& text)
{
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    return QSize(int(std::lround(std::clamp<qreal>(advance, -kMaxCoordinate, kMaxCoordinate))), cellHeight);
}

void DrawTurnedText(QPainter& painter, const QString& text, QPoint reference, int rotate)
{
    painter.save();
    painter.translate(reference);
    painter.rotate(90.0 * QuarterTurns(rotate));
    painter.drawText(QPointF(0, QFontMetricsF(painter.font()).ascent()), text);
    painter.restore();
}

void DrawTurnedText(
    QPainter& painter, const PrinterTextCells& cells, const QString& text, QPoint reference, int rotate)
{
    painter.save();
    painter.translate(reference);
    painter.rotate(90.0 * QuarterTurns(rotate));
    const qreal baseline = QFontMetricsF(painter.font()).ascent();
    qint64 along = 0;
    for (const QChar c : text) {
        painter.drawText(QPointF(qreal(along), baseline), QString(c));
        along += cells.CellsOf(c) * qint64(cells.cellWidth) + cells.spacing;
        if (std::abs(along) > 4 * qint64(kMaxCoordinate))
            break; // the rest lies beyond every label, wherever the text starts
    }
    painter.restore();
}

LabelRect TurnedRect(QPoint anchor, QSize extent, int rotate)
{
    const int x = anchor.x();
    const int y = anchor.y();
    const int cx = extent.width();
    const int cy = extent.height();
    switch (QuarterTurns(rotate)) {
    case 1:
        return { x - cy, y, x, y + cx };
    case 2:
        return { x - cx, y - cy, x, y };
    case 3:
        return { x, y - cx, x + cy, y };
    default:
        return { x, y, x + cx, y + cy };
    }
}

void DrawLabel(QImage& image, const CQuilletDoc& doc, const LabelDrawOptions& options)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setPen(Qt::black);
    for (const CPrintContentType& object : doc.m_objects) {
        // An object works out its rectangle as it paints; the copy takes what it works out, so
        // the label stays as it was laid out.
        CPrintContentType drawn = object;
        DrawObject(painter, drawn, doc.m_paper.m_nPrinter);
        if (options.selectionFrames && object.m_bSelected) {
            painter.save();
            painter.setPen(QPen(Qt::red, 1, Qt::SolidLine));
            DrawFrame(painter, object.m_rcBound);
            painter.restore();
        }
    }
    if (options.rubberBand) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(options.rubberBand->normalized());
    }
}

QImage RenderLabel(const CQuilletDoc& doc, const LabelDrawOptions& options)
{
    const int width = doc.m_paper.m_nWidth;
    const int height = doc.m_paper.m_nHeight;
    if (width < 1 || height < 1 || width > kMaxLabelSide || height > kMaxLabelSide)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    DrawLabel(image, doc, options);
    return image;
}

void LayoutLabel(CQuilletDoc& doc)
{
    doc.m_paper.m_bMaddMark = 0;
    // Each object's rectangle comes from painting it: on a scratch image nothing lands.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    for (CPrintContentType& object : doc.m_objects)
        DrawObject(painter, object, doc.m_paper.m_nPrinter);
}
