#include "controls/widgets/IconDrawing.h"

#include <QLineF>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace IconDrawing {

void Page(QPainter& p, const QRectF& r, bool ruled)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(r);
    if (!ruled)
        return;
    p.setPen(QPen(kInk.lighter(160), 1));
    for (qreal y = r.top() + 5; y < r.bottom() - 1; y += 5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    p.drawLine(
        QPointF(r.left() + r.width() / 3, r.top() + 2), QPointF(r.left() + r.width() / 3, r.bottom() - 2));
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour)
{
    p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QLineF back(to, from);
    QLineF left = back;
    QLineF right = back;
    left.setLength(8);
    left.setAngle(back.angle() + 35);
    right.setLength(8);
    right.setAngle(back.angle() - 35);
    p.drawPolyline(QPolygonF({ left.p2(), to, right.p2() }));
}

void DownloadToScale(QPainter& p)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kInk.lighter(170));
    p.drawRoundedRect(QRectF(4, 22, 24, 8), 2, 2);
    p.drawRect(QRectF(8, 19, 16, 3));
    Arrow(p, QPointF(16, 2), QPointF(16, 16), kGreen);
}

void Globe(QPainter& p)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(0xD8, 0xE8, 0xF8));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(10, 3, 12, 26));
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    p.drawLine(QPointF(6, 9), QPointF(26, 9));
    p.drawLine(QPointF(6, 23), QPointF(26, 23));
}

QIcon Render(const std::function<void(QPainter&)>& drawing, std::initializer_list<int> sizes)
{
    QIcon icon;
    for (int size : sizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 32.0, size / 32.0);
        drawing(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace IconDrawing
