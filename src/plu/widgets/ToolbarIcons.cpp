#include "plu/widgets/ToolbarIcons.h"

#include "controls/widgets/IconDrawing.h"

#include <QPainter>

namespace {

using namespace IconDrawing;

void Draw(QPainter& p, DalvexPicture picture)
{
    switch (picture) {
    case DalvexPicture::Import:
        Page(p, QRectF(12, 4, 17, 24), true);
        Arrow(p, QPointF(2, 16), QPointF(17, 16), kGreen);
        break;
    case DalvexPicture::Export:
        Page(p, QRectF(3, 4, 17, 24), true);
        Arrow(p, QPointF(14, 16), QPointF(29, 16), kGreen);
        break;
    case DalvexPicture::Download:
        DownloadToScale(p);
        break;
    case DalvexPicture::New:
        Page(p, QRectF(6, 3, 20, 26), true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF0, 0xC0, 0x30));
        p.drawEllipse(QPointF(25, 7), 5, 5);
        break;
    case DalvexPicture::Add:
        Page(p, QRectF(3, 3, 20, 26), true);
        p.setPen(QPen(kGreen, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(24, 16), QPointF(24, 28));
        p.drawLine(QPointF(18, 22), QPointF(30, 22));
        break;
    case DalvexPicture::Delete:
        Page(p, QRectF(3, 3, 20, 26), true);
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
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(0, 0), 4, 4);
        p.resetTransform();
        break;
    }
    case DalvexPicture::Language:
        Globe(p);
        break;
    case DalvexPicture::Program:
        Page(p, QRectF(3, 3, 26, 26), true);
        p.setPen(QPen(kInk, 2));
        p.setFont(QFont(QStringLiteral("Sans"), 9, QFont::Bold));
        p.drawText(QRectF(3, 14, 26, 14), Qt::AlignCenter, QStringLiteral("PLU"));
        break;
    }
}

} // namespace

QIcon DalvexIcon(DalvexPicture picture)
{
    return Render([picture](QPainter& p) { Draw(p, picture); }, { 32 });
}
