#include "plu/widgets/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 32;
const QColor kInk(0x2F, 0x4F, 0x7F);
const QColor kSheet(0xFF, 0xFF, 0xFF);
const QColor kGreen(0x3C, 0x9A, 0x3C);
const QColor kRed(0xC8, 0x3C, 0x3C);

// A sheet of a table: a page with grid lines.
void DrawSheet(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kSheet);
    p.drawRect(r);
    p.setPen(QPen(kInk.lighter(160), 1));
    for (qreal y = r.top() + 5; y < r.bottom() - 1; y += 5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    p.drawLine(QPointF(r.left() + r.width() / 3, r.top() + 2), QPointF(r.left() + r.width() / 3, r.bottom() - 2));
}

// A thick arrow from one point to another.
void DrawArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour)
{
    p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QLineF line(to, from);
    QLineF left = line;
    left.setLength(8);
    left.setAngle(line.angle() + 35);
    QLineF right = line;
    right.setLength(8);
    right.setAngle(line.angle() - 35);
    p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({ left.p2(), to, right.p2() }));
}

void Draw(QPainter& p, DalvexPicture picture)
{
    switch (picture) {
    case DalvexPicture::Import:
        DrawSheet(p, QRectF(12, 4, 17, 24));
        DrawArrow(p, QPointF(2, 16), QPointF(17, 16), kGreen);
        break;
    case DalvexPicture::Export:
        DrawSheet(p, QRectF(3, 4, 17, 24));
        DrawArrow(p, QPointF(14, 16), QPointF(29, 16), kGreen);
        break;
    case DalvexPicture::Download: {
        // A scale: a pan on a body, the arrow coming down onto it.
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kInk.lighter(170));
        p.drawRoundedRect(QRectF(4, 22, 24, 8), 2, 2);
        p.drawRect(QRectF(8, 19, 16, 3));
        DrawArrow(p, QPointF(16, 2), QPointF(16, 16), kGreen);
        break;
    }
    case DalvexPicture::New:
        DrawSheet(p, QRectF(6, 3, 20, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF0, 0xC0, 0x30));
        p.drawEllipse(QPointF(25, 7), 5, 5);
        break;
    case DalvexPicture::Add:
        DrawSheet(p, QRectF(3, 3, 20, 26));
        p.setPen(QPen(kGreen, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(24, 16), QPointF(24, 28));
        p.drawLine(QPointF(18, 22), QPointF(30, 22));
        break;
    case DalvexPicture::Delete:
        DrawSheet(p, QRectF(3, 3, 20, 26));
        p.setPen(QPen(kRed, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 16), QPointF(29, 27));
        p.drawLine(QPointF(29, 16), QPointF(18, 27));
        break;
    case DalvexPicture::Setting: {
        // A cog wheel.
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.translate(16, 16);
        for (int i = 0; i < 8; ++i) {
            p.drawRect(QRectF(-3, -14, 6, 8));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 10, 10);
        p.setBrush(kSheet);
        p.drawEllipse(QPointF(0, 0), 4, 4);
        p.resetTransform();
        break;
    }
    case DalvexPicture::Language: {
        // A globe.
        p.setPen(QPen(kInk, 2));
        p.setBrush(QColor(0xD8, 0xE8, 0xF8));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(10, 3, 12, 26));
        p.drawLine(QPointF(3, 16), QPointF(29, 16));
        p.drawLine(QPointF(6, 9), QPointF(26, 9));
        p.drawLine(QPointF(6, 23), QPointF(26, 23));
        break;
    }
    case DalvexPicture::Program:
        DrawSheet(p, QRectF(3, 3, 26, 26));
        p.setPen(QPen(kInk, 2));
        p.setFont(QFont(QStringLiteral("Sans"), 9, QFont::Bold));
        p.drawText(QRectF(3, 14, 26, 14), Qt::AlignCenter, QStringLiteral("PLU"));
        break;
    }
}

} // namespace

QIcon DalvexIcon(DalvexPicture picture)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Draw(painter, picture);
    painter.end();
    return QIcon(pixmap);
}
