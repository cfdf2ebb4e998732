#include "editor/widgets/RibbonIcons.h"

#include "controls/widgets/IconDrawing.h"

#include <QPainter>

#include <functional>

namespace {

using namespace IconDrawing;

// Every picture is drawn on a 32 x 32 grid; small buttons get it scaled.
using Drawing = std::function<void(QPainter&)>;

void Bars(QPainter& p, const QRectF& r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const int widths[] = { 2, 1, 3, 1, 2, 1, 1, 3, 2, 1, 2 };
    qreal x = r.left();
    for (size_t i = 0; i < std::size(widths) && x < r.right(); ++i) {
        if (i % 2 == 0)
            p.drawRect(QRectF(x, r.top(), widths[i], r.height()));
        x += widths[i] + 1;
    }
}

void Finder(QPainter& p, QPointF at)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(at, QSizeF(9, 9)));
    p.setBrush(kPaper);
    p.drawRect(QRectF(at + QPointF(1.5, 1.5), QSizeF(6, 6)));
    p.setBrush(Qt::black);
    p.drawRect(QRectF(at + QPointF(3, 3), QSizeF(3, 3)));
}

// Rectangles lined up on an edge or a centre line, with the line drawn.
void Aligned(QPainter& p, bool vertical, int edge) // edge 0 start, 1 middle, 2 end
{
    p.setPen(Qt::NoPen);
    p.setBrush(kInk.lighter(150));
    const qreal lengths[] = { 20, 12 };
    for (int i = 0; i < 2; ++i) {
        const qreal length = lengths[i];
        const qreal offset = edge == 0 ? 4 : edge == 1 ? 16 - length / 2 : 28 - length;
        const QRectF r
            = vertical ? QRectF(6 + i * 12, offset, 8, length) : QRectF(offset, 6 + i * 12, length, 8);
        p.drawRect(r);
    }
    p.setPen(QPen(kRed, 2));
    const qreal line = edge == 0 ? 3 : edge == 1 ? 16 : 29;
    if (vertical)
        p.drawLine(QPointF(2, line), QPointF(30, line));
    else
        p.drawLine(QPointF(line, 2), QPointF(line, 30));
}

