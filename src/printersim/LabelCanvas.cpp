#include "printersim/LabelCanvas.h"

#include <algorithm>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

} // namespace

CLabelCanvas::CLabelCanvas(QSize size)
{
    Reset(size);
}

CLabelCanvas::~CLabelCanvas()
{
    EndPainting();
}

void CLabelCanvas::Reset(QSize size)
{
    EndPainting();
    m_image = size.width() > 0 && size.height() > 0 ? QImage(size, QImage::Format_RGB32) : QImage();
    Clear();
}

void CLabelCanvas::Clear()
{
    EndPainting();
    if (!m_image.isNull())
        m_image.fill(kWhite);
}

bool CLabelCanvas::Holds(const QRect& area) const
{
    return m_image.rect().contains(area.normalized());
}

bool CLabelCanvas::Fill(const QRect& area)
{
    return FillWith(area, kBlack);
}

bool CLabelCanvas::Erase(const QRect& area)
{
    return FillWith(area, kWhite);
}

bool CLabelCanvas::FillWith(const QRect& area, QRgb colour)
{
    EndPainting();
    const QRect on = area.normalized() & m_image.rect();
    for (int y = on.top(); y <= on.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        std::fill(row + on.left(), row + on.right() + 1, colour);
    }
    return Holds(area);
}

bool CLabelCanvas::Invert(const QRect& area)
{
    EndPainting();
    const QRect on = area.normalized() & m_image.rect();
    for (int y = on.top(); y <= on.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        for (int x = on.left(); x <= on.right(); ++x)
            row[x] = qGray(row[x]) < 128 ? kWhite : kBlack;
    }
    return Holds(area);
}

bool CLabelCanvas::Apply(Ink ink, const QRect& area)
{
    switch (ink) {
    case Ink::White:
        return Erase(area);
    case Ink::Inverted:
        return Invert(area);
    case Ink::Black:
        break;
    }
    return Fill(area);
}

bool CLabelCanvas::Frame(const QRect& box, int side, int top, Ink ink)
{
    const QRect b = box.normalized();
    if (b.isEmpty())
        return Holds(box);
    side = std::max(side, 0);
    top = std::max(top, 0);
    const int x = b.x();
    const int y = b.y();
    const int w = b.width();
    const int h = b.height();
    if (2 * qint64(side) >= w || 2 * qint64(top) >= h) {
        // the lines meet: the box is filled
        Apply(ink, b);
        return Holds(box);
    }
    // The top and bottom lines run the whole width, the side lines between them.
    for (const QRect& strip : { QRect(x, y, w, top), QRect(x, y + h - top, w, top),
             QRect(x, y + top, side, h - 2 * top), QRect(x + w - side, y + top, side, h - 2 * top) })
        Apply(ink, strip);
    return Holds(box);
}

bool CLabelCanvas::Stamp(const QImage& picture, QPoint topLeft, Ink ink)
{
    EndPainting();
    const QRect placed(topLeft, picture.size());
    const QRect on = placed & m_image.rect();
    for (int y = on.top(); y <= on.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        const int py = y - topLeft.y();
        for (int x = on.left(); x <= on.right(); ++x) {
            if (picture.pixelIndex(x - topLeft.x(), py) != 1)
                continue;
            if (ink == Ink::Inverted)
                row[x] = qGray(row[x]) < 128 ? kWhite : kBlack;
            else
                row[x] = ink == Ink::White ? kWhite : kBlack;
        }
    }
    return Holds(placed);
}

QPainter* CLabelCanvas::Painter()
{
    if (m_image.isNull())
        return nullptr;
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, false);
        m_painter->setPen(Qt::black);
    }
    return m_painter.get();
}

void CLabelCanvas::EndPainting()
{
    if (!m_painter)
        return;
    m_painter->end();
    m_painter.reset();
}

QImage CLabelCanvas::Printed()
{
    EndPainting();
    if (m_image.isNull())
        return {};
    QImage printed(m_image.size(), QImage::Format_Mono);
    printed.setColorTable({ kWhite, kBlack });
    printed.fill(0);
    for (int y = 0; y < m_image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
        uchar* bits = printed.scanLine(y);
        for (int x = 0; x < m_image.width(); ++x) {
            if (qGray(row[x]) < 128)
                bits[x >> 3] |= uchar(0x80 >> (x & 7));
        }
    }
    return printed;
}