Drawing DrawingOf(std::string_view command)
{
    if (command == "ID_EDIT_PASTE")
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(QColor(0xC8, 0x9A, 0x5A));
            p.drawRoundedRect(QRectF(4, 5, 20, 24), 2, 2);
            p.setBrush(QColor(0x90, 0x90, 0x90));
            p.drawRect(QRectF(10, 2, 8, 6));
            Page(p, QRectF(13, 12, 15, 18));
        };
    if (command == "ID_EDIT_COPY")
        return [](QPainter& p) {
            Page(p, QRectF(4, 3, 16, 20));
            Page(p, QRectF(12, 9, 16, 20));
        };
    if (command == "ID_EDIT_SELECT_ALL")
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 2, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(3, 3, 26, 26));
            p.setPen(Qt::NoPen);
            p.setBrush(kInk.lighter(150));
            p.drawRect(QRectF(8, 8, 7, 7));
            p.drawRect(QRectF(17, 16, 8, 8));
        };
    if (command == "ID_BUTTON_DELETE")
        return [](QPainter& p) {
            p.setPen(QPen(kRed, 5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(7, 7), QPointF(25, 25));
            p.drawLine(QPointF(25, 7), QPointF(7, 25));
        };
    if (command == "ID_BUTTON_TEXT")
        return [](QPainter& p) {
            p.setPen(kInk);
            QFont font(QStringLiteral("Serif"));
            font.setPixelSize(28);
            font.setBold(true);
            p.setFont(font);
            p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("T"));
        };
    if (command == "ID_BUTTON_BARCODE")
        return [](QPainter& p) { Bars(p, QRectF(4, 5, 24, 22)); };
    if (command == "ID_BUTTON_BARCODEPIC")
        return [](QPainter& p) {
            Finder(p, QPointF(3, 3));
            Finder(p, QPointF(20, 3));
            Finder(p, QPointF(3, 20));
            p.setBrush(Qt::black);
            for (const QPointF& at :
                { QPointF(15, 15), QPointF(20, 18), QPointF(24, 24), QPointF(15, 24), QPointF(26, 15) })
                p.drawRect(QRectF(at, QSizeF(3, 3)));
        };
    if (command == "ID_BUTTON_BAR")
        return [](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawRect(QRectF(3, 13, 26, 6));
        };
    if (command == "ID_BUTTON_PICTURE")
        return [](QPainter& p) {
            Page(p, QRectF(3, 5, 26, 22));
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawPolygon(QPolygonF(
                { QPointF(5, 25), QPointF(13, 13), QPointF(19, 21), QPointF(22, 17), QPointF(27, 25) }));
            p.setBrush(kGold);
            p.drawEllipse(QPointF(22, 11), 3, 3);
        };
    if (command == "ID_BUTTON_TEXTPIC")
        return [](QPainter& p) {
            Page(p, QRectF(3, 5, 26, 22));
            p.setPen(Qt::black);
            QFont font(QStringLiteral("Serif"));
            font.setPixelSize(18);
            font.setItalic(true);
            p.setFont(font);
            p.drawText(QRectF(3, 5, 26, 22), Qt::AlignCenter, QStringLiteral("Ab"));
        };
    if (command == "ID_BUTTON_BOX")
        return [](QPainter& p) {
            p.setPen(QPen(Qt::black, 3));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(5, 7, 22, 18));
        };
    if (command == "ID_BUTTON_Eraser")
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(QColor(0xF0, 0xA0, 0xB0));
            p.drawPolygon(QPolygonF({ QPointF(4, 20), QPointF(16, 8), QPointF(28, 16), QPointF(16, 28) }));
            p.setBrush(kPaper);
            p.drawPolygon(QPolygonF({ QPointF(4, 20), QPointF(10, 14), QPointF(22, 22), QPointF(16, 28) }));
        };
    if (command == "ID_BUTTON_REVERSE")
        return [](QPainter& p) {
            p.setPen(QPen(Qt::black, 1.5));
            p.setBrush(kPaper);
            p.drawRect(QRectF(3, 6, 26, 20));
            p.setBrush(Qt::black);
            p.drawRect(QRectF(16, 6, 13, 20));
            QFont font(QStringLiteral("Sans"));
            font.setPixelSize(16);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QRectF(3, 6, 13, 20), Qt::AlignCenter, QStringLiteral("A"));
            p.setPen(kPaper);
            p.drawText(QRectF(16, 6, 13, 20), Qt::AlignCenter, QStringLiteral("A"));
        };
    if (command == "ID_BUTTON_TOTOP")
        return [](QPainter& p) { Aligned(p, true, 0); };
    if (command == "ID_BUTTON_TOMIDDLE")
        return [](QPainter& p) { Aligned(p, true, 1); };
    if (command == "ID_BUTTON_TOBOTTOM")
        return [](QPainter& p) { Aligned(p, true, 2); };
    if (command == "ID_BUTTON_TOLEFT")
        return [](QPainter& p) { Aligned(p, false, 0); };
    if (command == "ID_BUTTON_TOCENTER")
        return [](QPainter& p) { Aligned(p, false, 1); };
    if (command == "ID_BUTTON_TORIGHT")
        return [](QPainter& p) { Aligned(p, false, 2); };
    if (command == "ID_BUTTON_DOWNLOAD")
        return DownloadToScale;
    if (command == "ID_BUTTON_PRINT")
        return [](QPainter& p) {
            Page(p, QRectF(9, 3, 14, 10));
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(kInk.lighter(160));
            p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
            Page(p, QRectF(9, 20, 14, 9));
        };
    if (command == "ID_BUTTON_EDITVALUE")
        return [](QPainter& p) {
            Page(p, QRectF(3, 5, 26, 22));
            p.setPen(kInk);
            QFont font(QStringLiteral("Mono"));
            font.setPixelSize(13);
            font.setBold(true);
            p.setFont(font);
            p.drawText(QRectF(3, 5, 26, 22), Qt::AlignCenter, QStringLiteral("x=1"));
        };
    if (command == "ID_BUTTON_RELEASE")
        return [](QPainter& p) {
            p.setPen(QPen(kInk, 1.5));
            p.setBrush(QColor(0xD8, 0xB0, 0x78));
            p.drawRect(QRectF(5, 12, 22, 16));
            p.drawLine(QPointF(5, 12), QPointF(16, 6));
            p.drawLine(QPointF(27, 12), QPointF(16, 6));
            Arrow(p, QPointF(16, 26), QPointF(16, 14), kGreen);
        };
    if (command == "ID_BUTTON_TMODE" || command == "ID_BUTTON_EMODE")
        return [template_ = command == "ID_BUTTON_TMODE"](QPainter& p) {
            Page(p, QRectF(5, 3, 22, 26));
            p.setPen(QPen(template_ ? kGold : kInk, 3));
            for (int y : { 10, 16, 22 })
                p.drawLine(QPointF(9, y), QPointF(template_ ? 17 : 23, y));
            if (template_) {
                p.setPen(Qt::NoPen);
                p.setBrush(kGold);
                p.drawRect(QRectF(19, 8, 5, 16));
            }
        };
    if (command == "LANGUAGE")
        return Globe;
    if (command == "TEMPLATE")
        return [](QPainter& p) {
            Page(p, QRectF(4, 6, 24, 20));
            Bars(p, QRectF(7, 15, 18, 8));
            p.setPen(QPen(kInk, 2));
            p.drawLine(QPointF(7, 10), QPointF(22, 10));
        };
    return {};
}

} // namespace

QIcon RibbonIcon(std::string_view command)
{
    const Drawing drawing = DrawingOf(command);
    return drawing ? Render(drawing) : QIcon();
}
